/*
 * Runs the program's start-up in a test folder and checks what it leaves behind: shared values,
 * windows, timers, messages and files. Settings files are written first because start-up reads
 * them, then RunStartup is called with a real tool bar window while the other windows are fakes
 * that record being made and shown. Most tests do this through ProgramRun, which clears its
 * windows when it goes out of scope, so one test can make several runs in the same folder. Later
 * tests feed it damaged files, pipes and links, and a start at login.
 */
#include "fake_windows.h"
#include "platform/launch.h"
#include "shell/option_bar.h"
#include "shell/shell_test_support.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "store/fields.h"
#include "store/global_config.h"
#include "store/schedule_store.h"
#include "store/storage.h"
#include "support/gui_fixture.h"
#include "support/syscall_faults.h"
#include "widgets/window_names.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// The tool bar's settings with "Show Toolbar upon startup" off.
std::string hiddenToolbarSettings() {
    // The settings are 19 two-byte values, 38 bytes in all, zero unless set below.
    std::string s(19 * 2, '\0');
    const std::int16_t v[] = {600, 900, 690, 4455, 0, 0, 1};
    // Fills values 12 to 18, at offsets 24 to 36, so the last one ends exactly at the end of the
    // string. Value 16, at offset 32, is the start-up switch for the tool bar; it is 0 here and
    // the login test sets it to 1.
    for (int i = 0; i < 7; ++i)
        putLe16(s, (12 + i) * 2, v[i]);
    return s;
}

// Writes a whole encoded record, because a shorter file is not used and its value would have no
// effect.
void writeStartupScreen(const fs::path& folder, std::int16_t value) {
    GlobalConfig g;
    g.StartupScreen = value;
    writeFile(folder / "config" / "gcon.vqc", g.encode());
}

// One program run in the test's folder: fake windows, the real tool bar window.
struct ProgramRun {
    // The window factories must be in place before RunStartup, which may open a window at once.
    // The tool bar is made first because start-up takes it as an argument.
    explicit ProgramRun(const fs::path& folder) : fakes(shell) {
        shell.windows().registerSingle(win::OptionBar, [this] { return new frmOptionBar(shell); });
        bar = shell.windows().instanceAs<frmOptionBar>(win::OptionBar);
        RunStartup(shell, *bar, folder);
    }
    // The destructor body runs before the members are destroyed, so the windows are cleared while
    // the shell and the fakes still exist.
    ~ProgramRun() { shell.windows().clear(); }
    // Declared before the fakes, which are built from it; members are initialised in this order
    // and destroyed in reverse.
    Shell shell;
    FakeWindows fakes;
    frmOptionBar* bar = nullptr;
};

class Startup : public GuiTest {};

TEST_F(Startup, LeavesTheSharedValuesAndTheChosenWindow) {
    clock().set({{2027, 3, 5}, 10, 30, 0});
    state() = AppState{}; // a fresh run starts with every value empty
    for (const char* f : {"dschEVERYDAY.vqd", "dsch032027.vqd", "addr.vqd", "dtask032027.vqd"})
        writeFile(folder() / "data" / f, std::string(392, 'x'));
    // A hidden file and a subfolder with a schedule file in it; neither may turn up in the
    // snapshot.
    writeFile(folder() / "data" / ".lock", "");
    fs::create_directories(folder() / "data" / "older");
    writeFile(folder() / "data" / "older" / "dsch011999.vqd", "");
    writeFile(folder() / "config" / "tbar.vqc", hiddenToolbarSettings());
    writeStartupScreen(folder(), 1);

    ProgramRun r(folder());
    const AppState& st = r.shell.state();

    // The names come sorted by character code, in which digits precede capitals: "dsch032027.vqd"
    // stands before "dschEVERYDAY.vqd".
    const std::vector<std::string> snapshot{"addr.vqd", "dsch032027.vqd", "dschEVERYDAY.vqd",
                                            "dtask032027.vqd"};
    EXPECT_EQ(st.ProgramFolder, folder());
    EXPECT_EQ(st.LocalHelpPage, folder() / "vqhelp" / "index.html");
    EXPECT_EQ(LocalHelpPage().toStdString(), (folder() / "vqhelp" / "index.html").string());
    EXPECT_EQ(st.AlarmListPath, folder() / "data" / "today.vqd");
    EXPECT_EQ(st.DataFileSnapshot, snapshot);
    // The clock's 5 March 2027 becomes month-day-year here, and its month and year give the file
    // name "dsch032027.vqd" below.
    EXPECT_EQ(st.SelectedDate, "03-05-2027");
    EXPECT_EQ(st.CurrentMonthFile, folder() / "data" / "dsch032027.vqd");
    EXPECT_EQ(r.fakes.made(win::Schedule), 1);
    EXPECT_TRUE(r.fakes.shown(win::Schedule));
    // Counts the fakes only; the tool bar is a real window and is not included.
    EXPECT_EQ(r.fakes.madeInAll(), 1);
    EXPECT_FALSE(r.bar->isVisible());
    ASSERT_TRUE(r.shell.splash());
    EXPECT_TRUE(r.shell.splash()->isVisible());
    // Both timers belong to the tool bar window and must run even though it stays hidden, or no
    // alarm would ring.
    EXPECT_TRUE(r.bar->splashTimer()->isActive());
    EXPECT_TRUE(r.bar->alarmTimer()->isActive());

    // A file placed in \data afterwards is not in the snapshot.
    writeFile(folder() / "data" / "dsch042027.vqd", std::string(392, 'y'));
    processEvents();
    EXPECT_EQ(r.shell.state().DataFileSnapshot, snapshot);
}

