// The search engine: the case rule on Windows-1252 bytes, the five searches'
// rows and counters on a fixture folder, and bad files and texts.
#include "search/search_engine.h"
#include "search/search_layout.h"
#include "search_fixture.h"
#include "store/text.h"
#include "support/ordinary_user.h"
#include "support/passthrough_storage.h"

#include <gtest/gtest.h>

#include <random>

using namespace kd;
using namespace kd::search;
using namespace kd::test;

namespace {

// The yardstick for FindFolded: it tries each place in turn and folds both sides byte by byte.
// Adding in the loop's condition, instead of subtracting the sizes, keeps a needle longer than the
// hay from wrapping round; the loop is then not entered at all.
std::size_t naiveFind(std::string_view hay, std::string_view needle) {
    for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && Fold(static_cast<unsigned char>(hay[i + k])) ==
                                        Fold(static_cast<unsigned char>(needle[k])))
            ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

struct CaseCase {
    const char* hay;
    const char* needle;
    bool found;
};

TEST(SearchText, CasePairsOfTheCodePage) {
    // The distance from capital to small letter varies: C9 to E9 is 20 hex, 8A to 9A is 10, 9F to
    // FF is 60. D7 and F7 are 20 apart as well but no pair, so no single offset can do the
    // folding. Literals are split because a hex escape takes in the hex digits that follow it,
    // such as the c of "cole".
    const CaseCase cases[] = {
        {"Smith", "SMITH", true},
        {"\xC9"
         "cole",
         "\xE9"
         "COLE",
         true}, // École / éCOLE
        {"\x8A"
         "koda",
         "\x9A"
         "KODA",
         true},                 // Škoda / šKODA
        {"\x9F", "\xFF", true}, // Ÿ / ÿ
        {"\x8C", "\x9C", true}, // Œ / œ
        {"stra\xDF"
         "e",
         "STRASSE", false},      // ß has no capital here
        {"\xD7", "\xF7", false}, // × is not ÷
        {"\xB5", "M", false},    // µ stands alone
        {"a?b",
         "a\x81"
         "b",
         false}, // a byte the code page lacks is no "?"
        {"a\x81"
         "b",
         "A\x81"
         "B",
         true}, // ... and equals only itself
        {"\x81", "\xA1", false},
        {"Mary", "mary ann", false},
    };
    for (const CaseCase& c : cases)
        EXPECT_EQ(Needle(c.needle).in(c.hay), c.found) << c.hay << " / " << c.needle;
    EXPECT_FALSE(Needle::Never().in("anything"));
    // The length is given because a plain literal would end at the zero byte. A text with a zero
    // in it matches nothing, not even the same three bytes.
    EXPECT_FALSE(Needle(std::string("a\0b", 3)).in(std::string("a\0b", 3)));
}

TEST(SearchText, FindsWhatAPlainScanFindsAtEveryPlace) {
    // Case pairs, undefined bytes and plain letters at every offset and
    // length, so the sixteen-wide scan, its tail and the edges all meet hits.
    const std::string alphabet = "aAbB \xC9\xE9\x8A\x9A\x81\x9F\xFF";
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        return s;
    };
    for (int round = 0; round < 4000; ++round) {
        // Up to 70 bytes covers a hay shorter than one block of sixteen, several blocks, and four
        // blocks with a tail of six.
        const std::string hay = pick(std::uniform_int_distribution<std::size_t>(0, 70)(rng));
        std::string needle = pick(std::uniform_int_distribution<std::size_t>(1, 5)(rng));
        std::string folded;
        for (char c : needle)
            folded += static_cast<char>(Fold(static_cast<unsigned char>(c)));
        // The start runs from 0 to the end of the hay inclusive: with ten bytes, round 25 starts
        // at 25 % 11 = 3. Starting at the very end must find nothing.
        const std::size_t from = hay.empty() ? 0 : round % (hay.size() + 1);
        const std::size_t want = naiveFind(std::string_view(hay).substr(from), needle);
        const std::size_t got = FindFolded(hay, from, folded);
        // naiveFind saw the hay cut off at the start, so its place is moved by from: found at 4
        // after a start at 3 means 7. npos means not found and must not be moved.
        ASSERT_EQ(got, want == std::string_view::npos ? want : want + from)
            << "hay " << hay << " needle " << needle << " from " << from;
    }
}

