#pragma once

#include "store/deskslip_store.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The notes window's list, computed from the Deskslip file.
namespace kd {

struct NoteColourInfo {
    int code;
    const char* menuItem;    // the note's options menu
    const char* filterEntry; // the notes window's view filter
    std::uint8_t red, green, blue;
};
// Codes 1 to 5, in code order.
const std::array<NoteColourInfo, 5>& NoteColours();
// The entry of a code, nullptr outside 1..5.
const NoteColourInfo* NoteColourOf(int code);

// "All Notes" then the five colours' entries; index i > 0 shows code i.
inline constexpr const char* kAllNotes = "All Notes";
inline constexpr int kFilterEntries = 6;
std::string FilterEntry(int index);

struct NoteListRow {
    std::string key;   // "r" + the record number in the whole file
    std::string title; // FirstLine of the text
    int picture = 0;   // the colour code; 0 for a code outside 1..5
    friend bool operator==(const NoteListRow&, const NoteListRow&) = default;
};

// Rows for the filter index (0 all notes, 1..5 one colour), in record order.
std::vector<NoteListRow> BuildDeskslipList(const std::vector<DeskslipRecord>& records, int filter);

// "r" + n.
std::string DeskslipKey(int recordNumber);
// The record number of a key: its first character dropped; 0 when nothing
// usable is left.
int KeyRecordNumber(std::string_view key);

} // namespace kd
