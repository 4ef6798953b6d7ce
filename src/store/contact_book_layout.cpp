/*
 * Converts the contact book window's layout between a struct and a flat array of 16-bit slots, and
 * moves that array to and from its file. Reading starts from the defaults and lets usable widths
 * and a complete column order replace them. Writing stores the struct's values unchecked, so both
 * conversions have to agree on each slot's position.
 */
#include "contact_book_layout.h"

#include "fields.h"
#include "slot_file.h"

#include <algorithm>

namespace kd {

ContactBookLayout ContactBookLayout::FromSlots(const std::array<std::int16_t, kSlotCount>& s) {
    ContactBookLayout l;
    l.stored = true;
    // Slots are numbered from 1 but the array from 0, so slot 16, the top, is s[15].
    for (std::size_t c = 0; c < kSizedColumns; ++c)
        if (s[c] >= 1) l.widths[c] = s[c];
    l.top = s[15];
    l.left = s[16];
    l.height = s[17];
    l.width = s[18];
    l.scheduleLook = s[19] != 0;
    std::array<bool, kColumns + 1> seen{};
    std::array<int, kColumns> order{};
    bool valid = true;
    for (std::size_t p = 0; p < kColumns && valid; ++p) {
        const int c = s[20 + p];
        // The range test comes first because c then indexes seen. A second 3, for example, ends
        // the loop, and the partly filled local order is dropped.
        valid = c >= 1 && c <= kColumns && !seen[static_cast<std::size_t>(c)];
        if (valid) {
            seen[static_cast<std::size_t>(c)] = true;
            order[p] = c;
        }
    }
    if (valid) l.order = order;
    return l;
}

std::array<std::int16_t, ContactBookLayout::kSlotCount> ContactBookLayout::toSlots() const {
    std::array<std::int16_t, kSlotCount> s{};
    std::copy(widths.begin(), widths.end(), s.begin());
    s[15] = top;
    s[16] = left;
    s[17] = height;
    s[18] = width;
    s[19] = scheduleLook ? 1 : 0;
    for (std::size_t p = 0; p < kColumns; ++p)
        s[20 + p] = static_cast<std::int16_t>(order[p]);
    return s;
}

fs::path ContactBookLayoutPath(const fs::path& programFolder) {
    return programFolder / "config" / "cbcfg.vqc";
}

Status ReadContactBookLayout(const fs::path& programFolder, ContactBookLayout& out) {
    out = ContactBookLayout{};
    const fs::path path = ContactBookLayoutPath(programFolder);
    if (!storage().size(path)) OpenForAccess(path);
    std::string bytes;
    if (Status s = storage().readAt(path, 0, ContactBookLayout::kSlotCount * 2, bytes); !s)
        return s;
    // Fewer than two bytes hold no slot, so the defaults stay and stored remains false.
    if (bytes.size() < 2) return Status::Ok();
    std::array<std::int16_t, ContactBookLayout::kSlotCount> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i)
        slots[i] = getLe16(bytes, i * 2); // beyond a short file: 0
    out = ContactBookLayout::FromSlots(slots);
    return Status::Ok();
}

Status WriteContactBookLayout(const fs::path& programFolder, const ContactBookLayout& layout) {
    const auto slots = layout.toSlots();
    return SlotFile(ContactBookLayoutPath(programFolder))
        .write(1, std::vector<std::int16_t>(slots.begin(), slots.end()));
}

} // namespace kd
