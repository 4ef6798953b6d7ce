#pragma once

// Where the search window's parts go when it is resized; all in twips, from
// the window's outer width W and height H.
namespace kd::search {

struct SearchLayout {
    int listWidth = 0, listHeight = 0; // ListView1
    int descriptionWidth = 0;          // the "Description" column
    int tabWidth = 0;                  // SSTab1
    int boxWidth = 0;                  // Text1 and cmbSearchWhere
    int findLeft = 0;                  // Command1
};

inline constexpr int kItemTypeWidth = 2000;
inline constexpr int kDescriptionWidth = 8200;
inline constexpr int kSearchWindowWidth = 7335, kSearchWindowHeight = 6195;

// itemTypeWidth: the "Item Type" column as it stands.
SearchLayout LayOutSearch(int W, int H, int itemTypeWidth);

} // namespace kd::search
