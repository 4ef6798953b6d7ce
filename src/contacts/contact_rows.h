#pragma once

#include "store/storage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The data side of the contact book's list: which contacts of the file a book
// and a letter tab show, their cells, the status text and the sort order.
// Text is record text (Windows-1252 bytes).
namespace kd {

// The list's rows in file order, each with 16 cells: the 15 shown fields
// (trimmed, control characters as spaces) and the record number. The rows
// keep the file's bytes and make a cell's text only when it is asked for, so
// building 5,000 rows costs little more than reading the file.
class ContactRows {
public:
    static constexpr int kColumns = 16;
    static constexpr int kRecordColumn = 15; // 0-based: the hidden number column

    int size() const { return static_cast<int>(records_.size()); }
    bool empty() const { return records_.empty(); }
    std::string cell(int row, int column) const;
    // The same text added to the end of out, without a string of its own.
    void appendCell(int row, int column, std::string& out) const;
    int recordNumber(int row) const { return records_[static_cast<std::size_t>(row)]; }

private:
    friend ContactRows BuildContactRows(FileBytes bytes, std::string_view book, int tab);
    std::shared_ptr<const FileBytes> bytes_;
    std::vector<int> records_;
};

// The 27 letter tabs: 0 "All", 1 "A" .. 26 "Z".
inline constexpr int kTabCount = 27;
std::string TabCaption(int tab);

// The rows of the records held in bytes (whole 1626-byte records, record 1
// first) whose book name without trailing blanks is book exactly and, for a
// letter tab, whose stored last name starts with that letter in either case.
ContactRows BuildContactRows(FileBytes bytes, std::string_view book, int tab);
// The same from a copy of bytes.
ContactRows BuildContactRows(std::string_view bytes, std::string_view book, int tab);

// The status panel: a space, the count, " entries     ".
std::string EntriesText(int count);

// The rows' order sorted by column (0-based), ascending: texts compared
// without regard to case (then by their bytes); equal rows keep file order.
std::vector<int> SortedOrder(const ContactRows& rows, int column);

// A field as the list shows it, added to the end of out: control characters
// become spaces, then the blanks at both ends go.
void AppendShownField(std::string_view stored, std::string& out);

} // namespace kd
