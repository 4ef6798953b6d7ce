#pragma once

#include "status.h"
#include "storage.h"

#include <cstdint>
#include <vector>

namespace kd {

// A settings file of 16-bit signed little-endian slots numbered from 1.
class SlotFile {
public:
    explicit SlotFile(fs::path path) : path_(std::move(path)) {}
    const fs::path& path() const { return path_; }

    // Slot n, 0 when the file is shorter. A file that cannot be read, or ends
    // inside the slots asked for, is reported once and reads as zeros there.
    std::int16_t read(int n) const;
    // Slots first .. first + count - 1 from one read.
    std::vector<std::int16_t> read(int first, int count) const;
    // Writes consecutive slots from first in one write; others keep their bytes.
    Status write(int first, const std::vector<std::int16_t>& values) const;
    Status write(int n, std::int16_t v) const { return write(n, std::vector<std::int16_t>{v}); }

private:
    fs::path path_;
};

// A size or position for a 16-bit slot: rounded and held within its range, so
// a far position never wraps to the other side of the desktop.
std::int16_t ToSlot(double twips);

} // namespace kd
