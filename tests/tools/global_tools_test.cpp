// The global tools window: its settings file, the backup and the import, by
// clicking its controls.
#include "shell/windows.h"
#include "store/global_config.h"
#include "support/faulty_storage.h"
#include "support/gui_fixture.h"
#include "tools/frm_global_tools.h"
#include "widgets/frm_browse.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Drives a real window by object name. A test writes the settings file, calls open(), clicks, and
// then compares files, controls and the messages recorded so far. That list grows through the
// whole test, so checks go by position: messages()[2] is the third message since the start.
class GlobalTools : public test::GuiTest {
protected:
    // A second call replaces the window. The new one is built before the old one is destroyed, and
    // pointers from an earlier get() are void afterwards.
    frmGlobalTools& open() {
        win = std::make_unique<frmGlobalTools>(folder());
        win->show();
        return *win;
    }
    // The lookup goes through all levels below the window, so controls on tab pages are found too.
    // The type counts as well as the name: a QLabel is not found as a QLineEdit. A miss is
    // reported with the name, and null comes back.
    template <class T> T* get(const char* name) {
        T* w = win->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) {
        auto* b = get<QAbstractButton>(name);
        // A control on another tab is not clickable until its tab is shown.
        auto* tabs = get<QTabWidget>("SSTab1");
        // A button that lies on no page, outside the tab widget, matches nothing here and leaves
        // the current tab as it is.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(b)) tabs->setCurrentIndex(i);
        // Check boxes and option buttons take clicks on their mark and caption only.
        const bool marked = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
        // The marked controls are hit 8 pixels from the left edge at half height, since the centre
        // of a wide one can lie beyond its caption, where a click does nothing.
        QTest::mouseClick(b, Qt::LeftButton, {},
                          marked ? QPoint(8, b->height() / 2) : b->rect().center());
    }
    fs::path gcon() const { return folder() / "config" / "gcon.vqc"; }
    // Builds the 104 bytes expected on disk: two 16-bit numbers, low byte first, then 100 bytes of
    // path. The high bytes are always zero, so only numbers from 0 to 255 come out right.
    // record(0, 4, "/media/stick/kd") gives 00 00 04 00, the 15 characters and 85 spaces.
    std::string record(std::int16_t backup, std::int16_t start, const std::string& path) {
        std::string r;
        r += static_cast<char>(backup);
        r += '\0';
        r += static_cast<char>(start);
        r += '\0';
        // A path over 100 characters is cut and gets no padding; the min() keeps the unsigned
        // subtraction from wrapping round.
        r += path.substr(0, 100) + std::string(100 - std::min<std::size_t>(100, path.size()), ' ');
        return r;
    }
    QStringList messages() const { return rec.messages.texts(); }

    std::unique_ptr<frmGlobalTools> win;
};

} // namespace

TEST_F(GlobalTools, AStoredZeroOpensWithNoneChosenAndApplyThenOkWriteTheRecord) {
    // The start number is 0, for which there is no option button; the window has to show it as
    // "None", number 4.
    writeFile(gcon(), record(0, 0, "/media/stick/kd"));
    open();
    EXPECT_TRUE(get<QRadioButton>("Option1(4)")->isChecked());
    EXPECT_EQ(get<QLineEdit>("txtBackupPath")->text(), "/media/stick/kd");
    EXPECT_EQ(get<QLineEdit>("txtImportLocation")->text(), "/media/stick/kd");
    EXPECT_FALSE(get<QCheckBox>("chkAutoBackup")->isChecked());

    click("cmdApply");
    // Apply writes what the window shows, so the stored 0 becomes 4 although nothing was changed
    // by hand.
    EXPECT_EQ(readFile(gcon()), record(0, 4, "/media/stick/kd"));
    // Apply keeps the window open but turns Cancel off: the record is already on disk.
    EXPECT_FALSE(get<QPushButton>("cmdCancel")->isEnabled());
    EXPECT_TRUE(win->isVisible());

    click("Option1(2)");
    click("chkAutoBackup");
    auto* path = get<QLineEdit>("txtBackupPath");
    // The old text has to go first, as keyClicks types into what is there.
    path->clear();
    QTest::keyClicks(path, "/srv/backups");
    click("cmdOK");
    EXPECT_EQ(readFile(gcon()), record(1, 2, "/srv/backups"));
    EXPECT_FALSE(win->isVisible());
}

