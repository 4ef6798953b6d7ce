#pragma once

#include <cstdint>
#include <string_view>

namespace kd {

// FNV-1a, 64 bits. Stored values are made with it (the sync state's digests,
// the UIDs of exported entries and cards, the undo journal's checksum), so it
// never changes.
inline constexpr std::uint64_t kFnv1aOffset = 14695981039346656037ull;

inline std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t seed = kFnv1aOffset) {
    std::uint64_t h = seed;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

} // namespace kd
