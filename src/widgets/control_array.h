#pragma once

#include <array>
#include <cstddef>

namespace kd {

// Controls numbered from 1, as their names are (Toolbar1(1) .. Toolbar1(6)):
// at(1) is the first, and there is no slot 0.
template <class T, std::size_t N> class ControlArray {
public:
    T& at(int n) { return items_.at(static_cast<std::size_t>(n - 1)); }
    const T& at(int n) const { return items_.at(static_cast<std::size_t>(n - 1)); }
    static constexpr int size() { return static_cast<int>(N); }

private:
    std::array<T, N> items_{};
};

} // namespace kd
