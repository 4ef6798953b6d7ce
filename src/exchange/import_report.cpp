/*
 * Tallies what an import finds and puts it into words. Skipped and cut things are kept as lists of
 * counts in order of first appearance, and that order is the one the texts follow. Adjustments can
 * be lifted out of one report and added back later, once their entry is known to be stored.
 */
#include "exchange/import_report.h"

#include <cstring>

namespace kd::exchange {

namespace {

// Three parts give "a, b and c", two give "a and b", one stands alone.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

} // namespace

std::string Counted(int n, Kind k) {
    return std::to_string(n) + " " + (n == 1 ? k.one : k.many);
}

// Kinds are matched by the text of their singular, not by pointer, so equal literals from
// different places share one count.
void ImportReport::add(std::vector<Count>& v, Kind k, int n) {
    for (Count& c : v)
        if (std::strcmp(c.kind.one, k.one) == 0) {
            c.n += n;
            return;
        }
    v.push_back({k, n});
}

int ImportReport::find(const std::vector<Count>& v, const char* one) {
    for (const Count& c : v)
        if (std::strcmp(c.kind.one, one) == 0) return c.n;
    return 0;
}

int ImportReport::skipped(const char* one) const {
    return find(skipped_, one);
}

int ImportReport::cut(const char* one) const {
    return find(cut_, one);
}

// With 2 cuts of a kind in before and 5 now, out gets 3 and this report goes back to 2. Skips and
// record counts stay as they are.
ImportReport ImportReport::takeAdjustments(const ImportReport& before) {
    ImportReport out;
    for (const Count& c : cut_)
        if (const int n = c.n - before.cut(c.kind.one); n > 0) add(out.cut_, c.kind, n);
    cut_ = before.cut_;
    return out;
}

void ImportReport::addAdjustments(const ImportReport& other) {
    for (const Count& c : other.cut_)
        add(cut_, c.kind, c.n);
}

// Parts with a zero count are left out; when no records are added the text starts with "nothing
// new", as in "nothing new; 4 are already stored".
std::string ImportReport::summary() const {
    std::vector<std::string> held;
    if (events) held.push_back(Counted(events, {"event", "events"}));
    if (todos) held.push_back(Counted(todos, {"to-do", "to-dos"}));
    if (notes) held.push_back(Counted(notes, {"note", "notes"}));
    if (contacts) held.push_back(Counted(contacts, {"contact", "contacts"}));
    std::string out = held.empty() ? "nothing new" : joined(held);
    if (alreadyStored)
        out += "; " + std::to_string(alreadyStored) +
               (alreadyStored == 1 ? " is already stored" : " are already stored");
    std::vector<std::string> skips;
    for (const Count& c : skipped_)
        skips.push_back(Counted(c.n, c.kind));
    if (!skips.empty()) out += "; " + joined(skips) + " will be skipped";
    return out;
}

std::vector<std::string> ImportReport::detailLines() const {
    std::vector<std::string> out;
    for (const Count& c : skipped_)
        out.push_back("Skipped: " + Counted(c.n, c.kind));
    for (const Count& c : cut_)
        out.push_back("Adjusted: " + Counted(c.n, c.kind));
    return out;
}

} // namespace kd::exchange