TEST_F(GlobalTools, MissingRecordOrEmptyPathGiveTheBackupFolderAndCancelWritesNothing) {
    const std::string fallback = (folder() / "backup").string();
    struct Case {
        const char* name;
        std::string bytes;
        int option;
        bool autoBackup;
    };
    // The short record keeps its first 50 of 104 bytes. Its numbers 1 and 3 are intact, yet the
    // window must show 4 and no backup: a record that is cut short counts as none. The third case
    // is a whole record, so its numbers hold and only the empty path falls back.
    const Case cases[] = {{"no record", "", 4, false},
                          {"short record", record(1, 3, "").substr(0, 50), 4, false},
                          {"empty path", record(1, 3, ""), 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(gcon(), c.bytes);
        open();
        EXPECT_EQ(get<QLineEdit>("txtBackupPath")->text().toStdString(), fallback);
        EXPECT_EQ(get<QLineEdit>("txtImportLocation")->text().toStdString(), fallback);
        EXPECT_EQ(win->startupChoice(), c.option);
        EXPECT_EQ(get<QCheckBox>("chkAutoBackup")->isChecked(), c.autoBackup);
        // An option is changed first, so that Cancel has something to throw away. The file must
        // keep its exact bytes, even the short or empty ones.
        click("Option1(1)");
        click("cmdCancel");
        EXPECT_EQ(readFile(gcon()), c.bytes);
    }
}

TEST_F(GlobalTools, ThePreviewShowsTheChosenScreenInABlackFrame) {
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QString::fromStdString((folder() / "vqhelp" / "gcal.png").string())));
    // Qt writes no GIF files, so the picture is saved as PNG and then renamed. The window looks
    // for gcal.gif, and the image is recognised by its content in spite of the suffix.
    fs::rename(folder() / "vqhelp" / "gcal.png", folder() / "vqhelp" / "gcal.gif");
    open();
    auto* preview = get<QLabel>("imgPreview");
    auto* frame = get<QFrame>("framePreview");
    EXPECT_TRUE(preview->pixmap().isNull());
    click("Option1(2)");
    EXPECT_FALSE(preview->pixmap().isNull());
    EXPECT_EQ(frame->palette().color(QPalette::Window), QColor(Qt::black));
    click("Option1(1)"); // gsch.gif is missing: an empty preview, still framed
    EXPECT_TRUE(preview->pixmap().isNull());
    EXPECT_EQ(frame->palette().color(QPalette::Window), QColor(Qt::black));
    click("Option1(4)");
    EXPECT_TRUE(preview->pixmap().isNull());
    // With "None" the frame takes the window's own colour again, so no black box is left around
    // nothing.
    EXPECT_EQ(frame->palette().color(QPalette::Window), win->palette().color(QPalette::Window));
}

TEST_F(GlobalTools, TheFolderPickerPutsItsFolderIntoBothBoxes) {
    const fs::path chosen = folder() / "stationery";
    open();
    // Only the import box is set, so the two boxes differ, and the later check of the backup box
    // shows that the picker filled it.
    get<QLineEdit>("txtImportLocation")->setText(QString::fromStdString(chosen.string()));
    click("cmdBrowseImport");
    // The click returns while the picker is still open, which is why the test can go on to work
    // its buttons.
    frmBrowse* b = win->browser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), "Browse for Path");
    EXPECT_EQ(b->folder().toStdString(), chosen.string());
    // Both windows have a cmdOK, so the search starts at the picker. Events run afterwards, so
    // that anything queued by closing it is handled before the boxes are read.
    QTest::mouseClick(b->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    test::processEvents();
    EXPECT_EQ(get<QLineEdit>("txtBackupPath")->text().toStdString(), chosen.string());
    EXPECT_EQ(get<QLineEdit>("txtImportLocation")->text().toStdString(), chosen.string());
    click("cmdOK");
    EXPECT_EQ(readFile(gcon()), record(0, 4, chosen.string()));

    // Cancel changes neither box.
    open();
    // The text is not applied, so it differs from the stored path; a cancelled picker that
    // reloaded the settings would be noticed.
    get<QLineEdit>("txtBackupPath")->setText("/x");
    click("cmdBrowseBackup");
    ASSERT_NE(win->browser(), nullptr);
    QTest::mouseClick(win->browser()->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    test::processEvents();
    EXPECT_EQ(get<QLineEdit>("txtBackupPath")->text(), "/x");
}

TEST_F(GlobalTools, BackupNowTellsTheTruth) {
    // One record per file, each with its own letter, so a copy that went to the wrong name would
    // show.
    writeFile(folder() / "data" / "addr.vqd", std::string(1626, 'A'));
    writeFile(folder() / "data" / "dsch122026.vqd", std::string(392, 'S'));
    writeFile(folder() / "data" / "vqnotes.vqd", std::string(1030, 'N'));
    const fs::path dest = folder() / "stick";
    // Every failure starts with this text, CR LF included; what follows it names the cause or the
    // files.
    const QString failHead = "Unable to Backup.\r\nCheck your source & destination path, \r\n"
                             "and make sure your destination\r\ndrive is not write protected.";
    open();
    auto* path = get<QLineEdit>("txtBackupPath");

    // A destination that does not exist is not made.
    path->setText(QString::fromStdString(dest.string()));
    click("cmdBackupNow");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(failHead));
    EXPECT_TRUE(messages()[0].contains("addr.vqd, dsch122026.vqd, vqnotes.vqd"));
    EXPECT_FALSE(fs::exists(dest));

    // The second copy fails: the older good copy of it stays, and it is named.
    fs::create_directories(dest);
    writeFile(dest / "dsch122026.vqd", "older backup");
    {
        // Files are copied in name order. addr.vqd goes through, dsch122026.vqd is the second
        // write and fails, and vqnotes.vqd is not tried any more, so both of the last two are
        // named. The block ends the failure before the next click.
        test::FaultyStorage faulty(2);
        click("cmdBackupNow");
    }
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].startsWith(failHead));
    EXPECT_TRUE(messages()[1].endsWith("Not copied: dsch122026.vqd, vqnotes.vqd"));
    EXPECT_EQ(readFile(dest / "dsch122026.vqd"), "older backup");
    // The bar goes back to 0 after a failure as it does after a success.
    EXPECT_EQ(get<QProgressBar>("progBackup")->value(), 0);

    click("cmdBackupNow");
    ASSERT_EQ(messages().size(), 3);
    EXPECT_EQ(messages()[2], "Backup of data Completed Successfully!");
    for (const char* n : {"addr.vqd", "dsch122026.vqd", "vqnotes.vqd"})
        EXPECT_EQ(readFile(dest / n), readFile(folder() / "data" / n)) << n;
    // Exactly the three data files: no scratch file of this run or of the failed one stays in the
    // destination.
    EXPECT_EQ(std::distance(fs::directory_iterator(dest), fs::directory_iterator()), 3);
    EXPECT_EQ(get<QProgressBar>("progBackup")->value(), 0);
}

