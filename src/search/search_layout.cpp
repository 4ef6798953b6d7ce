/*
 * Subtracts fixed margins from the outer size: W 7335 and itemTypeWidth 2000 give listWidth 7000
 * and descriptionWidth 5200.
 */
#include "search_layout.h"

namespace kd::search {

SearchLayout LayOutSearch(int W, int H, int itemTypeWidth) {
    SearchLayout l;
    l.listHeight = H - 3300;
    l.listWidth = W - 335;
    l.descriptionWidth = l.listWidth - itemTypeWidth + 200;
    l.tabWidth = l.listWidth;
    l.boxWidth = W - 2435;
    l.findLeft = W - 2550;
    return l;
}

} // namespace kd::search
