#include "contact_rows.h"

#include "store/ansi.h"
#include "store/contact_record.h"
#include "store/fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <utility>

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

bool hasControl(std::string_view s) {
    for (char c : s)
        if (control(c)) return true;
    return false;
}

} // namespace

std::string ContactRows::cell(int row, int column) const {
    std::string out;
    appendCell(row, column, out);
    return out;
}

void ContactRows::appendCell(int row, int column, std::string& out) const {
    const int n = records_[static_cast<std::size_t>(row)];
    if (column == kRecordColumn) {
        out += std::to_string(n);
        return;
    }
    if (column < 0 || column >= kColumns) return;
    const auto f = static_cast<std::size_t>(ContactRecord::FirstName + column);
    AppendShownField(
        bytes_->view().substr(static_cast<std::size_t>(n - 1) * kRec + ContactRecord::kOffset[f],
                              ContactRecord::kWidth[f]),
        out);
}

std::string TabCaption(int tab) {
    if (tab <= 0 || tab >= kTabCount) return "All";
    return std::string(1, static_cast<char>('A' + tab - 1));
}

void AppendShownField(std::string_view stored, std::string& out) {
    const std::string_view t = trimView(stored);
    if (!hasControl(t)) {
        out.append(t);
        return;
    }
    std::string s(t); // rare: control bytes become spaces, then the ends are trimmed again
    std::replace_if(s.begin(), s.end(), control, ' ');
    out.append(trimView(s));
}

ContactRows BuildContactRows(std::string_view bytes, std::string_view book, int tab) {
    return BuildContactRows(FileBytes(bytes.substr(0, bytes.size() - bytes.size() % kRec)), book,
                            tab);
}

ContactRows BuildContactRows(FileBytes bytes, std::string_view book, int tab) {
    ContactRows rows;
    // A blank book name is no book: nothing lists its contacts. Nor can a
    // name ending in a blank or longer than the field match a stored one.
    const std::size_t bookAt = ContactRecord::kOffset[ContactRecord::BookName];
    const std::size_t bookWidth = ContactRecord::kWidth[ContactRecord::BookName];
    if (book.empty() || book.size() > bookWidth || blank(book.back())) return rows;
    bytes.truncate(bytes.size() - bytes.size() % kRec);
    const std::size_t count = bytes.size() / kRec;
    const char letter = tab >= 1 && tab < kTabCount ? static_cast<char>('A' + tab - 1) : 0;
    rows.records_.reserve(letter ? count / 8 + 1 : count);
    const std::size_t lastAt = ContactRecord::kOffset[ContactRecord::LastName];
    // The book as it is mostly stored: the name, then spaces to the width.
    std::string padded(book);
    padded.resize(bookWidth, ' ');
    const std::string_view all = bytes.view();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view rec = all.substr(i * kRec, kRec);
        if (letter && ansi::toUpper(rec[lastAt]) != letter) continue;
        const std::string_view name = rec.substr(bookAt, bookWidth);
        if (name != padded) {
            // Other padding (zeros, or a mix): the name, then blanks only.
            if (name.substr(0, book.size()) != book) continue;
            const std::string_view rest = name.substr(book.size());
            if (!std::all_of(rest.begin(), rest.end(), blank)) continue;
        }
        rows.records_.push_back(static_cast<int>(i + 1));
    }
    rows.bytes_ = std::make_shared<const FileBytes>(std::move(bytes));
    return rows;
}

std::string EntriesText(int count) {
    return " " + std::to_string(count) + " entries     ";
}

namespace {
// The first eight bytes of the text of len bytes at p, big-endian, zeros
// after its end; eight bytes from p must be readable.
std::uint64_t head8(const char* p, std::uint32_t len) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return len >= 8 ? v : v & ~(~0ull >> (8 * len));
}

