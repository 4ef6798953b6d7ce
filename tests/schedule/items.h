/*
 * Builds expected file bytes for tests: encoded records joined in order without separators, and
 * tags padded with blanks.
 */
#pragma once

#include "store/schedule_item.h"
#include "support/schedule_items.h"

#include <string>
#include <vector>

namespace kd::test {

inline std::string Bytes(const std::vector<ScheduleItem>& items) {
    std::string b;
    for (const auto& it : items)
        b += it.encode();
    return b;
}

// A 25-character DateTag field as stored.
inline std::string Tag(const std::string& t) {
    // The subtraction is unsigned, so t must have at most 25 characters.
    return t + std::string(25 - t.size(), ' ');
}

} // namespace kd::test
