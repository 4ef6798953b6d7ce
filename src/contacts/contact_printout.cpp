/*
 * Turns contacts into a flat list of text lines, each with its own font, and leaves the printing
 * to the caller. Both printouts write through a Page, which stamps the font last set on each line
 * it adds, blank ones included. A font must therefore be set before the lines it is meant for.
 * Fields that are empty give no line at all.
 */
#include "contact_printout.h"

#include "store/fields.h"

namespace kd {

namespace {

// The printer between lines: the font set last applies to the next line.
struct Page {
    std::vector<ContactPrintLine> lines;
    ContactPrintLine font;

    // Underline is left alone here: only rule turns it on, and it turns it off again.
    void set(double size, bool bold) {
        font.size = size;
        font.bold = bold;
    }
    void print(std::string text) {
        ContactPrintLine l = font;
        l.text = std::move(text);
        lines.push_back(std::move(l));
    }
    // The mark goes on only when there is a value, so a missing number leaves no stray " (Home)"
    // behind.
    void printIf(const std::string& value, const char* mark = "") {
        if (!value.empty()) print(value + mark);
    }
    void printText(std::string_view text) {
        for (std::string& line : splitLines(text))
            print(std::move(line));
    }
    // Keeps the size but leaves bold on, whatever it was before.
    void rule() {
        font.underline = true;
        font.bold = false;
        print(std::string(kRuleWidth, ' '));
        font.underline = false;
        font.bold = true;
    }
};

} // namespace

std::string PrintedName(const ContactRecord& c) {
    // The space goes in even when there is no first name; the final trim removes it. "Ann", "J",
    // "Lee" gives "Ann J. Lee", and "Lee" alone gives "Lee".
    std::string name = c.trimmed(ContactRecord::FirstName) + " ";
    const std::string middle = c.trimmed(ContactRecord::Middle);
    if (!middle.empty()) name += middle + ". ";
    name += c.trimmed(ContactRecord::LastName);
    return trim(name);
}

std::vector<ContactPrintLine> ContactListPrintout(std::string_view tabCaption,
                                                  const std::vector<ContactRecord>& contacts) {
    using F = ContactRecord;
    Page page;
    page.print("");
    page.print("");
    page.set(48, true);
    page.print("-" + std::string(tabCaption) + "-");
    page.set(9, true);
    page.print("");
    page.rule();
    for (const ContactRecord& c : contacts) {
        page.set(15, true);
        page.print(PrintedName(c));
        page.set(9, true);
        page.printIf(c.trimmed(F::Address));
        // The outer trim makes three empty fields an empty text, which printIf drops. A missing
        // state in the middle leaves two spaces: "Reno  89501".
        page.printIf(
            trim(c.trimmed(F::City) + " " + c.trimmed(F::State) + " " + c.trimmed(F::Zip)));
        page.printIf(c.trimmed(F::HomePhone), " (Home)");
        page.printIf(c.trimmed(F::WorkPhone), " (Work)");
        page.printIf(c.trimmed(F::Cell), " (Cell)");
        page.printIf(c.trimmed(F::Pager), " (Pager)");
        page.printIf(c.trimmed(F::Fax), " (Fax)");
        page.printIf(c.trimmed(F::HomeEmail), " (Home)");
        page.printIf(c.trimmed(F::WorkEmail), " (Work)");
        page.printIf(c.trimmed(F::WebAddress));
        page.print("");
        if (const std::string notes = c.trimmed(F::Notes); !notes.empty()) page.printText(notes);
        page.print("");
        page.rule();
    }
    return page.lines;
}

// Prints the boxes as they stand, untrimmed except for the joined city line, so a box that holds
// only spaces still gives a line. The banner appears twice, as the heading and as the name line.
std::vector<ContactPrintLine> ContactCardPrintout(const CardText& card) {
    Page page;
    page.print("");
    page.print("");
    page.set(48, true);
    page.print(card.banner);
    page.set(12, true);
    page.print("");
    page.print("");
    page.set(15, true);
    page.print(card.banner);
    page.set(9, true);
    page.printIf(card.address);
    page.printIf(trim(card.city + " " + card.state + " " + card.zip));
    page.printIf(card.homePhone, " (Home)");
    page.printIf(card.workPhone, " (Work)");
    page.printIf(card.cell, " (Cell)");
    page.printIf(card.pager, " (Pager)");
    page.printIf(card.fax, " (Fax)");
    page.printIf(card.homeEmail, " (Home)");
    page.printIf(card.workEmail, " (Work)");
    page.printIf(card.webAddress);
    page.print("");
    if (!card.notes.empty()) page.printText(card.notes);
    return page.lines;
}

} // namespace kd