TEST(SearchText, TheSearchTextLosesItsOuterSpacesOnly) {
    EXPECT_EQ(SearchTextOf("  Smith  "), "Smith");
    EXPECT_EQ(SearchTextOf(" a b "), "a b");
    EXPECT_EQ(SearchTextOf("   "), "");
    EXPECT_EQ(SearchTextOf(""), "");
    EXPECT_EQ(SearchTextOf("\tx"), "\tx");
}

// Runs the engine with no window. sources() lists the folder at the moment of the call, and run()
// calls it each time, so run() sees files made since; a test that keeps a Sources keeps the old
// list. The folder lasts as long as the test.
class SearchFolder : public ::testing::Test {
protected:
    SearchFolder() { WriteSearchFixture(folder_.path()); }
    Sources sources() const { return {folder_.path(), ListDataFiles(folder_.data())}; }
    Outcome run(int area, const char* text) const { return Search(area, sources(), Needle(text)); }
    std::string path(const char* name) const { return (folder_.data() / name).string(); }

    TempProgramFolder folder_;
};

TEST_F(SearchFolder, AllAreasGivesEveryKindInSearchOrderWithItsCounters) {
    const Outcome out = run(AllAreas, "smith");
    // The order is the engine's own, before the window sorts. The fourth value depends on the
    // kind: a date for To-Do items and notes, the file's path for scheduled items and contacts,
    // empty for a Deskslip. A note keeps its line break here.
    const std::vector<Row> want = {
        {Kind::ToDoItem, "01-05-2001 - Write to Smith", 1, "01-05-2001"},
        {Kind::ToDoItem, "01-05-2001 - smith: invoice", 1, "01-05-2001"},
        {Kind::ScheduledItem, "01-05-2001 / 9:00:00 AM   - Call Smith", 1, path("dsch012001.vqd")},
        {Kind::ScheduledItem, "EVERYMON / 8:00:00 AM   - Smith's standup Meeting", 1,
         path("dschEVERYDAY.vqd")},
        {Kind::Contact, "Ann Smith", 1, path("addr.vqd")},
        {Kind::DailyNote, "01-05-2001 - Met SMITH\r\nat noon", 1, "01-05-2001"},
        {Kind::Deskslip, "Ring Smith", 2, ""},
    };
    EXPECT_EQ(out.rows, want);
    // To-Do 6 x 2, schedule 2 x (4 + 1) without the reserved files, contacts
    // 17 x 2 (the partial record is none), notes 1, Deskslips 2.
    EXPECT_EQ(out.searched, 12 + 10 + 34 + 1 + 2);
    EXPECT_TRUE(out.unreadable.empty());
    // A file with a cut-off last record is reported here and still searched: its whole records
    // gave Ann Smith above.
    EXPECT_EQ(out.partial, std::vector<std::string>{path("addr.vqd")});
}

TEST_F(SearchFolder, EachAreaAloneCountsOnlyItsOwn) {
    struct AreaCase {
        int area;
        std::int64_t searched;
        std::size_t rows;
    };
    for (const AreaCase& c :
         {AreaCase{ScheduledItems, 10, 2}, AreaCase{ToDoItems, 12, 2}, AreaCase{DailyNotes, 1, 1},
          AreaCase{Contacts, 34, 1}, AreaCase{Deskslips, 2, 1}}) {
        const Outcome out = run(c.area, "SMITH");
        EXPECT_EQ(out.searched, c.searched) << c.area;
        EXPECT_EQ(out.rows.size(), c.rows) << c.area;
    }
}

