/*
 * Gives the search the contact file's path, its bytes as ContactStore reads them, and a table of
 * where the searched fields lie in a record, taken from ContactRecord's own offsets and widths.
 */
#include "contact_source.h"

#include "store/contact_record.h"
#include "store/contact_store.h"

namespace kd::search {

namespace {

FieldSpan span(ContactRecord::Field f) {
    const auto i = static_cast<std::size_t>(f);
    return {ContactRecord::kOffset[i], ContactRecord::kWidth[i]};
}

} // namespace

const ContactLayout& ContactSearchLayout() {
    using F = ContactRecord;
    // Built on the first call and shared afterwards. The order matters: a search text with a space
    // can match across two neighbouring fields, such as City and HomeEmail.
    static const ContactLayout layout{
        ContactRecord::kSize,
        {span(F::Address), span(F::BookName), span(F::Cell), span(F::City), span(F::HomeEmail),
         span(F::WorkEmail), span(F::Fax), span(F::FirstName), span(F::HomePhone),
         span(F::LastName), span(F::Middle), span(F::Notes), span(F::Pager), span(F::State),
         span(F::WebAddress), span(F::WorkPhone), span(F::Zip)},
        span(F::FirstName),
        span(F::LastName)};
    return layout;
}

fs::path ContactFileOf(const fs::path& programFolder) {
    return ContactFilePathIn(programFolder);
}

Status ReadContactBytes(const fs::path& programFolder, FileBytes& bytes) {
    // Through the contact store, as ContactCount would open it.
    return ContactStore(ContactFilePathIn(programFolder), programFolder).ReadAllBytes(bytes);
}

} // namespace kd::search
