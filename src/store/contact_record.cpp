/*
 * Cuts a fixed-width contact record into text fields and joins them again, using the offset and
 * width tables for reading and the widths alone for writing. The tables and the field order must
 * therefore agree.
 */
#include "contact_record.h"

#include "fields.h"

namespace kd {

namespace {
constexpr std::size_t idx(ContactRecord::Field f) {
    return static_cast<std::size_t>(f);
}
} // namespace

// Notes is the last field: 626 + 1000 must give 1626, or records in the file would lose their
// alignment.
static_assert(ContactRecord::kOffset[ContactRecord::Notes] +
                  ContactRecord::kWidth[ContactRecord::Notes] ==
              ContactRecord::kSize);

std::string_view ContactField(std::string_view rec, ContactRecord::Field f) {
    const std::size_t at = ContactRecord::kOffset[idx(f)];
    // substr throws when the start lies past the end, so a short record gives an empty view here;
    // a field cut by the end gives what is left.
    if (at >= rec.size()) return {};
    return rec.substr(at, ContactRecord::kWidth[idx(f)]);
}

ContactRecord ContactRecord::decode(std::string_view rec) {
    ContactRecord r;
    for (int f = 0; f < kFieldCount; ++f)
        r.fields[static_cast<std::size_t>(f)] =
            std::string(ContactField(rec, static_cast<Field>(f)));
    return r;
}

std::string ContactRecord::encode() const {
    std::string rec;
    rec.reserve(kSize);
    for (int f = 0; f < kFieldCount; ++f) {
        const auto i = static_cast<std::size_t>(f);
        // Whatever fields holds for Marker and Reserved is ignored, so decoding and encoding a
        // record need not give back its stored bytes.
        if (f == Marker)
            rec += kMarker;
        else if (f == Reserved)
            rec.append(kWidth[i], ' ');
        else
            rec += padField(fields[i], kWidth[i]);
    }
    return rec;
}

std::string ContactRecord::trimmed(Field f) const {
    return trim((*this)[f]);
}

std::string ContactRecord::bookName() const {
    return trimRight((*this)[BookName]);
}

} // namespace kd
