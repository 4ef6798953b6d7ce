#pragma once

#include <string>
#include <vector>

namespace kd::exchange {

// A kind of thing an import counts, in its two forms ("monthly rule", "monthly rules").
struct Kind {
    const char* one;
    const char* many;
};

// What reading a file found: the records it will add, what is stored
// already, what the stores cannot hold (skipped) and what was cut to fit.
class ImportReport {
public:
    int events = 0; // schedule items of every kind
    int todos = 0;
    int notes = 0;
    int contacts = 0;
    int alreadyStored = 0;
    // The entries (components, cards) the file holds, those that brought at
    // least one record in and those skipped whole: with alreadyStored, each
    // entry is one of these.
    int entries = 0, entriesKept = 0, entriesSkipped = 0;

    void skip(Kind k, int n = 1) { add(skipped_, k, n); }
    // An entry skipped whole.
    void skipEntry(Kind k) {
        skip(k);
        ++entriesSkipped;
    }
    void cut(Kind k, int n = 1) { add(cut_, k, n); }
    int skipped(const char* one) const;
    int cut(const char* one) const;
    int added() const { return events + todos + notes + contacts; }

    // The adjustments counted since the report was `before`, taken out of it:
    // an entry's, which count only once the entry is stored.
    ImportReport takeAdjustments(const ImportReport& before);
    void addAdjustments(const ImportReport& other);

    // "12 events, 3 to-dos, 2 contacts; 1 monthly rule will be skipped"
    std::string summary() const;
    // One line for each kind skipped or cut, with its count.
    std::vector<std::string> detailLines() const;

private:
    struct Count {
        Kind kind;
        int n;
    };
    static void add(std::vector<Count>& v, Kind k, int n);
    static int find(const std::vector<Count>& v, const char* one);
    std::vector<Count> skipped_, cut_;
};

// "1 event", "3 events".
std::string Counted(int n, Kind k);

} // namespace kd::exchange
