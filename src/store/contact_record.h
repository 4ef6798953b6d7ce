#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kd {

// The 1626-byte contact record of \data\addr.vqd. Fields hold their text;
// encode() pads or cuts each to its width (Marker is always "00000000" and two
// spaces, Reserved always spaces), decode() keeps the stored bytes.
struct ContactRecord {
    static constexpr std::size_t kSize = 1626;

    // The fields in file order.
    enum Field : int {
        Marker,
        FirstName,
        Middle,
        LastName,
        Address,
        City,
        State,
        Zip,
        HomePhone,
        WorkPhone,
        Fax,
        Cell,
        Pager,
        HomeEmail,
        WorkEmail,
        WebAddress,
        BookName,
        Reserved,
        Notes,
        kFieldCount
    };
    static constexpr std::array<std::size_t, kFieldCount> kWidth = {
        10, 25, 1, 25, 50, 25, 25, 10, 25, 25, 25, 25, 25, 50, 50, 100, 30, 100, 1000};
    static constexpr std::array<std::size_t, kFieldCount> kOffset = {
        0, 10, 35, 36, 61, 111, 136, 161, 171, 196, 221, 246, 271, 296, 346, 396, 496, 526, 626};
    static constexpr const char* kMarker = "00000000  ";

    std::array<std::string, kFieldCount> fields{};

    std::string& operator[](Field f) { return fields[static_cast<std::size_t>(f)]; }
    const std::string& operator[](Field f) const { return fields[static_cast<std::size_t>(f)]; }

    static ContactRecord decode(std::string_view rec);
    std::string encode() const;

    // A field with blanks removed at both ends, as the windows show it.
    std::string trimmed(Field f) const;
    // BookName without trailing blanks: the name of its address book.
    std::string bookName() const;
};

// The stored bytes of field f of an encoded record, without copying.
std::string_view ContactField(std::string_view rec, ContactRecord::Field f);

} // namespace kd
