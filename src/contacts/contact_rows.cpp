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

std::string_view ContactRows::cell(int row, int column) const {
    const std::size_t i =
        static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
    const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
}

void ContactRows::reserve(std::size_t rows, std::size_t textBytes) {
    records_.reserve(rows);
    ends_.reserve(rows * kColumns);
    text_.reserve(textBytes);
}

void ContactRows::beginRow(int recordNumber) {
    records_.push_back(recordNumber);
}

void ContactRows::addCell(std::string_view text) {
    text_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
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

ContactRows BuildContactRows(std::string_view bytes, std::string_view book, int tab) {
    ContactRows rows;
    // A blank book name is no book: nothing lists its contacts.
    if (book.empty()) return rows;
    const std::size_t count = bytes.size() / kRec;
    const char letter = tab >= 1 && tab < kTabCount ? static_cast<char>('A' + tab - 1) : 0;
    rows.reserve(letter ? count / 8 + 1 : count, (letter ? count / 8 + 1 : count) * 160);
    const std::size_t bookAt = ContactRecord::kOffset[ContactRecord::BookName];
    const std::size_t bookWidth = ContactRecord::kWidth[ContactRecord::BookName];
    const std::size_t lastAt = ContactRecord::kOffset[ContactRecord::LastName];
    std::string number;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view rec = bytes.substr(i * kRec, kRec);
        std::string_view name = rec.substr(bookAt, bookWidth);
        while (!name.empty() && blank(name.back()))
            name.remove_suffix(1);
        if (name != book) continue;
        if (letter && ansi::toUpper(rec[lastAt]) != letter) continue;
        rows.beginRow(static_cast<int>(i + 1));
        for (int f = ContactRecord::FirstName; f <= ContactRecord::WebAddress; ++f) {
            const std::string_view field =
                trimmedView(rec.substr(ContactRecord::kOffset[static_cast<std::size_t>(f)],
                                       ContactRecord::kWidth[static_cast<std::size_t>(f)]));
            if (hasControl(field))
                rows.addCell(ShownField(field));
            else
                rows.addCell(field);
        }
        number = std::to_string(i + 1);
        rows.addCell(number);
    }
    return rows;
}

std::string EntriesText(int count) {
    return " " + std::to_string(count) + " entries     ";
}

std::vector<int> SortedOrder(const ContactRows& rows, int column) {
    std::vector<int> order(static_cast<std::size_t>(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    if (column < 0 || column >= ContactRows::kColumns) return order;
    // Each cell folded once by the Windows-1252 case table, so the sort
    // compares bytes: folded first, then as stored.
    std::string folded;
    std::vector<std::uint32_t> ends;
    ends.reserve(order.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (char c : rows.cell(r, column))
            folded += ansi::toUpper(c);
        ends.push_back(static_cast<std::uint32_t>(folded.size()));
    }
    const auto key = [&](int r) {
        const std::uint32_t begin = r == 0 ? 0 : ends[static_cast<std::size_t>(r) - 1];
        return std::string_view(folded).substr(begin, ends[static_cast<std::size_t>(r)] - begin);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = key(a).compare(key(b));
        return c != 0 ? c < 0 : rows.cell(a, column) < rows.cell(b, column);
    });
    return order;
}

} // namespace kd
