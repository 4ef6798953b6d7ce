#pragma once

#include <filesystem>
#include <string>

class QAbstractItemView;
class QWidget;

namespace kd {

class Navigator;

// The schedule area as other areas and the shell see it: the one header of
// this folder they may include.

// Tells the registry how to make the day view (frmToDo), the item editor
// (frmAddToDoItem) and its alarm set-up dialog (frmAlarm).
void RegisterScheduleWindows(Navigator& shell);

// The item editor's two ways in. The day view, the search and the reminder
// call these; the editor window implements them.

// Takes stored item n out of its file into the editor and shows it.
void EditItem(Navigator& shell, int n, const std::filesystem::path& file,
              QWidget* caller = nullptr);

struct NewItemRequest {
    std::string date; // date key the item is for
    int hour24 = 0;   // the hour it starts at, minute 0
    bool show = true; // false: prepare only
};
// Prepares the editor for a new item and (normally) shows it. An editor that
// is open is left alone when show is false.
void PrepareNewItem(Navigator& shell, const NewItemRequest& request, QWidget* caller = nullptr);

// The schedule's look lent to another window's list (the notes window): its
// bold, size, colours, stationery and font from \config\schcfg.vqc slots 3, 7,
// 10 and \config\schcfg2.vqc. A slot 7 of 0 leaves the list's size; every
// part that fails is skipped.
void ApplyScheduleLook(QAbstractItemView* list, const std::filesystem::path& programFolder);
// A list's own look back after a borrowed one: plain background and text
// colours (0xRRGGBB) and no picture. The font is the caller's.
void SetPlainListLook(QAbstractItemView* list, unsigned background, unsigned text);

} // namespace kd
