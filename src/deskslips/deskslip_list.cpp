/*
 * Turns stored note records into the rows of the notes window and holds the table of the five note
 * colours. Row keys carry record numbers out to the window and back, so DeskslipKey and
 * KeyRecordNumber must keep to the same format.
 */
#include "deskslip_list.h"

#include "note_text.h"

#include <charconv>

namespace kd {

const std::array<NoteColourInfo, 5>& NoteColours() {
    static const std::array<NoteColourInfo, 5> k = {{
        {1, " Blue", "Blue Notes", 0, 225, 250},
        {2, " Green", "Green Notes", 0, 245, 195},
        {3, " Pink", "Pink Notes", 255, 160, 185},
        {4, " White", "White Notes", 255, 255, 255},
        {5, " Yellow", "Yellow Notes", 255, 255, 152},
    }};
    return k;
}

const NoteColourInfo* NoteColourOf(int code) {
    // Code 1 sits at index 0, so the range check has to come before the subtraction.
    return IsNoteColour(code) ? &NoteColours()[static_cast<std::size_t>(code - 1)] : nullptr;
}

std::string FilterEntry(int index) {
    if (index == 0) return kAllNotes;
    const NoteColourInfo* c = NoteColourOf(index);
    return c ? c->filterEntry : "";
}

std::vector<NoteListRow> BuildDeskslipList(const std::vector<DeskslipRecord>& records, int filter) {
    std::vector<NoteListRow> rows;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DeskslipRecord& r = records[i];
        if (filter != 0 && r.colour != filter) continue;
        // The key counts from 1 over the whole file: if only record 3 passes the filter, its row
        // is still "r3".
        rows.push_back({DeskslipKey(static_cast<int>(i + 1)), NoteTitle(r.text),
                        IsNoteColour(r.colour) ? r.colour : 0});
    }
    return rows;
}

std::string DeskslipKey(int recordNumber) {
    return "r" + std::to_string(recordNumber);
}

int KeyRecordNumber(std::string_view key) {
    if (key.size() < 2) return 0;
    const std::string_view digits = key.substr(1);
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Leftover characters make a key unusable: "r12" gives 12, while "r12x" and "r0" give 0.
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 1) return 0;
    return n;
}

} // namespace kd
