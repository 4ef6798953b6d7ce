/*
 * Fills a program folder with invented data for the benchmarks. One seeded generator is passed by
 * reference through the helpers, each of which draws from it and returns one encoded record, and
 * the two public functions join those records into files written through storage(). Since that one
 * stream feeds everything, an added, removed or reordered draw changes the records made after it.
 * A rerun with the same seed, build and root gives the same data; the root counts because some
 * schedule items hold a path below it.
 */
#include "generator.h"

#include "store/dates.h"
#include "store/fields.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/storage.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace kd::bench {

namespace {

using Rng = std::mt19937;

// Both ends are included, so pick(r, 1, 6) can give 6. lo must not be greater than hi, as the
// distribution requires.
int pick(Rng& r, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(r);
}
bool chance(Rng& r, double p) {
    return std::bernoulli_distribution(p)(r);
}
// Returns a reference into c, so c must outlive the use of the result. It must not be empty
// either: a size of 0 would ask pick for the range 0 to -1. An entry listed twice is twice as
// likely.
template <class C> const auto& oneOf(Rng& r, const C& c) {
    return c[static_cast<std::size_t>(pick(r, 0, static_cast<int>(std::size(c)) - 1))];
}

// The search benchmark looks for words from these tables, such as "Denver", "elm street" and
// "maria". Changing the texts changes how many rows its cases find.
const std::array<const char*, 24> kDoings = {"Dentist appointment",
                                             "Team meeting",
                                             "Call the bank",
                                             "Lunch with Maria",
                                             "Pick up dry cleaning",
                                             "Pay the gas bill",
                                             "Dinner at Rosa's",
                                             "Project review",
                                             "Car service",
                                             "Parents' evening",
                                             "Book club",
                                             "Yoga class",
                                             "Flight to Denver",
                                             "Budget deadline",
                                             "Renew passport",
                                             "Doctor's check-up",
                                             "Quarterly report due",
                                             "Interview: J. Kim",
                                             "Haircut",
                                             "Choir practice",
                                             "Water the garden",
                                             "Conference call",
                                             "Birthday party prep",
                                             "Library books due"};
const std::array<const char*, 10> kDetails = {
    "Bring the blue folder.", "Room 214, second floor.",     "Ask about the invoice.",
    "Remember the receipts.", "Confirm by phone first.",     "Take the 8:15 train.",
    "Park on Elm Street.",    "Agenda in the shared drive.", "Gift: a good pen.",
    "Cancel if it rains."};
const std::array<const char*, 12> kTasks = {
    "Answer e-mail from Tom", "Buy stamps",           "Print boarding pass",
    "Order printer toner",    "Call plumber",         "Back up laptop",
    "Return library book",    "Sign permission slip", "Update CV",
    "Book restaurant",        "Send thank-you card",  "Check tyre pressure"};
const std::array<const char*, 20> kFirst = {
    "Anna",  "Ben", "Carla", "David", "Elena", "Frank", "Grace", "Henry", "Irene", "Jack",
    "Karen", "Leo", "Maria", "Nils",  "Olga",  "Peter", "Rosa",  "Sam",   "Tina",  "Umar"};
const std::array<const char*, 20> kLast = {"Adams",    "Baker",  "Clark",  "Dubois",  "Evans",
                                           "Fischer",  "Garcia", "Hughes", "Ito",     "Jensen",
                                           "Kowalski", "Lopez",  "Morgan", "Novak",   "O'Brien",
                                           "Peters",   "Quinn",  "Russo",  "Schmidt", "Turner"};
const std::array<const char*, 12> kCities = {"Springfield", "Riverton", "Lakeside",   "Fairview",
                                             "Greenville",  "Kingston", "Milford",    "Ashland",
                                             "Clinton",     "Dover",    "Georgetown", "Salem"};
const std::array<const char*, 10> kStates = {"IL", "OR", "MI", "TX", "NC",
                                             "NY", "CT", "KY", "IA", "DE"};
const std::array<const char*, 8> kStreets = {"Main Street", "Oak Avenue", "Maple Drive",
                                             "Cedar Lane",  "Pine Road",  "Elm Street",
                                             "Park Place",  "Hill Court"};
// "Main" stands twice among six, so about a third of the contacts land in that book.
const std::array<const char*, 6> kBooks = {"Main", "Main", "Work", "Family", "Club", "Suppliers"};
const std::array<const char*, 4> kModes = {"SOUND", "MSG", "ALL", "MSG"};

// About a third of the descriptions get a second line, parted by CR LF, so readers meet multi-line
// text too.
std::string description(Rng& r) {
    std::string d = oneOf(r, kDoings);
    if (chance(r, 0.35)) d += std::string("\r\n") + oneOf(r, kDetails);
    return d;
}

// The tag is either a date key or the tag of a recurring item; the rest is drawn the same way for
// both. Items that are not whole-day events start between 7:00 and 20:55, on a multiple of five
// minutes.
ScheduleItem makeItem(Rng& r, const std::string& tag, const fs::path& root) {
    ScheduleItem it;
    it.DateTag = tag;
    // About one item in eight is an event of the whole day (12 AM).
    it.Time = chance(r, 0.12) ? TimeText(0, 0) : TimeText(pick(r, 7, 20), 5 * pick(r, 0, 11));
    it.Description = description(r);
    const bool alarm = chance(r, 0.4);
    it.AlarmMode = alarm ? oneOf(r, kModes) : "NONE";
    // The && skips the second draw when there is no alarm. With 0.4 times 0.3, about 12 items in
    // 100 name a sound file.
    it.SoundFile = alarm && chance(r, 0.3) ? (root / "vqhelp" / "default.wav").string() : "NONE";
    // CategoryNames() must hold at least 20 entries, as the index runs from 0 to 19.
    it.Category = CategoryNames()[static_cast<std::size_t>(pick(r, 0, 19))];
    it.Complete = chance(r, 0.3) ? "1" : "0";
    return it;
}

// Month first and padded to two digits: March 2001 gives "032001", hence dsch032001.vqd. Sorted by
// name, the files therefore do not come out in order of date.
std::string monthCode(int year, int month) {
    std::string m = std::to_string(month);
    if (m.size() < 2) m = "0" + m;
    return m + std::to_string(year);
}

// TaskRecord, 710 bytes: date key (10), entries 0..6 of 99 from offset 10
// (entry 0 reserved), marks 0..6 of one character from offset 703 (mark 0
// reserved). Reserved areas are spaces.
std::string taskRecord(Rng& r, const std::string& dateKey) {
    std::string rec(kTaskRecordSize, ' ');
    putField(rec, 0, 10, dateKey);
    // At least one entry is filled, so no record is made for a date without tasks.
    const int n = pick(r, 1, 6);
    for (int i = 1; i <= 6; ++i) {
        // Entry 1 starts at 10 + 99 = 109 and entry 6 at 604, ending at 702, right before the
        // marks. Starting i at 1 leaves the reserved entry 0 as spaces.
        putField(rec, 10 + 99 * static_cast<std::size_t>(i), 99, i <= n ? oneOf(r, kTasks) : "");
        // Unused entries get '0' without a draw. The last mark, at 703 + 6 = 709, is the final
        // byte of the record.
        rec[703 + static_cast<std::size_t>(i)] = i <= n && chance(r, 0.5) ? '1' : '0';
    }
    return rec;
}

// NoteRecord, 610 bytes: date key (10), note (550) from offset 10, 50 reserved.
std::string noteRecord(Rng& r, const std::string& dateKey) {
    std::string rec(kNoteRecordSize, ' ');
    putField(rec, 0, 10, dateKey);
    std::string note;
    const int lines = pick(r, 1, 6);
    // Six of the longest detail (27 characters) with five line breaks come to 172 characters, well
    // within the 550 of the field.
    for (int i = 0; i < lines; ++i) {
        if (i) note += "\r\n";
        note += oneOf(r, kDetails);
    }
    putField(rec, 10, 550, note);
    return rec;
}

// Drawn digit by digit rather than as one number, so leading zeros stay and the length is exactly
// n, as a zip like "00412" needs.
std::string digits(Rng& r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('0' + pick(r, 0, 9));
    return s;
}

// ContactRecord, 1626 bytes.
std::string contactRecord(Rng& r) {
    // Each field starts where the one before it ends: the address at 61 is 50 wide, so the city
    // starts at 111. The notes at 626 fill the last 1000 bytes up to 1626. Changing a width means
    // moving every later offset.
    std::string rec(kContactRecordSize, ' ');
    // Twenty first and twenty last names make only 400 pairs, so a book of 5,000 contacts holds
    // many people of the same name. Both are kept because the mail and web addresses are built
    // from them.
    const std::string first = oneOf(r, kFirst), last = oneOf(r, kLast);
    const std::string mail = first + "." + last + "@example.com";
    putField(rec, 0, 10, "00000000");                                                   // Marker
    putField(rec, 10, 25, first);                                                       // FirstName
    putField(rec, 35, 1, std::string(1, static_cast<char>('A' + pick(r, 0, 25))));      // Middle
    putField(rec, 36, 25, last);                                                        // LastName
    putField(rec, 61, 50, std::to_string(pick(r, 1, 9999)) + " " + oneOf(r, kStreets)); // Address
    putField(rec, 111, 25, oneOf(r, kCities));                                          // City
    putField(rec, 136, 25, oneOf(r, kStates));                                          // State
    putField(rec, 161, 10, digits(r, 5));                                               // Zip
    putField(rec, 171, 25, "(555) " + digits(r, 3) + "-" + digits(r, 4));               // HomePhone
    // The digits are drawn only when the number is present, so contacts use up different numbers
    // of draws.
    putField(rec, 196, 25,
             chance(r, 0.6) ? "(555) " + digits(r, 3) + "-" + digits(r, 4) : ""); // WorkPhone
    putField(rec, 221, 25,
             chance(r, 0.1) ? "(555) " + digits(r, 3) + "-" + digits(r, 4) : ""); // Fax
    putField(rec, 246, 25,
             chance(r, 0.7) ? "(555) " + digits(r, 3) + "-" + digits(r, 4) : "");  // Cell
    putField(rec, 271, 25, "");                                                    // Pager
    putField(rec, 296, 50, mail);                                                  // HomeEmail
    putField(rec, 346, 50, chance(r, 0.4) ? last + "@work.example.com" : "");      // WorkEmail
    putField(rec, 396, 100, chance(r, 0.2) ? "www." + last + ".example.com" : ""); // WebAddress
    putField(rec, 496, 30, oneOf(r, kBooks));                                      // BookName
    // 526: 100 reserved, spaces.
    std::string notes;
    if (chance(r, 0.5)) notes = std::string(oneOf(r, kDetails)) + "\r\n" + oneOf(r, kDetails);
    putField(rec, 626, 1000, notes); // Notes
    return rec;
}

// Deskslip record, 1030 bytes: colour code, top, left, width, height, text
// size (16-bit each), 8 reserved (zero), last accessed (10), text (1000).
std::string deskslipRecord(Rng& r) {
    std::string rec(kDeskslipRecordSize, ' ');
    // The six numbers fill bytes 0 to 11. Their largest possible value, 16000, fits a signed
    // 16-bit field.
    putLe16(rec, 0, static_cast<std::int16_t>(pick(r, 1, 5)));
    putLe16(rec, 2, static_cast<std::int16_t>(pick(r, 0, 12000)));
    putLe16(rec, 4, static_cast<std::int16_t>(pick(r, 0, 16000)));
    putLe16(rec, 6, static_cast<std::int16_t>(pick(r, 2400, 4800)));
    putLe16(rec, 8, static_cast<std::int16_t>(pick(r, 1800, 4200)));
    // 10 is listed twice, so about half the slips use it.
    static constexpr std::int16_t kSizes[] = {7, 10, 10, 15};
    putLe16(rec, 10, kSizes[pick(r, 0, 3)]);
    // The record began as spaces, so the reserved bytes 12 to 19 have to be set to zero
    // explicitly.
    std::fill(rec.begin() + 12, rec.begin() + 20, '\0');
    // Days stop at 28 so that every month has them. The longest result, such as "12/28/2025",
    // fills the ten-character field exactly.
    const std::string accessed = std::to_string(pick(r, 1, 12)) + "/" +
                                 std::to_string(pick(r, 1, 28)) + "/" +
                                 std::to_string(pick(r, 2001, 2025));
    putField(rec, 20, 10, accessed);
    std::string text = oneOf(r, kTasks);
    const int lines = pick(r, 0, 8);
    for (int i = 0; i < lines; ++i)
        text += std::string("\r\n") + oneOf(r, kDetails);
    putField(rec, 30, 1000, text);
    return rec;
}

// Sends the files of one folder through the same scratch path, so the writes must follow one
// another. sum is borrowed, and may be null when no count is wanted.
struct Writer {
    fs::path scratch;
    FolderSummary* sum;
    Status put(const fs::path& p, const std::string& bytes) {
        // Counted before the write, so after a failure the total includes the file that failed.
        if (sum) sum->bytes += bytes.size();
        return storage().replace(p, bytes, scratch);
    }
};

} // namespace