TEST_F(SearchFolder, TextsSpanningJoinedFields) {
    // Description, one space, category.
    EXPECT_EQ(run(ScheduledItems, "lunch meeting").rows.size(), 1u);
    EXPECT_EQ(run(ScheduledItems, "lunch  meeting").rows.size(), 0u);
    // Contact fields in their search order: ... City, HomeEmail ...
    const Outcome c = run(Contacts, "springfield BOB@");
    ASSERT_EQ(c.rows.size(), 1u);
    EXPECT_EQ(c.rows[0].description(), "Bob Jones");
    EXPECT_EQ(c.rows[0].recNum, 2);
    EXPECT_EQ(run(Contacts, "work bob").rows.size(), 0u) << "BookName is followed by Cell";
    // An empty field still brings its separator, so the joined text reads Work, two spaces,
    // Springfield.
    EXPECT_EQ(run(Contacts, "work  springfield").rows.size(), 1u) << "Cell is empty";
    // Two To-Do entries never join.
    EXPECT_EQ(run(ToDoItems, "Smith Buy").rows.size(), 0u);
}

TEST_F(SearchFolder, AFileMadeAfterTheListIsNotSearched) {
    // The list holds names, taken now; contents are read when Search runs. The new file is missing
    // from this list and therefore from the first result.
    const Sources before = sources();
    writeFile(
        folder_.data() / "dsch022001.vqd",
        MakeItem({.tag = "02-01-2001", .time = "9:00:00 AM", .text = "Smith again"}).encode());
    EXPECT_EQ(Search(ScheduledItems, before, Needle("smith")).rows.size(), 2u);
    EXPECT_EQ(run(ScheduledItems, "smith").rows.size(), 3u);
}

TEST_F(SearchFolder, LongAndUnmatchableTexts) {
    const std::string longText(255, 'q');
    // This replaces the contact file with one whole record, which is why contacts count 17 at the
    // end and not 34.
    writeFile(folder_.data() / "addr.vqd", ContactRec({.first = "Q", .notes = longText}));
    const Outcome hit = run(AllAreas, longText.c_str());
    ASSERT_EQ(hit.rows.size(), 1u);
    EXPECT_EQ(hit.rows[0].kind, Kind::Contact);
    EXPECT_EQ(run(AllAreas, (longText + "q").c_str()).rows.size(), 0u);
    const Outcome never = Search(AllAreas, sources(), Needle::Never());
    EXPECT_TRUE(never.rows.empty());
    EXPECT_EQ(never.searched, 12 + 10 + 17 + 1 + 2) << "the files are counted all the same";
}

// A field filled to its last byte holds a hit that ends there.
TEST_F(SearchFolder, AHitEndingAtTheLastByteOfAFieldIsFound) {
    const auto full = [](std::size_t width) { return std::string(width - 4, 'x') + "zyxw"; };
    const struct Case {
        const char* what;
        int area;
        const char* file;
        std::string bytes;
    } cases[] = {
        {"the first To-Do entry", ToDoItems, "dtask012001.vqd",
         TaskRec("01-05-2001", {full(TaskRecord::kEntryWidth), "", "", "", "", ""})},
        {"the last To-Do entry", ToDoItems, "dtask012001.vqd",
         TaskRec("01-05-2001", {"", "", "", "", "", full(TaskRecord::kEntryWidth)})},
        {"a note", DailyNotes, "dnote012001.vqd",
         NoteRec("01-05-2001", full(NoteRecord::kNoteWidth))},
        {"a Deskslip, at the end of the file", Deskslips, "vqnotes.vqd",
         SlipRec("first") + SlipRec(full(DeskslipRecord::kTextWidth))},
        {"a Deskslip before another", Deskslips, "vqnotes.vqd",
         SlipRec(full(DeskslipRecord::kTextWidth)) + SlipRec("second")},
        {"a scheduled item's description", ScheduledItems, "dsch012001.vqd",
         MakeItem({.tag = "01-05-2001", .text = full(ScheduleItem::kDescriptionWidth)}).encode()},
        {"a contact's notes", Contacts, "addr.vqd",
         ContactRec({.first = "Q", .notes = full(1000)})},
    };
    for (const Case& c : cases) {
        writeFile(folder_.data() / c.file, c.bytes);
        EXPECT_EQ(run(c.area, "zyxw").rows.size(), 1u) << c.what;
        // A fifth letter would have to come from beyond the field, so it must not match, whatever
        // bytes follow there.
        EXPECT_EQ(run(c.area, "zyxwv").rows.size(), 0u) << c.what;
    }
}

