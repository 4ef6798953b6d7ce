/*
 * Maps slot n to byte (n - 1) * 2 of the file and moves values through storage(), caching nothing.
 * Reads fall back to zeros instead of returning an error, while writes hand back a Status.
 */
#include "slot_file.h"

#include "fields.h"
#include "problems.h"
#include "record_file.h"

#include <cmath>
#include <limits>

namespace kd {

std::int16_t SlotFile::read(int n) const {
    return read(n, 1)[0];
}

std::vector<std::int16_t> SlotFile::read(int first, int count) const {
    std::vector<std::int16_t> out(static_cast<std::size_t>(count), 0);
    if (first < 1 || count <= 0) return out;
    std::string bytes;
    const std::size_t want = static_cast<std::size_t>(count) * 2;
    // Ok with no bytes means a missing file or one ending before the first slot, and passes
    // silently. Getting 40 bytes of 60 is reported, yet slots 1..20 are still used.
    if (Status s = storage().readAt(path_, static_cast<std::uint64_t>(first - 1) * 2, want, bytes);
        !s)
        ReportUnreadable(path_, s, kDefaultsUsed);
    else if (!bytes.empty() && bytes.size() < want)
        ReportFileProblem(path_, "is shorter than its settings", kDefaultsUsed);
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] = getLe16(bytes, static_cast<std::size_t>(i) * 2);
    return out;
}

Status SlotFile::write(int first, const std::vector<std::int16_t>& values) const {
    if (first < 1) return Status::Fail("bad slot");
    std::string bytes;
    for (std::size_t i = 0; i < values.size(); ++i)
        putLe16(bytes, i * 2, values[i]);
    // Slot 3 written alone to a missing file lands at byte 4, leaving slots 1 and 2 as zeros.
    return storage().writeAt(path_, static_cast<std::uint64_t>(first - 1) * 2, bytes);
}

std::int16_t ToSlot(double twips) {
    constexpr double lo = std::numeric_limits<std::int16_t>::min();
    constexpr double hi = std::numeric_limits<std::int16_t>::max();
    // The range is checked before the cast, since converting an out-of-range double is undefined;
    // 40000 gives 32767.
    const double r = std::round(twips);
    if (!(r >= lo)) return static_cast<std::int16_t>(lo); // also NaN
    if (r > hi) return static_cast<std::int16_t>(hi);
    return static_cast<std::int16_t>(r);
}

} // namespace kd
