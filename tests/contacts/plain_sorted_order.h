#pragma once

#include "contacts/contact_rows.h"
#include "store/ansi.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kd::test {

// The list's order as plainly stated, to hold the fast one to: stable, by the
// case-folded text, then by the text as shown.
inline std::vector<int> PlainSortedOrder(const ContactRows& rows, int col) {
    std::vector<int> order;
    for (int r = 0; r < rows.size(); ++r)
        order.push_back(r);
    const auto fold = [](std::string s) {
        for (char& c : s)
            c = ansi::toUpper(c);
        return s;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::string ta = rows.cell(a, col), tb = rows.cell(b, col);
        return fold(ta) != fold(tb) ? fold(ta) < fold(tb) : ta < tb;
    });
    return order;
}

} // namespace kd::test
