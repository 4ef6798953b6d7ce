#include "contact_rows.h"

#include "store/ansi.h"
#include "store/contact_record.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace kd {

namespace {

constexpr std::size_t kRec = ContactRecord::kSize;

bool blank(char c) {
    return c == ' ' || c == '\0';
}
bool control(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

std::string_view trimmedView(std::string_view s) {
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    // Fields are mostly padding: the trailing spaces go eight at a time.
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    while (s.size() >= 8) {
        std::uint64_t tail;
        std::memcpy(&tail, s.data() + s.size() - 8, 8);
        if (tail != kSpaces) break;
        s.remove_suffix(8);
    }
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool hasControl(std::string_view s) {
    for (char c : s)
        if (control(c)) return true;
    return false;
}

} // namespace

std::string ContactRows::cell(int row, int column) const {
    const int n = records_[static_cast<std::size_t>(row)];
    if (column == kRecordColumn) return std::to_string(n);
    if (column < 0 || column >= kColumns) return {};
    const auto f = static_cast<std::size_t>(ContactRecord::FirstName + column);
    return ShownField(std::string_view(*bytes_).substr(static_cast<std::size_t>(n - 1) * kRec +
                                                           ContactRecord::kOffset[f],
                                                       ContactRecord::kWidth[f]));
}

std::string TabCaption(int tab) {
    if (tab <= 0 || tab >= kTabCount) return "All";
    return std::string(1, static_cast<char>('A' + tab - 1));
}

std::string ShownField(std::string_view stored) {
    std::string_view t = trimmedView(stored);
    if (!hasControl(t)) return std::string(t);
    std::string s(t);
    std::replace_if(s.begin(), s.end(), control, ' ');
    return std::string(trimmedView(s));
}

ContactRows BuildContactRows(std::string bytes, std::string_view book, int tab) {
    ContactRows rows;
    // A blank book name is no book: nothing lists its contacts.
    if (book.empty()) return rows;
    bytes.resize(bytes.size() - bytes.size() % kRec);
    const std::size_t count = bytes.size() / kRec;
    const char letter = tab >= 1 && tab < kTabCount ? static_cast<char>('A' + tab - 1) : 0;
    rows.records_.reserve(letter ? count / 8 + 1 : count);
    const std::size_t bookAt = ContactRecord::kOffset[ContactRecord::BookName];
    const std::size_t bookWidth = ContactRecord::kWidth[ContactRecord::BookName];
    const std::size_t lastAt = ContactRecord::kOffset[ContactRecord::LastName];
    const std::string_view all(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view rec = all.substr(i * kRec, kRec);
        std::string_view name = rec.substr(bookAt, bookWidth);
        while (!name.empty() && blank(name.back()))
            name.remove_suffix(1);
        if (name != book) continue;
        if (letter && ansi::toUpper(rec[lastAt]) != letter) continue;
        rows.records_.push_back(static_cast<int>(i + 1));
    }
    rows.bytes_ = std::make_shared<const std::string>(std::move(bytes));
    return rows;
}

std::string EntriesText(int count) {
    return " " + std::to_string(count) + " entries     ";
}

std::vector<int> SortedOrder(const ContactRows& rows, int column) {
    std::vector<int> order(static_cast<std::size_t>(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    if (column < 0 || column >= ContactRows::kColumns) return order;
    // Each cell made and folded by the Windows-1252 case table once, so the
    // sort compares bytes: folded first, then as shown.
    std::string shown, folded;
    std::vector<std::uint32_t> ends;
    ends.reserve(order.size());
    for (int r = 0; r < rows.size(); ++r) {
        shown += rows.cell(r, column);
        ends.push_back(static_cast<std::uint32_t>(shown.size()));
    }
    folded.resize(shown.size());
    std::transform(shown.begin(), shown.end(), folded.begin(), ansi::toUpper);
    const auto key = [&ends](const std::string& text, int r) {
        const std::uint32_t begin = r == 0 ? 0 : ends[static_cast<std::size_t>(r) - 1];
        return std::string_view(text).substr(begin, ends[static_cast<std::size_t>(r)] - begin);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = key(folded, a).compare(key(folded, b));
        return c != 0 ? c < 0 : key(shown, a) < key(shown, b);
    });
    return order;
}

} // namespace kd