TEST_F(Startup, RunsItsStepsInOrder) {
    clock().set({{2027, 3, 5}, 10, 30, 0});
    state() = AppState{};
    writeFile(folder() / "data" / "dsch032027.vqd", std::string(392, 'x'));
    writeFile(folder() / "config" / "tbar.vqc", hiddenToolbarSettings());
    writeStartupScreen(folder(), 1);

    // A copy of the state at the moment the schedule window is made. It has to be a copy, since
    // the shell is gone by the time it is checked.
    std::optional<AppState> seen;
    bool splashUp = false, barHidden = false;
    // The callback is created before the tool bar exists, so it reaches the shell and the bar
    // through these pointers, which are set before RunStartup can call it.
    Shell* shellSeen = nullptr;
    frmOptionBar* barSeen = nullptr;
    {
        Shell shell;
        // Being called in the middle of start-up, the callback sees which steps are already done;
        // checking after RunStartup would show only the end result.
        FakeWindows fakes(shell, [&](const QString& name) {
            if (name != win::Schedule) return;
            seen = shellSeen->state();
            splashUp = shellSeen->splash() && shellSeen->splash()->isVisible();
            barHidden = !barSeen->isVisible();
        });
        shell.windows().registerSingle(win::OptionBar,
                                       [&shell] { return new frmOptionBar(shell); });
        shellSeen = &shell;
        barSeen = shell.windows().instanceAs<frmOptionBar>(win::OptionBar);
        RunStartup(shell, *barSeen, folder());
        // Clears the windows while the fakes and the variables their callback uses are still
        // alive.
        shell.windows().clear();
    }
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(splashUp);
    EXPECT_TRUE(barHidden);
    EXPECT_EQ(seen->ProgramFolder, folder());
    EXPECT_EQ(seen->AlarmListPath, folder() / "data" / "today.vqd");
    EXPECT_EQ(seen->SelectedDate, "03-05-2027");
    // The alarm list was built before: it names today's month file.
    EXPECT_EQ(seen->CurrentMonthFile, folder() / "data" / "dsch032027.vqd");
    // The snapshot was taken before the alarm list could write today.vqd.
    EXPECT_EQ(seen->DataFileSnapshot, std::vector<std::string>{"dsch032027.vqd"});
}