// Expects path to lie two levels below the program folder, as in root/data/file, since the
// grandparent serves as the root for sound paths. records must not be negative, because it is
// converted to an unsigned size for the reserve. The days are drawn independently, so items are
// unsorted and dates can repeat.
Status MakeScheduleFile(const fs::path& path, int records, int year, int month,
                        std::uint32_t seed) {
    Rng r(seed);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(records) * ScheduleItem::kSize);
    for (int i = 0; i < records; ++i) {
        const Date d{year, month, pick(r, 1, daysInMonth(year, month))};
        bytes += makeItem(r, DateKey(d), path.parent_path().parent_path()).encode();
    }
    return storage().replace(path, bytes, path.parent_path() / "bench.tmp");
}

// Stops at the first failure and returns its status; files already written stay in place. If a
// folder cannot be made, summary is left untouched, while a later failure leaves the counts
// reached so far.
Status MakeBenchFolder(const fs::path& root, const FolderShape& shape, FolderSummary* summary) {
    for (const char* sub : {"data", "config", "backup", "stationery", "vqhelp"})
        if (Status s = storage().makeDirs(root / sub); !s) return s;
    FolderSummary local;
    // The local stand-by lets the code below count without testing for null.
    FolderSummary& sum = summary ? *summary : local;
    // Clears what an earlier call left, so a reused summary does not add up.
    sum = {};
    Writer w{root / "data" / "bench.tmp", &sum};
    Rng r(shape.seed);
    const fs::path data = root / "data";

    for (int y = shape.firstYear; y < shape.firstYear + shape.years; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int dim = daysInMonth(y, m);
            // With the default of 50 a month gets 40 to 60 items. For a small average such as 5
            // the sum could be -5, which the cast below would turn into a huge size, hence the
            // floor of 0.
            const int n = std::max(0, shape.itemsPerMonth + pick(r, -10, 10));
            std::string items;
            items.reserve(static_cast<std::size_t>(n) * ScheduleItem::kSize);
            for (int i = 0; i < n; ++i)
                items += makeItem(r, DateKey({y, m, pick(r, 1, dim)}), root).encode();
            if (Status s = w.put(data / ("dsch" + monthCode(y, m) + ".vqd"), items); !s) return s;
            // Counts months, not files: each month also gets a dtask and a dnote file, so 25 years
            // give 300 here and 900 files on disk.
            ++sum.monthFiles;
            sum.items += n;

            // To-Do lists and notes of some dates, in the order first written.
            std::vector<int> days(static_cast<std::size_t>(dim));
            for (int d = 0; d < dim; ++d)
                days[static_cast<std::size_t>(d)] = d + 1;
            // Taking the first entries of a shuffled list gives distinct days, so a date has at
            // most one To-Do record. The min with dim keeps the index inside the list when more
            // dates are asked for than the month has.
            std::shuffle(days.begin(), days.end(), r);
            std::string tasks, notes;
            for (int i = 0; i < std::min(shape.taskDatesPerMonth, dim); ++i) {
                tasks += taskRecord(r, DateKey({y, m, days[static_cast<std::size_t>(i)]}));
                ++sum.taskRecords;
            }
            // Shuffled again so that the notes fall on their own choice of days instead of the
            // same ones as the To-Do lists.
            std::shuffle(days.begin(), days.end(), r);
            for (int i = 0; i < std::min(shape.noteDatesPerMonth, dim); ++i) {
                notes += noteRecord(r, DateKey({y, m, days[static_cast<std::size_t>(i)]}));
                ++sum.noteRecords;
            }
            if (Status s = w.put(data / ("dtask" + monthCode(y, m) + ".vqd"), tasks); !s) return s;
            if (Status s = w.put(data / ("dnote" + monthCode(y, m) + ".vqd"), notes); !s) return s;
        }
    }

    std::string recurring;
    for (int i = 0; i < shape.recurringItems; ++i) {
        // A quarter of the items recur daily and the rest are spread over the seven weekdays: of
        // 200, about 50 daily and 21 for each weekday.
        const std::string tag = chance(r, 0.25) ? "EVERYDAY" : WeekdayTag(pick(r, 1, 7));
        recurring += makeItem(r, tag, root).encode();
    }
    if (Status s = w.put(RecurringFilePath(root), recurring); !s) return s;
    // Recurring items are added to the dated ones, so items covers both kinds.
    sum.items += shape.recurringItems;

    std::string contacts;
    contacts.reserve(static_cast<std::size_t>(shape.contacts) * kContactRecordSize);
    for (int i = 0; i < shape.contacts; ++i)
        contacts += contactRecord(r);
    if (Status s = w.put(data / "addr.vqd", contacts); !s) return s;
    // Set only after the write succeeded, so a failed contact file leaves this at 0.
    sum.contacts = shape.contacts;

    std::string slips;
    slips.reserve(static_cast<std::size_t>(shape.deskslips) * kDeskslipRecordSize);
    for (int i = 0; i < shape.deskslips; ++i)
        slips += deskslipRecord(r);
    if (Status s = w.put(data / "vqnotes.vqd", slips); !s) return s;
    sum.deskslips = shape.deskslips;
    return Status::Ok();
}

} // namespace kd::bench