// A storage whose whole-file reads of one path fail.
class UnreadablePath final : public PassThroughStorage {
public:
    explicit UnreadablePath(fs::path p) : bad_(std::move(p)) {}
    Status readAll(const fs::path& p, std::string& out) override {
        if (p == bad_) return Status::Fail("no permission");
        return PassThroughStorage::readAll(p, out);
    }

private:
    fs::path bad_;
};

TEST_F(SearchFolder, UnreadableFilesAreNamedAndTheRestIsSearched) {
    for (const char* name :
         {"dtask012001.vqd", "dsch012001.vqd", "addr.vqd", "dnote012001.vqd", "vqnotes.vqd"}) {
        UnreadablePath broken(folder_.data() / name);
        const Outcome out = run(AllAreas, "smith");
        ASSERT_EQ(out.unreadable.size(), 1u) << name;
        EXPECT_EQ(out.unreadable[0].path, path(name));
        EXPECT_FALSE(out.unreadable[0].why.empty());
        // Seven rows less those of the bad file. The To-Do file holds two of them and leaves five;
        // each of the others holds one and leaves six.
        EXPECT_GE(out.rows.size(), 5u) << name;
        EXPECT_LT(out.rows.size(), 7u) << name;
    }
}

TEST_F(SearchFolder, AFileWithoutReadPermissionIsNamedAndTheRestIsSearched) {
    // File permissions do not hold back the superuser, who could read the file all the same, so
    // the checks below mean something just for an ordinary user. When the helper returns true the
    // test ends here.
    if (test::RanAsOrdinaryUser()) return;
    fs::permissions(folder_.data() / "dtask012001.vqd", fs::perms::none);
    const Outcome out = run(AllAreas, "smith");
    ASSERT_EQ(out.unreadable.size(), 1u);
    EXPECT_EQ(out.unreadable[0].path, path("dtask012001.vqd"));
    EXPECT_EQ(out.rows.size(), 5u);
    EXPECT_EQ(out.searched, 10 + 34 + 1 + 2) << "the To-Do file counts nothing";
}

TEST_F(SearchFolder, AFolderInPlaceOfADataFile) {
    Sources src = sources();
    // ListDataFiles leaves folders out, so the name is put into the list by hand; Search then
    // meets a folder where it expects a file.
    fs::create_directories(folder_.data() / "dsch032001.vqd");
    src.dataFiles.push_back("dsch032001.vqd"); // a file when the list was taken
    const Outcome out = Search(ScheduledItems, src, Needle("smith"));
    EXPECT_EQ(out.rows.size(), 2u);
    ASSERT_EQ(out.unreadable.size(), 1u);
    EXPECT_EQ(out.unreadable[0].path, path("dsch032001.vqd"));
    // And a folder in \data is no data file at all.
    const std::vector<std::string> listed = sources().dataFiles;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "dsch032001.vqd"), 0);
}

TEST_F(SearchFolder, AFileRemovedSinceTheListIsEmptyAndNotMade) {
    const Sources before = sources();
    fs::remove(folder_.data() / "dsch012001.vqd");
    const Outcome out = Search(ScheduledItems, before, Needle("smith"));
    EXPECT_EQ(out.rows.size(), 1u);
    // A missing file counts as empty, unlike one that is there and cannot be read, so it is not
    // reported.
    EXPECT_TRUE(out.unreadable.empty());
    EXPECT_FALSE(fs::exists(folder_.data() / "dsch012001.vqd")) << "the search writes nothing";
}

