// Not a test: stores something to find in every area (schedule items, a
// To-Do list, a note, contacts, Deskslips), opens a search window on "All
// Areas", searches, and saves screenshots into the folder given, for a
// person to look at. Run it under xvfb-run from a program folder (a copy of
// the built template); its data files are replaced.
#include "platform/services.h"
#include "platform/window_services.h"
#include "search/frm_search.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "store/contact_store.h"
#include "store/deskslip_store.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "widgets/window_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include <filesystem>

using namespace kd;

namespace {

// Fills the program folder with sample records, drives a real search window over them and grabs
// the screen at three points. The records go in through the stores' own append and save functions,
// before the shell exists, so the window searches files on disk. After that the window is driven
// through its own widgets, and each grab first lets pending events run so that the picture shows
// the finished state.
void settle() {
    // Handling one event can post others, such as a layout that asks for a repaint, so a single
    // pass may not be enough.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

void shoot(const QString& path) {
    settle();
    // Window id 0 grabs the whole screen, which is what brings the combo box's popup, a top-level
    // window of its own, into the last picture.
    QApplication::primaryScreen()->grabWindow(0).save(path);
}

ScheduleItem item(const char* tag, const char* time, const char* text, const char* category) {
    ScheduleItem it;
    it.DateTag = tag;
    it.Time = time;
    it.Description = text;
    it.SoundFile = "NONE";
    it.Category = category;
    // With the alarm mode "NONE" an item gets no time in the alarm slots, so the sample data rings
    // nothing.
    it.Complete = "0";
    it.AlarmMode = "NONE";
    return it;
}

ContactRecord contact(const char* first, const char* last, const char* city, const char* notes) {
    ContactRecord c;
    c[ContactRecord::FirstName] = first;
    c[ContactRecord::LastName] = last;
    c[ContactRecord::City] = city;
    c[ContactRecord::BookName] = "Main";
    c[ContactRecord::Notes] = notes;
    return c;
}

void storeData(const std::filesystem::path& folder) {
    // Runs before any record is stored, because the calls below append: leftovers would show up as
    // extra results.
    for (const auto& e : std::filesystem::directory_iterator(folder / "data"))
        std::filesystem::remove(e.path());
    const auto dec = MonthFilePath(folder, "12-01-2026");
    kd::MustSucceed(AppendItem(
        dec, item("12-02-2026", "10:30:00 AM", "Lunch with Maria Garcia", "Lunch/Dinner Date")));
    kd::MustSucceed(AppendItem(
        dec, item("12-14-2026", "2:00:00 PM", "Project review with Maria\r\nRoom 214", "Meeting")));
    kd::MustSucceed(AppendItem(dec, item("12-21-2026", "9:00:00 AM", "Dentist", "Appointment")));
    // A recurring item carries a weekday tag instead of a date and goes into a file of its own,
    // not the month's.
    kd::MustSucceed(AppendItem(
        RecurringFilePath(folder),
        item("EVERYFRI", "4:00:00 PM", "Call Maria about the weekend", "Personal Item")));
    DayTasks t;
    t.entries = {
        "Send Maria the slides", "Buy stamps", "Book table for Maria's birthday", "", "", ""};
    kd::MustSucceed(SaveDayTasks(folder, "12-18-2026", t));
    kd::MustSucceed(
        SaveDayNote(folder, "12-14-2026", "Maria suggested the blue folder\r\nfor the review."));
    const ContactStore book(ContactFilePathIn(folder), folder);
    kd::MustSucceed(
        book.AppendContact(contact("Maria", "Garcia", "Springfield", "Met at the book club.")));
    kd::MustSucceed(
        book.AppendContact(contact("Tom", "Baker", "Riverton", "Maria's brother-in-law")));
    // Here "maria" occurs only as the start of a longer surname, while Tom Baker above has it only
    // in his notes.
    kd::MustSucceed(book.AppendContact(contact("Anna", "Mariani", "Lakeside", "")));
    for (const char* text :
         {"Maria: call back after 5\r\nabout the tickets", "Groceries\r\nmilk, eggs, bread"}) {
        DeskslipRecord r;
        r.colour = 5;
        r.width = 4125;
        r.height = 2880;
        r.text = text;
        kd::MustSucceed(AppendDeskslip(folder, r));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installQtServices();
    InstallSystemClock();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const auto folder = std::filesystem::current_path();
    storeData(folder);

    Shell shell;
    shell.state().ProgramFolder = folder;
    RegisterWindows(shell);
    shell.OpenSearch(1);
    settle();
    frmSearch* w = nullptr;
    for (QWidget* x : shell.windows().openPerRequest())
        if (auto* s = qobject_cast<frmSearch*>(x)) w = s;
    // Without a search window the run ends with exit code 1 before any picture is saved.
    if (!w) return 1;
    w->move(40, 40);
    // Multiplying before dividing keeps the fraction in whole numbers: 401 wide gives 1203 / 2 =
    // 601, whereas 3 / 2 alone would be 1.
    w->resize(w->width() * 3 / 2, w->height() * 5 / 4);
    w->textBox()->setText(QStringLiteral("maria"));
    w->findNow()->click();
    shoot(out + "/search_all_areas.png");

    // Emits the header's signal directly, as a click on the second column would; sections count
    // from 0.
    w->list()->header()->sectionClicked(1);
    shoot(out + "/search_by_description.png");

    w->areaBox()->showPopup();
    shoot(out + "/search_areas.png");
    w->areaBox()->hidePopup();
    return 0;
}
