#pragma once

#include "status.h"
#include "storage.h"

#include <array>
#include <cstdint>

namespace kd {

// \config\cbcfg.vqc: the contact book window's layout in 36 slots of 16-bit
// signed little-endian integers. Slots 1-15 column widths, 16-19 top, left,
// height and width (twips), 20 the look switch, 21-36 the column order (slot
// 20 + p holds the column shown at display position p).
struct ContactBookLayout {
    static constexpr int kSlotCount = 36;
    static constexpr int kColumns = 16;      // the last holds the record number
    static constexpr int kSizedColumns = 15; // its width is not stored
    static constexpr std::array<std::int16_t, kSizedColumns> kDefaultWidths = {
        1200, 300, 1200, 4000, 1200, 500, 300, 1500, 1500, 1500, 1500, 1500, 2000, 2000, 2800};
    static constexpr std::int16_t kDefaultTop = 1110, kDefaultLeft = 780, kDefaultHeight = 6495,
                                  kDefaultWidth = 9660;

    std::array<std::int16_t, kSizedColumns> widths = kDefaultWidths;
    std::int16_t top = kDefaultTop, left = kDefaultLeft, height = kDefaultHeight,
                 width = kDefaultWidth;
    bool scheduleLook = true;
    // order[p - 1]: the column number (1-16) at display position p.
    std::array<int, kColumns> order{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Whether the file held at least one slot (else the window keeps its
    // designed place and size).
    bool stored = false;

    static ContactBookLayout FromSlots(const std::array<std::int16_t, kSlotCount>& slots);
    std::array<std::int16_t, kSlotCount> toSlots() const;
};

fs::path ContactBookLayoutPath(const fs::path& programFolder);
// Reads the file, creating it empty when missing. Widths below 1 keep their
// default; an order that is not each of 1-16 once keeps the default order.
// A file that cannot be read gives the defaults and the failure.
Status ReadContactBookLayout(const fs::path& programFolder, ContactBookLayout& out);
// Writes all 36 slots over the start of the file.
Status WriteContactBookLayout(const fs::path& programFolder, const ContactBookLayout& layout);

} // namespace kd
