#pragma once

#include "store/status.h"
#include "store/storage.h"

#include <array>
#include <cstddef>
#include <string>

// The contact file as the search reads it: where it is, the searched fields
// of its 1626-byte records and one read of all of it.
namespace kd::search {

struct FieldSpan {
    std::size_t at = 0, width = 0;
};

inline constexpr std::size_t kContactSearchFields = 17;

struct ContactLayout {
    std::size_t recordSize = 0;
    // Address, BookName, Cell, City, HomeEmail, WorkEmail, Fax, FirstName,
    // HomePhone, LastName, Middle, Notes, Pager, State, WebAddress,
    // WorkPhone, Zip: the order their texts are joined in.
    std::array<FieldSpan, kContactSearchFields> searched{};
    FieldSpan firstName, lastName;
};
const ContactLayout& ContactSearchLayout();

// \data\addr.vqd of the program folder.
fs::path ContactFileOf(const fs::path& programFolder);
// Every whole record of the contact file from one read (a trailing piece is
// dropped); a missing file has none.
Status ReadContactBytes(const fs::path& programFolder, FileBytes& bytes);

} // namespace kd::search