// Sorts by head, keeping the order of equal heads: a byte at a time from the
// lowest, skipping a byte every key has alike (most, for short names).
template <class Key> void RadixSortByHead(std::vector<Key>& keys) {
    std::array<std::array<std::uint32_t, 256>, 8> counts{};
    for (const Key& k : keys)
        for (std::size_t b = 0; b < 8; ++b)
            ++counts[b][(k.head >> (8 * b)) & 0xFF];
    std::vector<Key> other(keys.size());
    for (std::size_t b = 0; b < 8; ++b) {
        std::array<std::uint32_t, 256>& c = counts[b];
        if (std::find(c.begin(), c.end(), keys.size()) != c.end()) continue;
        std::uint32_t at = 0;
        for (std::uint32_t& v : c)
            at += std::exchange(v, at);
        for (const Key& k : keys)
            other[c[(k.head >> (8 * b)) & 0xFF]++] = k;
        keys.swap(other);
    }
}
} // namespace

std::vector<int> SortedOrder(const ContactRows& rows, int column) {
    const auto n = static_cast<std::size_t>(rows.size());
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (column < 0 || column >= ContactRows::kColumns) return order;
    // Every cell made once into one buffer and folded by the Windows-1252
    // case table once, so the sort compares bytes: folded first, then as
    // shown, then file order (which keeps equal rows in place).
    std::string shown;
    shown.reserve(n * 12);
    std::vector<std::uint32_t> ends(n);
    for (std::size_t r = 0; r < n; ++r) {
        rows.appendCell(static_cast<int>(r), column, shown);
        ends[r] = static_cast<std::uint32_t>(shown.size());
    }
    static const std::array<char, 256> upper = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<std::size_t>(c)] = ansi::toUpper(static_cast<char>(c));
        return t;
    }();
    std::string folded(shown.size(), '\0');
    std::transform(shown.begin(), shown.end(), folded.begin(),
                   [](char c) { return upper[static_cast<unsigned char>(c)]; });
    // Room to read eight bytes from the start of the last text.
    shown.append(8, '\0');
    folded.append(8, '\0');
    const auto text = [&ends](const std::string& s, std::uint32_t r) {
        const std::uint32_t begin = r == 0 ? 0 : ends[r - 1];
        return std::string_view(s).substr(begin, ends[r] - begin);
    };
    // First by the first eight folded bytes as a number (zeros after the end
    // keep the order: no shown text holds a zero byte), then by file order.
    struct Key {
        std::uint64_t head;
        std::uint32_t row;
    };
    std::vector<Key> keys(n);
    std::vector<std::uint64_t> shownHead(n);
    for (std::size_t r = 0; r < n; ++r) {
        const auto row = static_cast<std::uint32_t>(r);
        const std::uint32_t at = row == 0 ? 0 : ends[r - 1], len = ends[r] - at;
        keys[r] = {head8(folded.data() + at, len), row};
        shownHead[r] = head8(shown.data() + at, len);
    }
    RadixSortByHead(keys);
    // Rows with one head are in order already when they show one text of at
    // most eight bytes (equal names, the common case); otherwise their run is
    // sorted by the whole texts.
    const auto less = [&](const Key& a, const Key& b) {
        if (const int c = text(folded, a.row).compare(text(folded, b.row)); c != 0) return c < 0;
        if (const int c = text(shown, a.row).compare(text(shown, b.row)); c != 0) return c < 0;
        return a.row < b.row;
    };
    const auto length = [&ends](std::uint32_t r) { return ends[r] - (r == 0 ? 0 : ends[r - 1]); };
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        const std::uint32_t first = keys[i].row;
        bool settled = length(first) <= 8;
        for (; j < n && keys[j].head == keys[i].head; ++j)
            settled = settled && length(keys[j].row) == length(first) &&
                      shownHead[keys[j].row] == shownHead[first];
        if (!settled)
            std::sort(keys.begin() + static_cast<std::ptrdiff_t>(i),
                      keys.begin() + static_cast<std::ptrdiff_t>(j), less);
        i = j;
    }
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<int>(keys[i].row);
    return order;
}

} // namespace kd
