#pragma once

#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

namespace kd::test {

// Bytes for the readers' random-file tests, the same for a seed on every run.
struct RandomBytes {
    std::mt19937 rng;
    explicit RandomBytes(unsigned seed) : rng(seed) {}
    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    std::string random(std::size_t n) {
        std::string s(n, '\0');
        for (char& c : s)
            c = static_cast<char>(rng() & 0xFF);
        return s;
    }
    // Mostly characters of alphabet (what the fields really hold, so the
    // readers go deeper), one in four any byte.
    std::string plausible(std::size_t n, std::string_view alphabet) {
        std::string s(n, ' ');
        for (char& c : s)
            c = below(4) == 0
                    ? static_cast<char>(rng() & 0xFF)
                    : alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
        return s;
    }
    std::string pick(std::initializer_list<const char*> options) {
        const int i = below(static_cast<int>(options.size()));
        return *(options.begin() + i);
    }
};

} // namespace kd::test