TEST_F(GlobalTools, BackupNowOfADataFolderThatCannotBeReadFails) {
    const fs::path dest = folder() / "stick";
    fs::create_directories(dest);
    // A data folder that cannot be listed: no files to copy is no success.
    fs::remove_all(folder() / "data");
    // A plain file under that name makes the listing fail for every user, whereas taking away the
    // read permission would not stop root.
    writeFile(folder() / "data", "a file where the folder should be");
    open();
    get<QLineEdit>("txtBackupPath")->setText(QString::fromStdString(dest.string()));
    click("cmdBackupNow");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("Unable to Backup.\r\n")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("The data folder could not be read"));
    EXPECT_TRUE(fs::is_empty(dest));
}

TEST_F(GlobalTools, ImportNowRunsTheTickedAreasAndSaysWhatHappened) {
    const fs::path src = folder() / "other";
    fs::create_directories(src);
    writeFile(src / "addr.vqd", std::string(1626, 'a'));
    writeFile(src / "dsch122026.vqd", std::string(392, 's'));
    writeFile(folder() / "data" / "addr.vqd", std::string(1626, 'A'));
    open();
    // Erase is the choice the window opens with, so the test has to pick Add itself.
    EXPECT_TRUE(get<QRadioButton>("optEraseImport")->isChecked());
    get<QLineEdit>("txtImportLocation")->setText(QString::fromStdString(src.string()));

    click("cmdImport");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], "No files are selected to import.");

    click("chkImportContacts");
    click("optAddImport");
    click("cmdImport");
    // Two imports in Add mode append the one record twice: 1626 bytes of 'A' and then 2 x 1626 =
    // 3252 of 'a'.
    click("cmdImport");
    ASSERT_EQ(messages().size(), 3);
    EXPECT_EQ(messages()[2], "Import Successful!");
    EXPECT_EQ(readFile(folder() / "data" / "addr.vqd"),
              std::string(1626, 'A') + std::string(3252, 'a'));

    // No Deskslip file in the folder: that area stays, the schedule is imported.
    click("chkImportDeskslips");
    click("chkImportSchedule");
    // Contacts is still ticked from above, so this click takes the tick away; the import then
    // covers only Deskslips and the schedule.
    click("chkImportContacts");
    click("optEraseImport");
    click("cmdImport");
    ASSERT_EQ(messages().size(), 4);
    const QString m = messages()[3];
    // One failed area is enough for the "Unsuccessful" head, even though the schedule went in. The
    // lines after it tell the areas apart.
    EXPECT_TRUE(m.startsWith("Unsuccessful Import.\r\nCheck your source & destination path, "
                             "\r\nand make sure your destination\r\ndrive is not write "
                             "protected."));
    EXPECT_TRUE(m.contains("Deskslips: not imported, left as it was"));
    EXPECT_TRUE(m.contains("Schedule items: imported"));
    EXPECT_EQ(readFile(folder() / "data" / "dsch122026.vqd"), std::string(392, 's'));
    EXPECT_EQ(get<QProgressBar>("progImport")->value(), 0);
}

