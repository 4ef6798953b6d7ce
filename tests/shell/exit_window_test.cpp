// The exit window: its face, " Don't Exit", and " Exit Now " with the backup
// and the end of the program.
#include "shell/exit_window.h"
#include "shell/option_bar.h"
#include "shell/shell_test_support.h"
#include "shell/windows.h"
#include "store/fields.h"
#include "store/global_config.h"
#include "store/storage.h"
#include "support/faulty_storage.h"
#include "support/gui_fixture.h"
#include "support/passthrough_storage.h"
#include "widgets/window_names.h"

#include "platform/window_services.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <map>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Forwards to the file system and tells who reads a whole file.
class WatchedStorage final : public test::PassThroughStorage {
public:
    // `onRead` runs before the read is passed on, so the observer sees the window as it stands
    // just before that file's bytes are fetched.
    explicit WatchedStorage(std::function<void(const fs::path&)> onRead)
        : onRead_(std::move(onRead)) {}
    Status readAll(const fs::path& p, std::string& out) override {
        onRead_(p);
        return PassThroughStorage::readAll(p, out);
    }

private:
    std::function<void(const fs::path&)> onRead_;
};

// Every file under the program folder with its bytes.
std::map<std::string, std::string> everyFile(const fs::path& root) {
    // Keyed by the path relative to `root`, so comparing two maps shows a file added, removed or
    // changed. Folders are not entered, so a new empty one goes unnoticed.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = readFile(e.path());
    return out;
}

// Builds the option bar's settings as 19 little-endian 16-bit numbers, 38 bytes. The first twelve
// are 77, 154 and so on up to 924, all different, so that a lost or swapped one shows. Then `top`
// stands at byte 24, `left` at 26, 690 at 28, 4455 at 30 and `arrangement` at 36.
std::string tbarFile(std::int16_t top, std::int16_t left, std::int16_t arrangement) {
    std::string s;
    for (int i = 1; i <= 12; ++i)
        s += le16(static_cast<std::int16_t>(77 * i));
    for (std::int16_t v :
         std::initializer_list<std::int16_t>{top, left, 690, 4455, 1, 0, arrangement})
        s += le16(v);
    return s;
}

// Stands for the calendar: it writes its settings whenever it is closed.
class FakeCalendar final : public QWidget {
public:
    explicit FakeCalendar(fs::path settings) : settings_(std::move(settings)) {
        setObjectName(win::Calendar);
    }
    bool closedProperly = false;

protected:
    // Leaves two traces of a close, the flag and the overwritten settings file, so a test can tell
    // that the window was never closed.
    void closeEvent(QCloseEvent* e) override {
        closedProperly = true;
        writeFile(settings_, "calendar saved its preferences");
        QWidget::closeEvent(e);
    }

private:
    fs::path settings_;
};

class ExitWindowTest : public test::GuiTest {
protected:
    // The order matters: the windows are registered before the bar is fetched, and its settings
    // file is written before applyStoredSettings() reads it. Each data file is filled with a
    // letter of its own, so a copy under the wrong name would show. The older backup of addr.vqd
    // lets a test tell an overwritten backup from one left alone.
    ExitWindowTest() {
        RegisterWindows(shell());
        writeFile(folder() / "config" / "tbar.vqc", tbarFile(600, 900, 1));
        bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
        bar->applyStoredSettings();
        writeFile(folder() / "data" / "addr.vqd", std::string(1626, 'A'));
        writeFile(folder() / "data" / "dsch122026.vqd", std::string(392 * 2, 'S'));
        writeFile(folder() / "data" / "vqnotes.vqd", std::string(1030, 'N'));
        state().DataFileSnapshot = {"addr.vqd", "dsch122026.vqd", "vqnotes.vqd"};
        writeFile(folder() / "backup" / "addr.vqd", "an older backup");
    }
    // Starts from a fresh GlobalConfig on each call, so nothing stored earlier is carried over. It
    // has to run before openExit(), because the window takes its tick from these settings when it
    // opens.
    void setAutoBackup(int on) {
        GlobalConfig g;
        g.AutoBackup = static_cast<std::int16_t>(on);
        g.StartupScreen = 2;
        ASSERT_TRUE(WriteGlobalConfig(folder(), g));
    }
    // Goes through the shell's own question and then looks up the window that this made. Once the
    // window has been closed and events processed, another call gives a new one.
    frmExit* openExit() {
        shell().AskExit();
        return shell().windows().existingAs<frmExit>(win::Exit);
    }
    // A gtest ASSERT cannot be used in a function that returns a value, so a missing child is
    // recorded as a failure with its name.
    template <class T> T* child(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    fs::path backup(const char* name) const { return folder() / "backup" / name; }

    // Members are initialised before the constructor's body runs, so this is in place by the time
    // the option bar is made.
    test::TrayAvailability tray{true};
    // Records the exit codes instead of ending the process, so a test can go on after " Exit Now
    // ". Setting `endForReal` makes the process really end.
    RecordingProcessEnd& ended = rec.processEnd;
    frmOptionBar* bar = nullptr;
};

} // namespace