TEST_F(SearchFolder, RandomBytesInEveryFileMeetTheSearches) {
    std::mt19937 rng(1999);
    const char* names[] = {"dsch012001.vqd",  "dschEVERYDAY.vqd", "dtask012001.vqd",
                           "dnote012001.vqd", "addr.vqd",         "vqnotes.vqd"};
    for (int round = 0; round < 40; ++round) {
        for (const char* n : names) {
            // Random lengths mostly cut the last record short, and zero gives an empty file.
            std::string bytes(std::uniform_int_distribution<std::size_t>(0, 9000)(rng), '\0');
            for (char& c : bytes)
                c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
            // Plenty of the letters searched for, in both cases.
            for (std::size_t i = 0; i + 2 < bytes.size(); i += 37)
                bytes.replace(i, 2, round % 2 ? "aB" : "Ab");
            writeFile(folder_.data() / n, bytes);
        }
        for (const char* text : {"ab", "a b", "\xE9", "b a"}) {
            const Outcome out = run(AllAreas, text);
            // Record numbers within the files (at most 9000 / 392 records).
            for (const Row& r : out.rows) {
                EXPECT_GE(r.recNum, 1);
                // 392 is the shortest of the record lengths, so it gives the highest number: 9000
                // / 392 is 22 whole records, and longer records give fewer.
                EXPECT_LE(r.recNum, 9000 / 392);
            }
        }
    }
}

TEST_F(SearchFolder, ARowIsStillFoundUntilItsRecordMoves) {
    const Needle smith("smith");
    const Outcome before = run(AllAreas, "smith");
    for (const Row& r : before.rows)
        EXPECT_TRUE(StillFound(sources(), r, smith)) << r.description();
    // The first contact and the first Deskslip go; the rows behind them move.
    writeFile(folder_.data() / "addr.vqd", ContactRec({.first = "Bob", .last = "Jones"}));
    writeFile(folder_.data() / "vqnotes.vqd", SlipRec("Ring Smith\r\nbefore five"));
    for (const Row& r : before.rows) {
        // The two kinds fail in different ways. The contact row asks for record 1, which now is
        // Bob Jones; the Deskslip row asks for record 2, which no longer exists since Ring Smith
        // became record 1. The files of the other rows are untouched.
        const bool moved = r.kind == Kind::Contact || r.kind == Kind::Deskslip;
        EXPECT_EQ(StillFound(sources(), r, smith), !moved) << r.description();
    }
}

