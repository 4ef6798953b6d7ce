// Renders the start-up previews of the global tools into a program folder's
// \vqhelp: gsch.gif, gcal.gif and gcon.gif, pictures of the program's own
// "Schedule & Tasks", calendar and contact book windows, shown on a fixed day
// with a few sample items in a scratch copy of the folder.
#include "gif_writer.h"

#include "platform/tray_icon.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "store/contact_store.h"
#include "store/dates.h"
#include "store/schedule_store.h"
#include "support/fake_clock.h"
#include "support/recording.h"
#include "widgets/window_names.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace kd;

namespace {

// Both the sound and the alarm mode are "NONE" and the item is not complete, so it is a plain
// entry on the page. Fields not set here keep the defaults of ScheduleItem.
ScheduleItem item(const std::string& tag, const std::string& time, const std::string& text,
                  const std::string& category) {
    ScheduleItem it;
    it.DateTag = tag;
    it.Time = time;
    it.Description = text;
    it.SoundFile = "NONE";
    it.Category = category;
    it.Complete = "0";
    it.AlarmMode = "NONE";
    return it;
}

// The four dated items go into the month file that the key of `day` selects. The daily one goes
// into the recurring file, with EVERYDAY in place of a date key. `day` has to be the day the clock
// is fixed on, or the schedule opened for today would not show the dated items.
void sampleData(const fs::path& folder, const Date& day) {
    const std::string key = DateKey(day);
    const fs::path month = MonthFilePath(folder, key);
    kd::MustSucceed(AppendItem(month, item(key, "12:00:00 AM", "Anna's birthday", "Birthday")));
    kd::MustSucceed(AppendItem(month, item(key, "9:00:00 AM", "Team meeting, room 4", "Meeting")));
    kd::MustSucceed(
        AppendItem(month, item(key, "12:00:00 PM", "Lunch with Sam", "Lunch/Dinner Date")));
    kd::MustSucceed(AppendItem(month, item(key, "3:00:00 PM", "Dentist", "Appointment")));
    kd::MustSucceed(AppendItem(RecurringFilePath(folder),
                               item("EVERYDAY", "8:00:00 AM", "Water the plants", "To-Do Item")));
    const ContactStore contacts(ContactFilePathIn(folder), folder);
    const char* const people[][5] = {
        {"Anna", "Berg", "12 Mill Lane", "Oxford", "01865 240 117"},
        {"Sam", "Carter", "4 Harbour Road", "Bristol", "0117 496 0852"},
        {"Ruth", "Delaney", "27 Elm Street", "York", "01904 611 209"},
        {"Tom", "Ellis", "9 Station Hill", "Bath", "01225 338 540"},
    };
    for (const auto& p : people) {
        ContactRecord c;
        c.fields[ContactRecord::FirstName] = p[0];
        c.fields[ContactRecord::LastName] = p[1];
        c.fields[ContactRecord::Address] = p[2];
        c.fields[ContactRecord::City] = p[3];
        c.fields[ContactRecord::HomePhone] = p[4];
        c.fields[ContactRecord::BookName] = "Main";
        kd::MustSucceed(contacts.AppendContact(c));
    }
}

// A window that does not exist yet in this build: its frame and caption.
QImage standIn(const QString& caption) {
    QImage img(600, 430, QImage::Format_RGB32);
    img.fill(QColor(236, 236, 236));
    QPainter p(&img);
    p.fillRect(0, 0, img.width(), 28, QColor(0, 0, 128));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(10, 0, img.width() - 20, 28), Qt::AlignVCenter, caption);
    p.setPen(QColor(120, 120, 120));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the size is
    // cut by one: 599 x 429 puts the right and bottom edges on the last pixels of the 600 x 430
    // image.
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

QImage grab(Shell& shell, const QString& name, const QString& caption) {
    QWidget* w = shell.windows().knows(name) ? shell.windows().show(name) : nullptr;
    if (!w) return standIn(caption);
    // Showing a window queues layout and paint work, and handling that can queue more, so several
    // rounds run before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QImage img = w->grab().toImage();
    w->hide();
    return img;
}

bool writeGif(const fs::path& p, const QImage& window) {
    const QImage small = window.scaled(360, 270, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const std::string bytes = EncodeGif(small);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kd_make_previews <program folder>\n");
        return 2;
    }
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first.
    // It lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Made absolute before the current folder changes below; a relative argument would otherwise
    // point into the scratch folder.
    const fs::path target = fs::absolute(argv[1]);

    // A scratch copy of the folder, so sample items never reach the template.
    const fs::path work = fs::temp_directory_path() /
                          ("kd-previews-" + std::to_string(QCoreApplication::applicationPid()));
    // The process id keeps parallel runs apart. A folder left under the same id is removed,
    // because the copy below fails on files that already exist.
    fs::remove_all(work);
    fs::create_directories(work);
    // All three folders must exist in the program folder: this form of copy throws when its source
    // is missing.
    for (const char* sub : {"config", "stationery", "vqhelp"})
        fs::copy(target / sub, work / sub, fs::copy_options::recursive);
    fs::create_directories(work / "data");
    fs::create_directories(work / "backup");
    fs::current_path(work);

    const Date day{2026, 12, 21};
    FakeClock fixed({day, 10, 0, 0});
    // The clock is handed over as a pointer to a local, so it is reset before main returns. The
    // fixed time keeps the pictures independent of the build day.
    setClock(&fixed);
    sampleData(work, day);
    RecordingServices quiet; // no box or sound from a build step
    TrayIcon::overrideDesktopHasTray(false);

    int rc = 0;
    {
        // The inner block destroys the shell while the fixed clock and the scratch folder still
        // exist.
        Shell shell;
        RegisterWindows(shell);
        AppState& st = shell.state();
        st.ProgramFolder = work;
        st.LocalHelpPage = work / "vqhelp" / "index.html";
        st.AlarmListPath = work / "data" / "today.vqd";
        st.SelectedDate = DateKey(day);
        const struct {
            QString window, caption;
            const char* file;
        } previews[] = {
            {win::Schedule, QStringLiteral("Schedule & Tasks"), "gsch.gif"},
            {win::Calendar, QStringLiteral("Appointment Calendar"), "gcal.gif"},
            {win::Contacts, QStringLiteral("Contact Book"), "gcon.gif"},
        };
        for (const auto& p : previews) {
            if (p.window == win::Schedule) shell.OpenTodaysSchedule();
            // Only the finished pictures go to the real program folder. A failed one sets the exit
            // code to 1, and the remaining ones are still tried.
            if (!writeGif(target / "vqhelp" / p.file, grab(shell, p.window, p.caption))) {
                std::fprintf(stderr, "cannot write %s\n", p.file);
                rc = 1;
            }
        }
        shell.windows().clear();
    }
    setClock(nullptr);
    // The process leaves the scratch folder before deleting it, as some systems refuse to remove a
    // current folder.
    fs::current_path(target);
    fs::remove_all(work);
    return rc;
}