TEST_F(Startup, TheStartupScreenValueNamesTheWindow) {
    writeFile(folder() / "config" / "tbar.vqc", hiddenToolbarSettings());
    struct Case {
        std::int16_t value;
        QString opens; // empty: none
    };
    // Values 1 to 3 open a window and the others none. 257 is 0x0101, so reading only its low byte
    // would give 1 and wrongly open the schedule; -1 and 32767 cover a negative value and the
    // largest one.
    const Case cases[] = {
        {1, win::Schedule}, {2, win::Calendar}, {3, win::Contacts}, {0, {}}, {4, {}},
        {-1, {}},           {257, {}},          {32767, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The file is rewritten before each run, as the value is read during start-up.
        writeStartupScreen(folder(), c.value);
        ProgramRun r(folder());
        if (c.opens.isEmpty()) {
            EXPECT_EQ(r.fakes.madeInAll(), 0);
        } else {
            EXPECT_EQ(r.fakes.madeInAll(), 1);
            EXPECT_TRUE(r.fakes.shown(c.opens));
        }
        // Whatever opens, the schedule's date is today.
        EXPECT_EQ(r.shell.state().SelectedDate, DateKey(clock().today()));
    }
}

TEST_F(Startup, AMissingOrShortGlobalSettingsFileOpensNothing) {
    writeFile(folder() / "config" / "tbar.vqc", hiddenToolbarSettings());
    const fs::path gcon = folder() / "config" / "gcon.vqc";
    {
        ProgramRun r(folder());
        EXPECT_EQ(r.fakes.madeInAll(), 0);
    }
    // Opened for random access, so it now exists, empty.
    ASSERT_TRUE(fs::exists(gcon));
    EXPECT_EQ(fs::file_size(gcon), 0u);

    // Shorter than its record: the value at offset 2 says "calendar", but the
    // record is not whole.
    std::string part = GlobalConfig{0, 2, ""}.encode().substr(0, 103);
    writeFile(gcon, part);
    {
        ProgramRun r(folder());
        EXPECT_EQ(r.fakes.madeInAll(), 0);
    }
    // The length is given because the text contains a zero byte; without it the string would end
    // after the first character. The file then stops in the middle of the value at offset 2.
    writeFile(gcon, std::string("\x01\x00\x02", 3));
    {
        ProgramRun r(folder());
        EXPECT_EQ(r.fakes.madeInAll(), 0);
    }
    EXPECT_EQ(readFile(gcon), std::string("\x01\x00\x02", 3)); // left as it was
}

TEST_F(Startup, UndoesAKilledWriteAndTellsOnceOfFilesItCouldNotUse) {
    writeFile(folder() / "config" / "tbar.vqc", hiddenToolbarSettings());
    const fs::path month = MonthFilePath(folder(), "12-21-2026");
    ScheduleItem it;
    it.DateTag = "12-21-2026";
    it.Time = "9:00:00 AM";
    it.Description = "whole";
    // Eleven records of 392 bytes, the size the other tests use, put the last one at offsets 3920
    // to 4311, across the page boundary at 4096.
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(AppendItem(month, it));
    const std::string before = readFile(month);
    // A run killed half-way through rewriting record 11, across a page.
    const pid_t pid = fork();
    // The child works on the same files but has its own memory, so the fault set there does not
    // touch the test. It leaves by _exit, which skips the fixture's clean-up and so keeps the
    // folder for the parent.
    if (pid == 0) {
        SyscallFault dying(14, SyscallFault::Mode::Kill);
        ScheduleItem changed = it;
        changed.Description = std::string(200, 'k');
        (void)WriteItem(month, 11, changed);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Status 77 marks the simulated kill. If the write had completed, the child would have ended
    // with 0 and there would be nothing to undo.
    ASSERT_EQ(WEXITSTATUS(status), 77) << "the kill must come inside the write";
    // The file must really be changed at this point, or the comparison after start-up would pass
    // without any repair.
    ASSERT_NE(readFile(month), before);
    writeFile(folder() / "config" / "gcon.vqc", std::string(103, '\0'));
    writeFile(folder() / "data" / "temp.vqd", "random bytes of no item");
    {
        ProgramRun r(folder());
        EXPECT_EQ(readFile(month), before);
        // Two unusable files, one message: the texts for both are looked up in the same box.
        ASSERT_EQ(rec.messages.shown.size(), 1u) << rec.messages.texts().join("|").toStdString();
        const QString told = rec.messages.shown[0].text;
        EXPECT_TRUE(told.contains("temp.vqd: held an item with no valid date; kept aside as "
                                  "temp-kept.vqd."))
            << told.toStdString();
        EXPECT_TRUE(told.contains("gcon.vqc: ends in a partial record; defaults used."))
            << told.toStdString();
    }
    EXPECT_EQ(readFile(folder() / "data" / "temp-kept.vqd"), "random bytes of no item");
    {
        ProgramRun again(folder());
        // The recorder keeps the messages of both runs, so a count still at 1 means that the
        // second run showed none.
        EXPECT_EQ(rec.messages.shown.size(), 1u) << "told once per run";
    }
}

TEST_F(Startup, AFolderOfPipesAndLinksNeitherHoldsItNorIsWrittenThrough) {
    writeFile(folder() / "config" / "tbar.vqc", hiddenToolbarSettings());
    // The target lies beside the program folder and takes its name from it, so tests in other
    // folders do not share it.
    const fs::path outside = folder().parent_path() / (folder().filename().string() + ".outside");
    // Two records' worth of a known letter, so that even a small write through the link would
    // show.
    writeFile(outside, std::string(392 * 2, 'o'));
    // A pipe as the settings' journal and as today's month file (an open or a
    // read of either would wait for ever), the recurring file a link out.
    ASSERT_EQ(::mkfifo((folder() / "config" / kJournalName).c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(MonthFilePath(folder(), Shell::TodayKey()).c_str(), 0644), 0);
    // A link cannot be created over an existing name, so the file that may be there is removed
    // first.
    fs::remove(RecurringFilePath(folder()));
    fs::create_symlink(outside, RecurringFilePath(folder()));
    {
        // Getting past this line is a check in itself: a blocking open or read of either pipe
        // would never return.
        ProgramRun r(folder());
        const QString told = rec.messages.texts().join("|");
        EXPECT_TRUE(told.contains(QString::fromStdString(kJournalName))) << told.toStdString();
        EXPECT_TRUE(told.contains("a link, a folder or other non-file")) << told.toStdString();
    }
    EXPECT_EQ(readFile(outside), std::string(392 * 2, 'o'));
    // The link must also still be a link, which rules out its having been replaced by a regular
    // file.
    EXPECT_TRUE(fs::is_symlink(RecurringFilePath(folder())));
    // This file is outside the program folder, so the test removes it itself.
    fs::remove(outside);
}

TEST_F(Startup, WorksInTheFolderItIsGivenNotWhereTheProgramIs) {
    writeFile(folder() / "config" / "tbar.vqc", hiddenToolbarSettings());
    writeStartupScreen(folder(), 0);
    writeFile(folder() / "vqhelp" / "index.html", "<html></html>");
    ProgramRun r(folder());
    // The current folder changes later; the help page stays the one of start-up.
    fs::current_path(folder() / "data");
    // The launch is recorded instead of opening a browser, so the address can be compared.
    OpenLocalHelp(nullptr);
    ASSERT_EQ(rec.launch.opened.size(), 1u);
    EXPECT_EQ(rec.launch.opened[0].toLocalFile().toStdString(),
              (folder() / "vqhelp" / "index.html").string());
}

// Started at login by the autostart entry, with "Show Toolbar upon startup" on.
TEST_F(Startup, AtLoginNoSplashAndTheBarStaysInTheTrayWhereThereIsOne) {
    std::string shown = hiddenToolbarSettings();
    // Turns on value 16, at offset 32, so that a hidden bar below can only come from the start at
    // login and not from the setting.
    putLe16(shown, (12 + 4) * 2, 1);
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "tray" : "no tray");
        writeFile(folder() / "config" / "tbar.vqc", shown);
        // Declared before the shell, so the override outlasts it and is undone at the end of each
        // pass.
        TrayAvailability has(tray);
        Shell shell;
        FakeWindows fakes(shell);
        shell.windows().registerSingle(win::OptionBar, [&] { return new frmOptionBar(shell); });
        auto* bar = shell.windows().instanceAs<frmOptionBar>(win::OptionBar);
        // Written out here because ProgramRun does not pass the login argument.
        RunStartup(shell, *bar, folder(), /*atLogin=*/true);
        EXPECT_FALSE(shell.splash());
        // With a tray the bar stays hidden; without one it must be shown, as there would be no
        // icon to reach it by.
        EXPECT_EQ(bar->isVisible(), !tray);
        EXPECT_TRUE(bar->showOnStartup()) << "the setting itself is kept";
        EXPECT_TRUE(bar->alarmTimer()->isActive());
        shell.windows().clear();
    }
}

} // namespace
} // namespace kd::test