TEST_F(SearchFolder, RowTextsFollowTheTrimAndFirstLineRulesOnAnyBytes) {
    // Records of blanks, zeros, line breaks and letters in every field; each
    // row's text is built again from its record by the store's own helpers.
    std::mt19937 rng(42);
    // Six characters, a, A, space, CR, LF and 01, and then a zero byte. Field ends can therefore
    // look like padding, and line breaks can fall anywhere.
    const std::string alphabet = std::string("aA \r\n\x01", 6) + std::string(1, '\0');
    auto bytes = [&](std::size_t n) {
        std::string s(n, ' ');
        for (char& c : s)
            c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        return s;
    };
    // Whole multiples of each record length, so record n, counted from 0, starts at n times that
    // length and none of these files ends in a partial record.
    const std::string sched = bytes(392 * 60), notes = bytes(610 * 60), slips = bytes(1030 * 60),
                      tasks = bytes(710 * 60), contacts = bytes(1626 * 40);
    writeFile(folder_.data() / "addr.vqd", contacts);
    writeFile(folder_.data() / "dsch012001.vqd", sched);
    writeFile(folder_.data() / "dnote012001.vqd", notes);
    writeFile(folder_.data() / "vqnotes.vqd", slips);
    writeFile(folder_.data() / "dtask012001.vqd", tasks);
    const Outcome out = run(AllAreas, "a");
    // The To-Do rows: one for each entry holding the text, record by record.
    const Needle a("a");
    std::vector<Row> toDo, toDoWant;
    for (std::size_t n = 0; n < 60; ++n) {
        const std::string rec = tasks.substr(n * 710, 710), date = trim(rec.substr(0, 10));
        // Each entry is a row of its own, so one record can give up to six rows with the same
        // number and date.
        for (int k = 1; k <= 6; ++k)
            if (const std::string e = rec.substr(TaskRecord::entryAt(k), 99); a.in(e))
                toDoWant.push_back(
                    {Kind::ToDoItem, date + " - " + trim(e), static_cast<int>(n) + 1, date});
    }
    // The contact rows: first and last name, for a record holding the text
    // in one of its 17 searched fields.
    const std::pair<std::size_t, std::size_t> contactFields[] = {
        {10, 25},  {35, 1},   {36, 25},   {61, 50},  {111, 25},  {136, 25},
        {161, 10}, {171, 25}, {196, 25},  {221, 25}, {246, 25},  {271, 25},
        {296, 50}, {346, 50}, {396, 100}, {496, 30}, {626, 1000}};
    std::vector<Row> contact, contactWant;
    for (std::size_t n = 0; n < 40; ++n) {
        const std::string rec = contacts.substr(n * 1626, 1626);
        bool hit = false;
        for (const auto& [at, width] : contactFields)
            hit = hit || a.in(rec.substr(at, width));
        // A contact gives one row however many of its fields hold the text, in contrast to the
        // To-Do entries.
        if (hit)
            contactWant.push_back({Kind::Contact,
                                   trim(rec.substr(10, 25)) + " " + trim(rec.substr(36, 25)),
                                   static_cast<int>(n) + 1, path("addr.vqd")});
    }
    int checked = 0;
    // To-Do and contact rows are gathered and compared as whole lists, so a missing, extra or
    // misplaced row shows. The other kinds have their text rebuilt from the record the row points
    // to.
    for (const Row& r : out.rows) {
        if (r.kind == Kind::ToDoItem) toDo.push_back(r);
        if (r.kind == Kind::Contact) contact.push_back(r);
        // Row numbers start at 1 and offsets at 0: record number 3 of the schedule is read at 2 *
        // 392 = 784.
        const auto n = static_cast<std::size_t>(r.recNum - 1);
        std::string want;
        if (r.kind == Kind::ScheduledItem && r.filename() == path("dsch012001.vqd")) {
            const std::string rec = sched.substr(n * 392, 392);
            // The twelve bytes of time are not trimmed: "9:00:00 AM" is ten, two blanks fill it
            // up, and with the blank before the dash the row shows three. The first-line cut comes
            // after description and category are joined, so a break left inside the description
            // drops the category too.
            want = trim(rec.substr(0, 25)) + " / " + rec.substr(25, 12) + " - " +
                   FirstLine(trim(rec.substr(37, 225)) + " " + trim(rec.substr(362, 24)));
        } else if (r.kind == Kind::DailyNote) {
            const std::string rec = notes.substr(n * 610, 610);
            want = trim(rec.substr(0, 10)) + " - " + trim(rec.substr(10, 550));
        } else if (r.kind == Kind::Deskslip) {
            // The text fills the record from byte 30 to its end, 30 + 1000 = 1030. It is cut at
            // the first line without being trimmed first.
            want = FirstLine(slips.substr(n * 1030 + 30, 1000));
        } else {
            continue;
        }
        EXPECT_EQ(r.description(), want) << r.recNum;
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(toDo, toDoWant);
    EXPECT_GT(toDoWant.size(), 100u);
    EXPECT_EQ(contact, contactWant);
    EXPECT_GT(contactWant.size(), 20u);
}

TEST_F(SearchFolder, RowsOutliveTheirSearchAndCompareByTheirTexts) {
    // One Sources, as a window keeps it: a search of unchanged files shares
    // the bytes earlier rows hold, a changed file is read afresh.
    const Sources src = sources();
    const Needle smith("smith");
    const std::vector<Row> rows = Search(AllAreas, src, smith).rows;
    EXPECT_EQ(Search(AllAreas, src, smith).rows, rows);
    // Equality goes by what the rows say and not by where their bytes lie, so a second Sources
    // with its own reading gives equal rows.
    EXPECT_EQ(Search(AllAreas, sources(), smith).rows, rows) << "bytes of their own";
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_NE(rows[0], rows[1]) << "two entries of one To-Do record";
    // Bytes that change no text of a row leave the row equal; a changed
    // text does not, and the earlier rows keep theirs.
    ContactText ann;
    ann.first = "Ann";
    ann.last = "Smith";
    ann.notes = "new notes";
    writeFile(folder_.data() / "addr.vqd", ContactRec(ann));
    const std::vector<Row> notes = Search(Contacts, src, smith).rows;
    ASSERT_EQ(notes.size(), 1u);
    // Search order puts the contact at index 4, after two To-Do and two scheduled rows. Its name,
    // number and path are as before and the notes are not shown in a row, so the two are equal.
    EXPECT_EQ(notes[0], rows[4]);
    ann.first = "Anne";
    writeFile(folder_.data() / "addr.vqd", ContactRec(ann));
    const std::vector<Row> renamed = Search(Contacts, src, smith).rows;
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_NE(renamed[0], rows[4]);
    EXPECT_EQ(renamed[0].description(), "Anne Smith");
    // Rows found earlier keep the bytes they were made from, even after the same Sources has read
    // the changed file.
    EXPECT_EQ(rows[4].description(), "Ann Smith");
    EXPECT_EQ(notes[0].description(), "Ann Smith");
    // A schedule file changed in place: the new search lists what it holds now.
    writeFile(
        folder_.data() / "dschEVERYDAY.vqd",
        MakeItem({.tag = "EVERYTUE", .time = "8:00:00 AM", .text = "Smith's review"}).encode());
    const std::vector<Row> moved = Search(ScheduledItems, src, smith).rows;
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].description(), "EVERYTUE / 8:00:00 AM   - Smith's review Meeting");
    EXPECT_EQ(rows[3].description(), "EVERYMON / 8:00:00 AM   - Smith's standup Meeting");
}