TEST_F(GlobalTools, EveryTextOfTheThreeTabs) {
    open();
    EXPECT_EQ(win->windowTitle(), "Kestrelday -- Global Tools & Configuration");
    auto* tabs = get<QTabWidget>("SSTab1");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Options ");
    EXPECT_EQ(tabs->tabText(1), "Backup ");
    EXPECT_EQ(tabs->tabText(2), "Import ");
    EXPECT_EQ(tabs->tabText(3), "Sync ");
    // In a button's caption Qt takes a single & as the mark of a shortcut key, so a visible
    // ampersand is doubled, and text() returns both. The label texts further down have a single
    // one.
    const std::pair<const char*, const char*> captions[] = {
        {"Option1(1)", "Schedule && Tasks"},
        {"Option1(2)", "Calendar"},
        {"Option1(3)", "Contacts"},
        {"Option1(4)", "None"},
        {"chkAutoBackup", "Backup all data when exiting Kestrelday"},
        {"cmdBackupNow", "Backup Now"},
        {"chkImportSchedule", "Schedule && Tasks"},
        {"chkImportContacts", "Contacts"},
        {"chkImportDeskslips", "Deskslips"},
        {"optEraseImport", "Erase existing data first"},
        {"optAddImport", "Add to existing data"},
        {"cmdImport", "Import Now"},
        {"cmdCancel", "Cancel"},
        {"cmdApply", "Apply"},
        {"cmdOK", "OK"},
        {"cmdBrowseBackup", "..."},
        {"cmdBrowseImport", "..."}};
    for (const auto& [name, text] : captions)
        EXPECT_EQ(get<QAbstractButton>(name)->text(), text) << name;
    EXPECT_EQ(get<QPushButton>("cmdBackupNow")->toolTip(), "Click to manually Backup your data");
    EXPECT_EQ(get<QPushButton>("cmdBrowseBackup")->toolTip(), "Browse");
    // Labels are matched by their whole text and not by object name, so a moved label still passes
    // and a changed word does not.
    QStringList labels;
    for (QLabel* l : win->findChildren<QLabel*>())
        labels << l->text();
    for (const char* t :
         {"If you want Kestrelday to automatically display a Startup screen, select one from "
          "the list below.",
          "Check this box if you want Kestrelday to Automatically back up your Contacts, "
          "Deskslips and Schedule & Tasks data each time you exit the program.",
          "Destination path for Backup files", "Select files to Import",
          "Click here to overwrite all existing data with imported data",
          "Click here to add imported data to current data (Daily Notes & ToDo's excluded)",
          "Location of Files to Import"})
        EXPECT_TRUE(labels.contains(t)) << t;
}

TEST_F(GlobalTools, TheShellOpensOneWindowFromEveryEntry) {
    // This test goes through the shell and never calls open(), so `win` stays null. get() and
    // click() search `win` and cannot be used here; controls are looked up from `w`.
    RegisterWindows(shell());
    shell().OpenGlobalTools();
    QWidget* w = shell().windows().existing(QStringLiteral("frmGlobalTools"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    shell().OpenGlobalTools();
    // The same pointer shows that a second call finds the open window and makes no other one.
    EXPECT_EQ(shell().windows().existing(QStringLiteral("frmGlobalTools")), w);

    // Closed after "Apply", it opens again with "Cancel" and the stored values.
    auto* apply = w->findChild<QPushButton*>("cmdApply");
    QTest::mouseClick(w->findChild<QRadioButton*>("Option1(3)"), Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(apply, Qt::LeftButton);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rec.messages.texts(), QStringList());
    // The closed window leaves the shell's list only once the events have run. Nothing below uses
    // `w` or `apply` again.
    test::processEvents();
    EXPECT_EQ(shell().windows().existing(QStringLiteral("frmGlobalTools")), nullptr);
    shell().OpenGlobalTools();
    auto* again = shell().windows().existingAs<frmGlobalTools>(QStringLiteral("frmGlobalTools"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->findChild<QPushButton*>("cmdCancel")->isEnabled());
    // The 3 was written by Apply from the first window, and this one has read it back from the
    // settings file.
    EXPECT_EQ(again->startupChoice(), 3);
}