TEST_F(ExitWindowTest, ShowsItsWarningQuestionAndButtons) {
    frmExit* w = openExit();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Exit Kestrelday?");
    // At 15 twips to the pixel this is 401 by 267 pixels.
    EXPECT_EQ(w->size(), QSize(TwipsToPixels(6015), TwipsToPixels(4005)));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    auto* heading = child<QLabel>(w, "Label1");
    EXPECT_EQ(heading->text(), "You are about to exit Kestrelday.");
    EXPECT_EQ(heading->font().family(), "Arial");
    // The size is fractional, so it is compared through pointSizeF(); 14.25 points are 19 pixels
    // at 96 dpi.
    EXPECT_DOUBLE_EQ(heading->font().pointSizeF(), 14.25);
    EXPECT_TRUE(heading->font().bold());

    QLabel* warning = nullptr;
    QLabel* question = nullptr;
    // These two labels are found by their full wording, which checks the text at the same time.
    // The ASSERT below stops the test if either is missing, before it is dereferenced.
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (l->text() == "All alarms you have set up will not be active once you exit.")
            warning = l;
        if (l->text() == "Are you sure you want to exit Kestrelday now?") question = l;
    }
    ASSERT_TRUE(warning && question);
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(warning->palette().color(QPalette::Window), QColor(255, 255, 0));
    // Without this a child label would not paint its Window colour, and the yellow would not be
    // seen.
    EXPECT_TRUE(warning->autoFillBackground());
    EXPECT_DOUBLE_EQ(warning->font().pointSizeF(), 11.25);
    EXPECT_TRUE(warning->font().bold());
    EXPECT_DOUBLE_EQ(question->font().pointSizeF(), 9.75);
    EXPECT_TRUE(question->font().bold());

    auto* exitNow = child<QPushButton>(w, "Command2");
    auto* stay = child<QPushButton>(w, "Command1");
    EXPECT_EQ(exitNow->text(), " Exit Now ");
    EXPECT_EQ(stay->text(), " Don't Exit");
    EXPECT_GT(exitNow->x(), w->width() / 2);
    EXPECT_LT(exitNow->geometry().bottom(), stay->y());
    auto* check = child<QCheckBox>(w, "Check1");
    auto* progress = child<QProgressBar>(w, "ProgressBar1");
    EXPECT_EQ(check->text(), "Backup all data files upon exiting");
    EXPECT_GT(check->y(), question->geometry().bottom());
    // The progress bar takes the very place of the tick box, so only one of them may be visible at
    // a time. Before the backup it is the tick box.
    EXPECT_EQ(progress->geometry(), check->geometry());
    EXPECT_TRUE(check->isVisible());
    EXPECT_FALSE(progress->isVisible());
    for (QWidget* c : w->findChildren<QWidget*>())
        EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();
}

TEST_F(ExitWindowTest, TheBackupTickComesFromTheGlobalToolsEachTimeItOpens) {
    setAutoBackup(1);
    frmExit* w = openExit();
    EXPECT_TRUE(child<QCheckBox>(w, "Check1")->isChecked());
    // The first window has to be gone before the setting changes. Otherwise the second openExit()
    // could show the old window with its old tick.
    QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
    test::processEvents();
    EXPECT_EQ(shell().windows().existing(win::Exit), nullptr);

    setAutoBackup(0);
    w = openExit();
    EXPECT_FALSE(child<QCheckBox>(w, "Check1")->isChecked());
}

