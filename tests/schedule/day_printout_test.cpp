// The day's printout: rows from the files, the lines with their fonts, the
// printer service, and one real PDF.
#include "platform/printer_qt.h"
#include "schedule/print_day.h"
#include "store/fields.h"
#include "store/schedule_store.h"
#include "support/recording.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kd;
using kd::test::TempProgramFolder;
using kd::test::writeFile;

namespace {

// The weekday matters: EVERYWED and EVERYDAY items fall on this date, EVERYTHU items do not.
const Date kWednesday{1998, 9, 30};

// Shows Today's Events, 9 AM and 3 PM.
void writeMask(const fs::path& folder, const std::string& mask) {
    // The file is four records long and zero except for the mask, which goes into the fourth
    // record.
    std::string bytes(4 * ScheduleItem::kSize, '\0');
    putField(bytes, 3 * ScheduleItem::kSize, 25, mask);
    writeFile(folder / "config" / "glob.vqc", bytes);
}

// Writes records that should appear beside records that should not, so a missing filter shows up
// as an extra row. The order of the calls is the order in the file, and rows within an hour follow
// it.
void writeDay(const fs::path& folder) {
    // Character 1 stands for Today's Events and character k for the hour k-1. Here 1, 10 and 16
    // are set, which gives Today's Events, 9 AM and 3 PM.
    writeMask(folder, "100000000100000100000000");
    const fs::path month = MonthFilePath(folder, "09-30-1998");
    EXPECT_TRUE(AppendItem(month, test::MakeItem({.tag = "09-30-1998",
                                                  .time = "9:30:00 AM",
                                                  .text = "Budget review\r\nbring figures",
                                                  .mode = "SOUND"})));
    EXPECT_TRUE(AppendItem(
        month,
        test::MakeItem({.tag = "09-29-1998", .time = "9:00:00 AM", .text = "the day before"})));
    // The only complete item of the day; it is the one that INCOMPLETE ITEMS must drop.
    EXPECT_TRUE(AppendItem(month, test::MakeItem({.tag = "09-30-1998",
                                                  .time = "3:15:00 PM",
                                                  .text = "Post letters",
                                                  .category = "To-Do Item",
                                                  .complete = "1"})));
    // No time is given, so MakeItem's own is used, which the expected rows show as 9:05. The item
    // is saved after the 9:30 one and must stay after it.
    EXPECT_TRUE(AppendItem(month, test::MakeItem({.tag = "09-30-1998",
                                                  .text = "Call Bob",
                                                  .category = "Business Item",
                                                  .mode = "POPUP"})));
    // 10:45 AM belongs to character 11 of the mask, which is '0', so neither the hour nor the item
    // may appear.
    EXPECT_TRUE(AppendItem(
        month, test::MakeItem(
                   {.tag = "09-30-1998", .time = "10:45:00 AM", .text = "hidden by the mask"})));
    // An item at 12 AM stands under Today's Events, not under an hour of its own.
    EXPECT_TRUE(AppendItem(
        month,
        test::MakeItem(
            {.tag = "09-30-1998", .time = "12:00:00 AM", .text = "Pay day", .category = "Event"})));
    // Recurring items live in a file of their own and are picked by weekday tag. The Thursday one
    // comes first, so a wrong pick would move the rows after it.
    const fs::path every = RecurringFilePath(folder);
    EXPECT_TRUE(AppendItem(
        every,
        test::MakeItem({.tag = "EVERYTHU", .time = "8:00:00 AM", .text = "Thursday thing"})));
    EXPECT_TRUE(AppendItem(every, test::MakeItem({.tag = "EVERYDAY",
                                                  .time = "7:00:00 AM",
                                                  .text = "Stretch",
                                                  .category = "Personal Item"})));
    EXPECT_TRUE(AppendItem(every, test::MakeItem({.tag = "EVERYWED",
                                                  .time = "10:30:00 PM",
                                                  .text = "Choir",
                                                  .category = "Other",
                                                  .mode = "SOUND"})));
}

// Blank rows come out as empty strings, so comparing the lists also checks where each group ends.
std::vector<std::string> texts(const DayRows& rows) {
    std::vector<std::string> out;
    for (const DayRow& r : rows)
        out.push_back(r.text());
    return out;
}

} // namespace

