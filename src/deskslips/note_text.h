#pragma once

#include <string>
#include <string_view>

// The text of a Deskslip: how it is counted while edited, stored and shown.
namespace kd {

// Characters a note may hold while it is edited; the record holds 1000.
inline constexpr int kNoteEditLimit = 950;
inline constexpr int kNoteStoredLimit = 1000;

// Characters of a stored text: a line break is CR LF, two, and so is a lone
// CR or LF, which the editor turns into one.
int NoteStoredLength(std::string_view stored);
// Trimmed of spaces at both ends and cut to 1000 characters, never between
// the CR and LF of one line break.
std::string NoteTextForRecord(std::string_view stored);
// Bytes that are no text (control characters other than the line breaks and
// tab) shown as spaces.
std::string NoteShownText(std::string_view stored);
// FirstLine of the shown text.
std::string NoteTitle(std::string_view stored);

// The strip's caption: one space, the title ("New Deskslip" when it is empty
// and always for a new note), six spaces, "[last accessed ", the date (today
// when none is stored and always for a new note), "]".
std::string NoteCaption(bool isNew, std::string_view storedText, std::string_view lastAccessed,
                        std::string_view todayKey);

// The size item of a stored text size: 1 Small (7), 2 Normal (10), 3 Large
// (15); 0 for any other size.
int TextSizeItem(int points);
int TextSizePoints(int item);

} // namespace kd