TEST_F(ExitWindowTest, DontExitClosesTheWindowAndChangesNothing) {
    setAutoBackup(1);
    bar->move(200, 100);
    // Taken after the backup setting is stored and the bar is moved. The bar's new place is not
    // yet in tbar.vqc, so saving it by mistake would make the two maps differ, as would any
    // backup.
    const auto before = everyFile(folder());
    frmExit* w = openExit();
    child<QCheckBox>(w, "Check1")->setChecked(false); // not stored
    QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
    test::processEvents();
    EXPECT_EQ(shell().windows().existing(win::Exit), nullptr);
    EXPECT_EQ(everyFile(folder()), before);
    EXPECT_TRUE(ended.codes.empty());
    EXPECT_TRUE(bar->tray()->isEnabled());
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(ExitWindowTest, ExitNowBacksUpTheThreeFilesNamingEachInTurn) {
    setAutoBackup(1);
    frmExit* w = openExit();
    auto* heading = child<QLabel>(w, "Label1");
    auto* progress = child<QProgressBar>(w, "ProgressBar1");
    auto* check = child<QCheckBox>(w, "Check1");
    // What the window showed at the moment a data file was about to be read, one entry for each
    // read.
    struct Seen {
        std::string file;
        QString heading;
        int value, maximum;
        bool progressShown, checkShown;
    };
    std::vector<Seen> seen;
    {
        // Only reads directly from the data folder are noted, so reads of settings files or of the
        // backup folder do not disturb the count of three.
        WatchedStorage watch([&](const fs::path& p) {
            if (p.parent_path() == folder() / "data")
                seen.push_back({p.filename().string(), heading->text(), progress->value(),
                                progress->maximum(), progress->isVisible(), check->isVisible()});
        });
        QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);
    }
    const std::vector<std::string> names = {"addr.vqd", "dsch122026.vqd", "vqnotes.vqd"};
    // An ASSERT, because the loop below indexes three entries.
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(seen[i].file, names[i]);
        EXPECT_EQ(seen[i].heading,
                  QStringLiteral("Backing up ") +
                      QString::fromStdString((folder() / "data" / names[i]).string()));
        // The bar moves on before each file is read, not after it: it shows 1 at the first file
        // and already 3 of 3 at the last.
        EXPECT_EQ(seen[i].value, i + 1);
        EXPECT_EQ(seen[i].maximum, 3);
        EXPECT_TRUE(seen[i].progressShown);
        EXPECT_FALSE(seen[i].checkShown);
        EXPECT_EQ(readFile(folder() / "backup" / names[i]), readFile(folder() / "data" / names[i]));
    }
    EXPECT_EQ(ended.codes, std::vector<int>{0});
    EXPECT_FALSE(bar->tray()->isEnabled());
    // The window goes away only once events are processed. Until then its labels and bar can still
    // be read after the click.
    test::processEvents();
    EXPECT_EQ(shell().windows().existing(win::Exit), nullptr);
}

TEST_F(ExitWindowTest, FilesMadeDuringTheRunAreBackedUpAndAFailedCopyIsReported) {
    setAutoBackup(1);
    // With no names remembered, the files to back up can only come from the data folder as it is
    // at exit. After the changes below these are dsch012027.vqd, dsch122026.vqd and vqnotes.vqd;
    // today.tmp must be passed over.
    state().DataFileSnapshot.clear(); // as in a folder that held nothing at start-up
    fs::remove(folder() / "data" / "addr.vqd");
    writeFile(folder() / "data" / "dsch012027.vqd", std::string(392, 'J'));
    writeFile(folder() / "data" / "today.tmp", "a safe write's scratch");
    frmExit* w = openExit();
    {
        // The second copy (the December file) fails as it is written.
        test::FaultyStorage faulty(2);
        QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);
    }
    EXPECT_EQ(readFile(backup("dsch012027.vqd")), std::string(392, 'J'));
    // The file after the failed one is still copied: one failure does not stop the rest.
    EXPECT_EQ(readFile(backup("vqnotes.vqd")), std::string(1030, 'N'));
    EXPECT_FALSE(fs::exists(backup("dsch122026.vqd")));
    EXPECT_FALSE(fs::exists(backup("today.tmp")));
    // addr.vqd no longer exists in the data folder, and its earlier backup must not be removed or
    // emptied because of that.
    EXPECT_EQ(readFile(backup("addr.vqd")), "an older backup");
    EXPECT_EQ(child<QProgressBar>(w, "ProgressBar1")->maximum(), 3);
    // The failed copy counts as a step too, so the bar still reaches its maximum of 3.
    EXPECT_EQ(child<QProgressBar>(w, "ProgressBar1")->value(), 3);
    // One message for the whole backup, naming just the file that failed.
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_EQ(rec.messages.shown[0].text,
              "Unable to Backup.\r\nThese files could not be backed up to " +
                  QString::fromStdString((folder() / "backup").string()) + ":\ndsch122026.vqd");
    EXPECT_EQ(ended.codes, std::vector<int>{0}) << "the program still ends";
}