// The printout takes the day list's rows: the same texts and kinds as the
// window shows, built from the files once.
TEST(DayPrintoutRows, RowsOfADayFromTheFilesWithEverySwitch) {
    TempProgramFolder tf;
    writeDay(tf.path());
    // Reads the files again at every call, which is why deleting the mask file further down
    // changes the next result.
    const auto rowsOf = [&](ShowSwitches show, const std::string& criteria = "ALL ITEMS") {
        return MakeDayPrintout(tf.path(), kWednesday, show, criteria, {}, "").rows;
    };
    const auto all = rowsOf({true, true, true});
    // Recurring rows carry AM or PM and the weekday, as no hour heading stands above them. Dated
    // rows leave the half of the day to their heading.
    EXPECT_EQ(texts(all), (std::vector<std::string>{
                              "Recurring Items",
                              "7:00 AM Every DAY   (Personal Item)   Stretch",
                              "10:30 PM Every WED   (Other)   Choir [Alarm On]",
                              "",
                              "Today's Events",
                              "12:00  (Event)   Pay day",
                              "",
                              "9:00 AM",
                              "9:30   (Meeting)   Budget review [Alarm On]",
                              "9:05   (Business Item)   Call Bob [Alarm On]",
                              "",
                              "3:00 PM",
                              "3:15   (To-Do Item)   Post letters",
                              "",
                          }));
    // One kind for each of the 14 texts above. Today's Events has its own kind although the mask
    // switches it like an hour.
    const RowKind kinds[] = {RowKind::Header, RowKind::Recurring,    RowKind::Recurring,
                             RowKind::Blank,  RowKind::TodaysEvents, RowKind::Dated,
                             RowKind::Blank,  RowKind::Hour,         RowKind::Dated,
                             RowKind::Dated,  RowKind::Blank,        RowKind::Hour,
                             RowKind::Dated,  RowKind::Blank};
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].kind, kinds[i]) << i;

    // "Post letters" is complete and drops out, but the 3:00 PM heading and its blank row stay:
    // headings depend on the mask alone, not on whether items follow.
    const auto plain = rowsOf({false, false, false}, "INCOMPLETE ITEMS");
    EXPECT_EQ(texts(plain),
              (std::vector<std::string>{"Recurring Items", "Stretch", "Choir", "", "Today's Events",
                                        "Pay day", "", "9:00 AM", "Budget review", "Call Bob", "",
                                        "3:00 PM", ""}));
    // No hours mask: the recurring section alone.
    fs::remove(tf.path() / "config" / "glob.vqc");
    EXPECT_EQ(texts(rowsOf({false, false, false})),
              (std::vector<std::string>{"Recurring Items", "Stretch", "Choir", ""}));
}

