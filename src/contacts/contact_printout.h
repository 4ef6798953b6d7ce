#pragma once

#include "store/contact_record.h"

#include <string>
#include <string_view>
#include <vector>

// The two contact printouts as lines with their fonts (all Arial, 800 twips
// in from the left edge). Text is record text (Windows-1252 bytes).
namespace kd {

struct ContactPrintLine {
    std::string text;
    double size = 9;
    bool bold = false;
    bool underline = false;
    friend bool operator==(const ContactPrintLine&, const ContactPrintLine&) = default;
};

// The run of spaces that prints underlined as a rule across the page.
inline constexpr std::size_t kRuleWidth = 180;

// "   Print Contacts": headed "-" tab "-", then every contact in list order.
std::vector<ContactPrintLine> ContactListPrintout(std::string_view tabCaption,
                                                  const std::vector<ContactRecord>& contacts);

// The boxes of the index card as they stand, for " Print ".
struct CardText {
    std::string banner; // lblFullName(0)
    std::string address, city, state, zip;
    std::string homePhone, workPhone, fax, cell, pager;
    std::string homeEmail, workEmail, webAddress;
    std::string notes; // CR LF line breaks
};
std::vector<ContactPrintLine> ContactCardPrintout(const CardText& card);

// The list printout's name line: first name, the middle initial with ". "
// when there is one, last name, trimmed.
std::string PrintedName(const ContactRecord& c);

} // namespace kd