TEST_F(ExitWindowTest, ADataFolderThatCannotBeReadIsReportedAndTheProgramStillEnds) {
    setAutoBackup(1);
    // The folder has to go before a plain file can take its name. Listing it then gives an error,
    // which is a different case from an empty folder.
    fs::remove_all(folder() / "data");
    writeFile(folder() / "data", "a file where the folder should be");
    frmExit* w = openExit();
    QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    // Only the beginning is compared, as the text goes on inside the bracket after this.
    EXPECT_TRUE(rec.messages.shown[0].text.startsWith(
        "Unable to Backup.\r\nThe data folder could not be read ("));
    EXPECT_EQ(readFile(backup("addr.vqd")), "an older backup");
    EXPECT_EQ(ended.codes, std::vector<int>{0});
}

TEST_F(ExitWindowTest, UntickedExitNowCopiesNothing) {
    setAutoBackup(1);
    frmExit* w = openExit();
    QTest::mouseClick(child<QCheckBox>(w, "Check1"), Qt::LeftButton);
    // Makes sure the click really reached the box; otherwise the checks below would be testing a
    // ticked exit.
    ASSERT_FALSE(child<QCheckBox>(w, "Check1")->isChecked());
    QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);
    EXPECT_EQ(readFile(backup("addr.vqd")), "an older backup");
    // Unlike addr.vqd, this file had no backup beforehand, so its mere presence would betray a
    // copy.
    EXPECT_FALSE(fs::exists(backup("vqnotes.vqd")));
    EXPECT_FALSE(child<QProgressBar>(w, "ProgressBar1")->isVisible());
    EXPECT_EQ(ended.codes, std::vector<int>{0});
}

TEST_F(ExitWindowTest, ExitNowSavesTheBarButNoOtherWindow) {
    const fs::path calcfg = folder() / "config" / "calcfg.vqc";
    // The length is given because the bytes contain zeros; a string made from the bare literal
    // would end after the first byte.
    const std::string calendarBytes = std::string("\x01\x00\x02\x00\x03\x00", 6);
    writeFile(calcfg, calendarBytes);
    FakeCalendar* calendar = nullptr;
    shell().windows().registerSingle(win::Calendar,
                                     [&] { return calendar = new FakeCalendar(calcfg); });
    shell().ViewCalendar();
    ASSERT_TRUE(calendar && calendar->isVisible());

    bar->show();
    bar->findChild<QAction*>(QStringLiteral("mnuArrangement(2)"))->trigger();
    bar->move(30, 20);
    frmExit* w = openExit();
    QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);

    EXPECT_EQ(ended.codes, std::vector<int>{0});
    // The calendar is still open when the program ends. Had it been closed on the way,
    // closeEvent() would have replaced these bytes and set the flag.
    EXPECT_EQ(readFile(calcfg), calendarBytes);
    EXPECT_FALSE(calendar->closedProperly);
    // The bar was moved to x 30, y 20, which at 15 twips to the pixel is left 450 and top 300.
    // Arrangement 2 also changes the two numbers after them, at bytes 28 and 30, from 690 and 4455
    // to 1020 and 2280. All the others must come back as they were stored.
    std::string expected = tbarFile(300, 450, 2);
    putLe16(expected, 28, 1020);
    putLe16(expected, 30, 2280);
    EXPECT_EQ(readFile(folder() / "config" / "tbar.vqc"), expected);
}

TEST_F(ExitWindowTest, TheRealEndLeavesAtOnceAfterSavingTheBar) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child shares this program folder
    const fs::path calcfg = folder() / "config" / "calcfg.vqc";
    writeFile(calcfg, "calendar settings");
    shell().windows().registerSingle(win::Calendar, [&] { return new FakeCalendar(calcfg); });
    shell().ViewCalendar();
    setAutoBackup(1);
    bar->show();
    bar->move(45, 30);
    frmExit* w = openExit();
    // The block runs in a forked child, so `endForReal` is set there alone and this process
    // carries on. If the click returned, the child would leave with 3 and the expected code 0
    // would not match.
    EXPECT_EXIT(
        {
            ended.endForReal = true;
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command2")),
                              Qt::LeftButton);
            std::_Exit(3); // never reached
        },
        ::testing::ExitedWithCode(0), "");
    // The child wrote to the same folder, so its files can be checked from here. The calendar was
    // open and still did not save.
    EXPECT_EQ(readFile(calcfg), "calendar settings");
    // The bar stood at x 45, y 30: 30 * 15 = 450 for the top and 45 * 15 = 675 for the left.
    EXPECT_EQ(readFile(folder() / "config" / "tbar.vqc"), tbarFile(450, 675, 1));
    // The older backup has been replaced in full, so the copy was finished before the process
    // ended.
    EXPECT_EQ(readFile(backup("addr.vqd")), std::string(1626, 'A'));
}
