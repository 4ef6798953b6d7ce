// The first open of two windows on the offscreen platform, each against a
// plain Qt window showing the same rows (the floor: the window's file read
// whole, its rows put into a QTableWidget, shown and painted once):
// - the day view (frmToDo) on a busy day of 80 items;
// - the contact book (frmAddressBook) on 5,000 contacts.
// Goal: 2x. Then the day view opened and closed 300 times, the resident
// memory after the last cycle against after the tenth (goal 1.1x: bounded by
// the caches the program sizes, not growing with the cycles).
#include "floors.h"
#include "generator.h"

#include "contacts/frm_address_book.h"
#include "platform/window_services.h"
#include "schedule/frm_todo.h"
#include "shell/shell.h"
#include "store/contact_record.h"
#include "store/contact_store.h"
#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/storage.h"
#include "support/recording.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QHeaderView>
#include <QPixmapCache>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kd;

constexpr int kRepetitions = 31;
// 80 items at six an hour from 7 AM stay within one day: the last starts at 8:10 PM.
constexpr int kBusyDayItems = 80;
// Tags the items, picks the month file and becomes the shell's selected date. The three have to
// agree for the day view to open on the rows written here.
constexpr const char* kBusyDay = "12-21-2026";
constexpr int kCycles = 300;

// A data folder on disk for one benchmark, copied from the template and removed with the object.
// It has to outlive the Program and windows that read from it.
struct Folder {
    fs::path root;
    explicit Folder(int contacts) {
        std::string tmpl = (fs::temp_directory_path() / "kd-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer. The folder it makes is removed again below, and the copy creates it
        // anew under that name.
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        fs::remove(root);
        fs::copy(KD_TEMPLATE_DIR, root, fs::copy_options::recursive);
        bench::FolderShape shape;
        // With the other kinds at zero, contacts are the only entries asked of the generator; a
        // count of 0 skips the generator altogether.
        shape.years = 0;
        shape.recurringItems = 0;
        shape.deskslips = 0;
        shape.contacts = contacts;
        if (contacts && !bench::MakeBenchFolder(root, shape)) std::abort();
        std::string day;
        for (int i = 0; i < kBusyDayItems; ++i) {
            ScheduleItem it;
            it.DateTag = kBusyDay;
            // Six items an hour, ten minutes apart. Item 0 gives 7:00:00 AM, item 30 gives
            // 12:00:00 PM, and item 79 has hour 7 + 13 = 20 and minute 10, so 8:10:00 PM.
            const int hour = 7 + i / 6, minute = (i % 6) * 10;
            it.Time = std::to_string(hour > 12 ? hour - 12 : hour) + ":" +
                      (minute < 10 ? "0" : "") + std::to_string(minute) + ":00 " +
                      (hour >= 12 ? "PM" : "AM");
            it.Description = "Busy day entry " + std::to_string(i + 1) + " with a longer text";
            it.Category = "Meeting";
            it.Complete = "0";
            it.AlarmMode = "NONE";
            it.SoundFile = "NONE";
            day += it.encode();
        }
        // Done after the generator, so the month file holds these items whatever was there before.
        if (!storage().replace(dayFile(), day, root / "data" / "tempxxx1")) std::abort();
    }
    ~Folder() {
        // The error code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path dayFile() const { return MonthFilePath(root, kBusyDay); }
};

// Shown, and painted once.
void ShowPainted(QWidget* w) {
    w->show();
    QCoreApplication::processEvents();
    // repaint() paints before it returns, so the painting falls inside the caller's timed span.
    w->repaint();
}

// The floor: the file read whole, its rows (3 columns) into a plain table.
void PlainTable(const fs::path& file, std::size_t recordSize,
                const std::function<QStringList(std::string_view)>& row) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto* window = new QWidget;
    auto* table = new QTableWidget(window);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(table);
    // Whole records only: a partial one at the end is dropped by the division, which keeps every
    // substr below in range.
    const int rows = static_cast<int>(bytes.size() / recordSize);
    table->setColumnCount(3);
    // The rows and columns must exist before setItem can place a cell in them.
    table->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const QStringList cells = row(std::string_view(bytes).substr(r * recordSize, recordSize));
        for (int c = 0; c < 3 && c < cells.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    window->resize(640, 480);
    ShowPainted(window);
    // Takes the table, its items and the layout along, as the window owns them. The window cases
    // delete theirs inside the timed span too.
    delete window;
}

QStringList DayRow(std::string_view rec) {
    const ScheduleItem it = ScheduleItem::decode(rec);
    return {QString::fromStdString(it.Time), QString::fromStdString(it.Description),
            QString::fromStdString(it.Category)};
}

QStringList ContactRow(std::string_view rec) {
    const ContactRecord c = ContactRecord::decode(rec);
    return {QString::fromStdString(c.trimmed(ContactRecord::LastName)),
            QString::fromStdString(c.trimmed(ContactRecord::FirstName)),
            QString::fromStdString(c.trimmed(ContactRecord::HomePhone))};
}

// The windows receive only the shell, so the folder and date must be in its state before one is
// built. rec is declared first and therefore outlives the shell.
struct Program {
    RecordingServices rec;
    Shell shell;
    explicit Program(const fs::path& folder) {
        shell.state().ProgramFolder = folder;
        shell.state().SelectedDate = kBusyDay;
    }
};

template <class Window>
void RunWindowCase(benchmark::State& state, const Folder& f, const fs::path& file,
                   std::size_t recordSize, QStringList (*row)(std::string_view),
                   const std::string& what, const std::string& floor) {
    Program p(f.root);
    bench::Stopwatch caseTime, floorTime;
    // Floor and case alternate within each iteration, so a slow spell of the machine tends to
    // weigh on both.
    for (auto _ : state) {
        floorTime.start();
        PlainTable(file, recordSize, row);
        floorTime.stop();
        caseTime.start();
        auto* w = new Window(p.shell);
        ShowPainted(w);
        delete w;
        caseTime.stop();
    }
    bench::Report(state, what, floor, caseTime, floorTime, 2.0);
}

void BM_DayViewFirstOpen(benchmark::State& state) {
    const Folder f(0);
    RunWindowCase<frmToDo>(state, f, f.dayFile(), ScheduleItem::kSize, DayRow,
                           "day view first open, 80 items", "plain Qt table of the same 80 rows");
}
BENCHMARK(BM_DayViewFirstOpen)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);

void BM_ContactBookFirstOpen(benchmark::State& state) {
    const Folder f(5000);
    RunWindowCase<frmAddressBook>(state, f, ContactFilePathIn(f.root), ContactRecord::kSize,
                                  ContactRow, "contact book first open, 5,000 contacts",
                                  "plain Qt table of the same 5,000 rows");
}
BENCHMARK(BM_ContactBookFirstOpen)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);

// Reads a line such as "VmRSS:   51200 kB": the label is 6 characters, strtol skips the blanks and
// stops at the unit, giving 51200. Without such a line the result is 0.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void BM_OpenCloseCycles(benchmark::State& state) {
    const Folder f(0);
    Program p(f.root);
    bench::Stopwatch after10, afterAll;
    for (auto _ : state) {
        for (int i = 1; i <= kCycles; ++i) {
            auto* w = new frmToDo(p.shell);
            ShowPainted(w);
            delete w;
            QCoreApplication::processEvents();
            // The tenth cycle is the baseline, so what the first openings load and keep doesn't
            // count as growth.
            if (i == 10) after10.add(ResidentKiB() * 1e3);
        }
        afterAll.add(ResidentKiB() * 1e3);
    }
    bench::Report(state, "RSS after 300 day view cycles (KiB)", "after 10 cycles (KiB)", afterAll,
                  after10, 1.1);
}
// One iteration already holds all 300 cycles; a second would take its baseline from a process that
// had run them before.
BENCHMARK(BM_OpenCloseCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallSystemClock();
    // As the program sets it.
    QPixmapCache::setCacheLimit(pictures::kCacheKiB);
    return bench::RunAndSummarise(argc, argv);
}