// Builds the printout by hand, without files, so that the expected lines depend only on the layout
// rules.
TEST(DayPrintout, EveryLineWithItsFontInOrder) {
    DayPrintout day;
    day.caption = "Wednesday, September 30, 1998";
    // Recurring Items, Choir, a blank row, 9:00 AM, Call Bob, a blank row.
    const std::string choir =
        test::MakeItem({.tag = "EVERYWED", .time = "6:00:00 PM", .text = "Choir"}).encode();
    const std::string bob = test::MakeItem({.tag = "09-30-1998", .text = "Call Bob"}).encode();
    // Only character 10 of the mask is set, so 9:00 AM is the one hour shown and there is no
    // Today's Events. The month and the recurring contents are one encoded record each.
    day.rows = BuildDayRows("09-30-1998", "000000000100000000000000", bob, choir,
                            {kAllItems, {false, false, false}});
    // Six entries give seven lines: an empty entry still prints its "___ ", and the line break
    // inside "two\r\nlines" starts a line without the mark.
    day.toDo = {"Buy milk", "", "two\r\nlines", "", "", "last"};
    // Both "\r\n" and a lone "\n" must end a line of the note.
    day.note = "first\r\nsecond\nthird";

    // A blank row of the list is printed as 175 underlined spaces, which draw a rule across the
    // page.
    const std::string rule(175, ' ');
    using L = PrintedLine;
    // Each line is its text, size, bold and underline. Recurring rows are bold like the headings,
    // dated rows are not. The spaces after the three section titles carry the underline on past
    // the word.
    const std::vector<PrintedLine> want = {
        {"", 9, false, false},
        {"", 9, false, false},
        {"Wednesday, September 30, 1998", 24, true, false},
        {"Schedule" + std::string(55, ' '), 24, true, true},
        {"", 9, true, false},
        {"Recurring Items", 9, true, false},
        {"Choir", 9, true, false},
        {rule, 9, false, true},
        {"9:00 AM", 9, true, false},
        {"Call Bob", 9, false, false},
        {rule, 9, false, true},
        {"", 9, false, false},
        {"To Do List" + std::string(53, ' '), 24, true, true},
        {"", 9, false, false},
        {"___ Buy milk", 9, false, false},
        {"___ ", 9, false, false},
        {"___ two", 9, false, false},
        {"lines", 9, false, false},
        {"___ ", 9, false, false},
        {"___ ", 9, false, false},
        {"___ last", 9, false, false},
        {"", 9, false, false},
        {"Notes" + std::string(61, ' '), 24, true, true},
        {"", 9, false, false},
        {"first", 9, false, false},
        {"second", 9, false, false},
        {"third", 9, false, false},
    };
    const std::vector<L> got = DayPrintoutLines(day);
    // The loop below indexes both lists by want's size, so unequal sizes must stop the test here.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "line " << i;

    // Through the printer: its own document, 800 twips in, Arial throughout.
    RecordingServices rec;
    PrintDay(day, "09-29-1998");
    ASSERT_EQ(rec.printer.lines.size(), want.size());
    EXPECT_EQ(rec.printer.endDocs, 2); // the one left open, then this one
    for (std::size_t i = 0; i < want.size(); ++i) {
        const auto& l = rec.printer.lines[i];
        EXPECT_EQ(l.text.toStdString(), want[i].text) << i;
        EXPECT_EQ(l.font, QStringLiteral("Arial")) << i;
        EXPECT_EQ(l.size, want[i].size) << i;
        EXPECT_EQ(l.bold, want[i].bold) << i;
        EXPECT_EQ(l.underline, want[i].underline) << i;
        EXPECT_EQ(l.scaleLeft, -800) << i;
        // Every line belongs to document 1, so the first of the two endings came before any line
        // was printed.
        EXPECT_EQ(l.document, 1) << i;
    }
}