TEST(SearchRows, SortByAColumnAscendingAndStable) {
    std::vector<Row> rows = {
        {Kind::ToDoItem, "b", 10, "x"}, {Kind::Contact, "B", 9, "y"}, {Kind::Deskslip, "a", 2, ""}};
    // Case is ignored here: by byte value "B" would come before "a".
    SortRows(rows, 1);
    EXPECT_EQ(rows[0].description(), "a");
    EXPECT_EQ(rows[1].description(), "b") << "equal texts keep their order";
    EXPECT_EQ(rows[2].description(), "B");
    const std::vector<Row> once = rows;
    SortRows(rows, 1);
    EXPECT_EQ(rows, once);
    SortRows(rows, 0);
    EXPECT_EQ(rows[0].kind, Kind::Contact);
    EXPECT_EQ(rows[1].kind, Kind::Deskslip);
    SortRows(rows, 2); // as texts: "10" before "2"
    EXPECT_EQ(rows[0].recNum, 10);
}

TEST(SearchAreas, ItemsPicturesAndTheChosenArea) {
    EXPECT_EQ(AreaItemText(1), "    All Areas    ");
    EXPECT_EQ(AreaItemText(6), "    Deskslips    ");
    EXPECT_EQ(AreaItemText(7), "");
    EXPECT_EQ(AreaOfText("To Do Items"), ToDoItems);
    const int pictures[] = {1, 4, 5, 6, 3, 7};
    for (int a = 1; a <= kAreaCount; ++a)
        EXPECT_EQ(AreaPicture(a), pictures[a - 1]);
    EXPECT_EQ(ChosenArea(0), AllAreas);
    EXPECT_EQ(ChosenArea(5), Contacts);
    // A number outside 1 to 6 falls back to all areas: 0 from below, 9 from above.
    EXPECT_EQ(ChosenArea(9), AllAreas);
    Kind k{};
    ASSERT_TRUE(KindOfText("To Do Item", k));
    EXPECT_EQ(k, Kind::ToDoItem);
    // The match is exact: the window's list shows the type with a space in front, and that has to
    // go before asking.
    EXPECT_FALSE(KindOfText(" Contact", k));
}

TEST(SearchLayoutRules, FromTheOuterSize) {
    // Outer width 7335 and height 6195 give a list of 7000 by 2895, a description column of 5200,
    // boxes 4900 wide and a findLeft of 4785. The third argument is taken off the list width for
    // the description column. The window test takes off the same amounts, in twips.
    const SearchLayout l = LayOutSearch(7335, 6195, 2000);
    EXPECT_EQ(l.listHeight, 6195 - 3300);
    EXPECT_EQ(l.listWidth, 7335 - 335);
    EXPECT_EQ(l.descriptionWidth, 7000 - 2000 + 200);
    EXPECT_EQ(l.tabWidth, 7000);
    EXPECT_EQ(l.boxWidth, 7335 - 2435);
    EXPECT_EQ(l.findLeft, 7335 - 2550);
}

} // namespace
