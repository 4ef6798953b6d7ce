#pragma once

class QWidget;

namespace kd {

class Navigator;

// What other areas may call of the Deskslips: the tool bar, the tray and the
// global menus open the notes window and new notes through the shell; the
// search opens a stored note.

// Tells the registry how to make the notes window and the note windows.
void RegisterDeskslipsWindows(Navigator& shell);

// A new note window (no record yet); every call opens another.
QWidget* NewDeskslip(Navigator& shell);

// The note window of record n of \data\vqnotes.vqd: one already open on it
// is brought to the front; otherwise the record is read and a window opened.
// nullptr when there is no such record (the user is told).
QWidget* OpenDeskslip(Navigator& shell, int n, QWidget* caller = nullptr);

} // namespace kd