TEST(DayPrintout, FromTheFilesARowMarkedCompleteKeepsItsWeight) {
    TempProgramFolder tf;
    writeDay(tf.path());
    // Only the time switch is on, so the rows looked up below have no category and no alarm mark.
    // "caf\xE9" holds the é as a single byte, and a later check expects it as a Unicode character.
    const DayPrintout day = MakeDayPrintout(tf.path(), kWednesday, {false, false, true},
                                            "ALL ITEMS", {"a", "", "", "", "", "caf\xE9"}, "");
    EXPECT_EQ(day.caption, "Wednesday, September 30, 1998");
    RecordingServices rec;
    PrintDay(day, "09-29-1998");
    const auto& lines = rec.printer.lines;
    // Gives a pointer into the recorder's lines, or null when no line has exactly this text. The
    // pointers stay good because nothing more is printed after PrintDay.
    auto find = [&](const QString& t) {
        for (const auto& l : lines)
            if (l.text == t) return &l;
        // The cast gives this return the same type as &l, which a lambda without a declared return
        // type requires.
        return static_cast<const RecordingPrinter::Line*>(nullptr);
    };
    const auto* done = find(QStringLiteral("3:15    Post letters"));
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->bold); // dated rows are never bold, complete or not
    // Asserted first because the next line looks through the pointer.
    ASSERT_TRUE(find(QStringLiteral("7:00 AM Every DAY    Stretch")));
    EXPECT_TRUE(find(QStringLiteral("7:00 AM Every DAY    Stretch"))->bold);
    EXPECT_TRUE(find(QStringLiteral("3:00 PM"))->bold);
    EXPECT_TRUE(find(QStringLiteral("Today's Events"))->bold);
    // Four rules: after the recurring section and after each of three hours.
    int rules = 0;
    for (const auto& l : lines)
        rules += l.text == QString(175, QLatin1Char(' ')) && l.underline;
    EXPECT_EQ(rules, 4);
    // The six To-Do lines print although the panel may be hidden; the note is one empty line.
    int toDo = 0;
    // Four of the six entries are empty, so the count also shows that empty ones are not skipped.
    for (const auto& l : lines)
        toDo += l.text.startsWith(QStringLiteral("___ "));
    EXPECT_EQ(toDo, 6);
    EXPECT_TRUE(find(QStringLiteral("___ caf\u00e9"))); // record text is Windows-1252
    EXPECT_EQ(lines.back().text, QString());
}

TEST(DayPrintout, WithoutAPrinterNothingHappens) {
    RecordingServices rec;
    // Must come after the recorder is made, as that one installs its own printer. Only the service
    // pointer is cleared; rec.printer still exists and can be asked for its lines.
    services().printer = nullptr;
    DayPrintout day;
    day.caption = "x";
    PrintDay(day, "09-29-1998"); // neither a crash nor an end of the program
    EXPECT_TRUE(rec.printer.lines.empty());
}

TEST(DayPrintout, PrintsToAPdfThatReadsBack) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    TempProgramFolder tf;
    writeDay(tf.path());
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Holds the variable for the length of the test. The destructor unsets it even when an ASSERT
    // returns early, so later tests do not print into this folder.
    struct PdfFolder {
        explicit PdfFolder(const QString& p) { qputenv("KESTRELDAY_PRINT_PDF", p.toLocal8Bit()); }
        ~PdfFolder() { qunsetenv("KESTRELDAY_PRINT_PDF"); }
    } pdfFolder(out.path());
    {
        // The inner block ends the recorder and the printer while the variable and the temporary
        // folder are still there.
        RecordingServices rec;
        QtPrinter printer;
        // Only the printer is replaced by the real one; the recorder stays in place for the other
        // services.
        services().printer = &printer;
        PrintDay(MakeDayPrintout(tf.path(), kWednesday, {true, true, true}, "ALL ITEMS",
                                 {"Buy milk", "", "", "", "", ""}, "Bring the\r\nreport"),
                 "09-29-1998");
        ASSERT_FALSE(printer.lastPdfPath().isEmpty());
        ASSERT_TRUE(QFile::exists(printer.lastPdfPath()));
        QProcess p;
        // "-layout" keeps the text placed as on the page, and the final "-" sends it to standard
        // output.
        p.start(pdftotext, {QStringLiteral("-layout"), printer.lastPdfPath(), QStringLiteral("-")});
        // Also false when the program could not be started, or needs longer than 30 seconds.
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // A row is looked up in pieces, "(Meeting)" apart from "Budget review [Alarm On]", because
        // pdftotext decides how many spaces stand between them.
        for (const char* want : {"Wednesday, September 30, 1998", "Schedule", "Recurring Items",
                                 "(Meeting)", "Budget review [Alarm On]", "3:00 PM", "To Do List",
                                 "___ Buy milk", "Notes", "Bring the", "report"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(want))) << want << "\n"
                                                                  << text.toStdString();
        // The note's two lines must keep their order on the page; their exact distance is left
        // open.
        EXPECT_LT(text.indexOf(QStringLiteral("Bring the")),
                  text.indexOf(QStringLiteral("report")));
    }
}
