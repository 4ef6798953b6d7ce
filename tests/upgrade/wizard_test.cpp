// The wizard's pages, driven by clicks on its buttons.
#include "fixtures.h"
#include "frm_main.h"
#include "support/recording.h"
#include "widgets/frm_browse.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vqf;
using namespace vqf::test;

namespace {

// Each test gets a fresh window over its own scratch folders. Widgets are looked up by object
// name, so a renamed widget shows up as a failing test and not as a compile error.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override {
        // The message service is a pointer shared by the whole process. The old one is kept for
        // TearDown, and the recording one goes in before the window is built, so that messages can
        // be compared as text.
        saved = kd::services().messages;
        kd::services().messages = &messages;
        qputenv("KESTRELDAY_HOME", QFile::encodeName(f.home));
        w = std::make_unique<frmMain>(f.apd);
        w->show();
    }
    void TearDown() override {
        // The window goes first, while the recording service is still in place. Left to the
        // destructors, it would outlive messages, because members are destroyed in reverse order
        // of declaration.
        w.reset();
        kd::services().messages = saved;
        qunsetenv("KESTRELDAY_HOME");
    }
    // A wrong name or type gives null. EXPECT_NE only records that and goes on, so a caller that
    // uses the result crashes just after the name was noted. Inside the fixture this name hides
    // the file reader, which is why the tests write test::get for file contents.
    template <class T> T* get(const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    // isVisible also needs every parent to be visible, so this is true only while the window
    // itself is shown.
    bool shown(const char* frame) { return get<QWidget>(frame)->isVisible(); }
    void setPath(const QString& p) { get<QLineEdit>("Text1")->setText(p); }

    Fixture f;
    std::unique_ptr<frmMain> w;
    kd::RecordingMessages messages;
    kd::MessageService* saved = nullptr;
};

const QString kNotFound = "Fixwright did not find Kestrelday in the path you have\r\n"
                          "specified. Please check the path again for accuracy.";

} // namespace

TEST_F(Wizard, PagesGoBackAndForthAndAWrongPathIsRefused) {
    EXPECT_EQ(w->windowTitle(), "Kestrelday 4.0 Fixwright");
    EXPECT_TRUE(shown("Frame1"));
    EXPECT_FALSE(get<QPushButton>("Command2")->isEnabled());
    EXPECT_EQ(get<QPushButton>("Command2")->text(), "< Previous");
    EXPECT_EQ(get<QPushButton>("Command3")->text(), "Cancel");

    click("Command1");
    EXPECT_TRUE(shown("Frame2"));
    EXPECT_TRUE(get<QPushButton>("Command2")->isEnabled());
    // The path box starts at this system's program folder of Kestrelday.
    EXPECT_EQ(get<QLineEdit>("Text1")->text(), f.home);
    click("Command2");
    EXPECT_TRUE(shown("Frame1"));
    EXPECT_FALSE(get<QPushButton>("Command2")->isEnabled());

    click("Command1");
    setPath(f.root + "/set");
    for (int i = 0; i < 3; ++i)
        click("Command1");
    // One message for each refused click, and the wizard stays on the page.
    EXPECT_EQ(messages.texts(), (QStringList{kNotFound, kNotFound, kNotFound}));
    EXPECT_TRUE(shown("Frame2"));

    setPath(f.win);
    click("Command1");
    EXPECT_TRUE(shown("Frame3"));
    EXPECT_TRUE(get<QLabel>("lblTarget")->text().contains(f.win + "/kestrelday.exe"));
    click("Command2");
    EXPECT_TRUE(shown("Frame2"));
    // The box still holds the accepted path, so the first click returns to page three and the
    // second goes on to page four.
    click("Command1");
    click("Command1");
    EXPECT_TRUE(shown("Frame4"));
    // Still the three refusals: neither the accepted path nor the upgrade added a message.
    EXPECT_EQ(messages.shown.size(), 3u);
}

TEST_F(Wizard, AnInstallationsOwnFolderIsRefusedAndPageThreeNamesTheProgramFolder) {
    const QString libexec = QFileInfo(f.installed).path();
    click("Command1");
    setPath(libexec);
    click("Command1");
    EXPECT_EQ(messages.texts(), QStringList{kNotFound});
    EXPECT_TRUE(shown("Frame2"));
    // The refused folder gained no file or subfolder, although it does hold a program named
    // kestrelday.
    EXPECT_EQ(QDir(libexec).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"kestrelday", "other"}));

    setPath(f.home);
    click("Command1");
    ASSERT_TRUE(shown("Frame3"));
    // The program in f.home is a link, so the label shows the folder as typed but the file the
    // link leads to.
    EXPECT_EQ(get<QLabel>("lblTarget")->text(),
              "Kestrelday folder to upgrade: " + f.home +
                  "\nProgram file: " + QFileInfo(f.installed).canonicalFilePath());
}

TEST_F(Wizard, TheUpgradeRunsOnArrivalAtPageFourAndEndsWithFinish) {
    click("Command1");
    setPath(f.home);
    click("Command1");
    click("Command1");
    // No button starts the upgrade: the results below are read straight after the click that opens
    // this page.
    ASSERT_TRUE(shown("Frame4"));
    EXPECT_EQ(get<QLabel>("lblUpgradeExe")->text(), "Upgrading Kestrelday Features ...... DONE!");
    EXPECT_EQ(get<QLabel>("lblModifyData")->text(),
              "Modifying/Updating Configuration files ...... DONE!");
    EXPECT_EQ(get<QLabel>("lblUpgradingHelp")->text(), "Making Changes to Help File ......DONE");
    EXPECT_TRUE(get<QLabel>("lblSuccessful")->isVisible());
    EXPECT_EQ(get<QLabel>("lblSuccessful")->text(),
              "Fixwright has successfull updated Kestrelday to build 4.0.3.");
    EXPECT_EQ(get<QPushButton>("Command1")->text(), "Finish");
    EXPECT_EQ(get<QPushButton>("Command3")->text(), "Exit");
    EXPECT_FALSE(get<QPushButton>("Command2")->isEnabled());
    EXPECT_EQ(test::get(f.installed), "new program 4.0.3");
    // Only the first character of the mask changes: "0" and 23 more become "1" and the same 23.
    EXPECT_EQ(test::get(f.home + "/config/glob.vqc"), globFile("1" + kOldMask.right(23)));
    EXPECT_EQ(test::get(f.home + "/vqhelp/WHATSNEW.HTML"), "<html>new page</html>");

    auto* text2 = get<QPlainTextEdit>("Text2");
    EXPECT_FALSE(text2->isVisible());
    click("Command5");
    EXPECT_TRUE(text2->isVisible());
    const QString news = text2->toPlainText();
    EXPECT_TRUE(news.startsWith("!! Whats New (Build 4.0.3)\n====="));
    for (const char* group : {"*** Schedule & Tasks ***", "*** Calendar ***", "*** Deskslips ***",
                              "*** Contacts ***", "*** Other ***"})
        EXPECT_TRUE(news.contains(group)) << group;
    EXPECT_GT(news.size(), 800);
    // The keys go straight to the box, and neither typing nor Delete may change its text.
    QTest::keyClicks(text2, "typed");
    QTest::keyClick(text2, Qt::Key_Delete);
    EXPECT_EQ(text2->toPlainText(), news);

    click("Command1"); // Finish
    // The fixture still owns the window here, so Finish may hide it but must not delete it.
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Wizard, AFailedProgramCopyIsReportedAndCanBeTriedAgain) {
    // Renamed and not removed, so that the retry below can have it back.
    QFile::rename(f.apd + "/vqp", f.apd + "/vqp.later");
    click("Command1");
    setPath(f.win);
    click("Command1");
    click("Command1");
    ASSERT_TRUE(shown("Frame4"));
    EXPECT_EQ(get<QLabel>("lblUpgradeExe")->text(),
              "Upgrading Kestrelday Features ...... NOT DONE");
    EXPECT_TRUE(get<QLabel>("lblProblem")->text().contains("vqp is missing"));
    EXPECT_FALSE(get<QLabel>("lblSuccessful")->isVisible());
    // The old mask shows that a failed program copy stops the later steps.
    EXPECT_EQ(test::get(f.win + "/config/glob.vqc"), globFile(kOldMask)); // nothing else ran
    EXPECT_EQ(test::get(f.win + "/vqhelp/topic.htm"), "<html>old topic</html>");
    EXPECT_FALSE(get<QPushButton>("Command1")->isEnabled());

    QFile::rename(f.apd + "/vqp.later", f.apd + "/vqp");
    click("cmdRetry");
    EXPECT_EQ(get<QLabel>("lblUpgradeExe")->text(), "Upgrading Kestrelday Features ...... DONE!");
    EXPECT_FALSE(get<QLabel>("lblProblem")->isVisible());
    EXPECT_TRUE(get<QLabel>("lblSuccessful")->isVisible());
    EXPECT_EQ(test::get(f.win + "/kestrelday.exe"), "new program 4.0.3");
    EXPECT_EQ(test::get(f.win + "/config/glob.vqc"), globFile("1" + kOldMask.right(23)));
}

TEST_F(Wizard, TheFolderPickerFillsThePathBox) {
    click("Command1");
    setPath(f.win);
    click("Command4");
    // The click has already returned while the picker is open, so opening it must not block.
    frmBrowse* b = w->browser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), "Browse for Path");
    EXPECT_EQ(b->folder(), f.win);
    // Without this the box would already hold f.win, and the last check would pass even if OK did
    // nothing.
    setPath("typed meanwhile");
    QTest::mouseClick(b->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    // Runs pending deleteLater calls now, so b may be gone from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(get<QLineEdit>("Text1")->text(), f.win);
}

namespace {

TEST_F(Wizard, EscapeIsCancelAndEnterTheFocusedButtonOrNext) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The spies count clicks however they come about, by key or by mouse.
    QSignalSpy next(get<QPushButton>("Command1"), &QPushButton::clicked);
    QSignalSpy cancel(get<QPushButton>("Command3"), &QPushButton::clicked);
    // No button focused: "Next >".
    if (QWidget* f = w->focusWidget()) f->clearFocus();
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_EQ(next.count(), 1);
    get<QPushButton>("Command3")->setFocus();
    // Key_Enter with the keypad modifier is the number pad's key; Key_Return above is the main
    // one.
    QTest::keyClick(get<QPushButton>("Command3"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(cancel.count(), 1) << "the focused button";
    w->show();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(cancel.count(), 2);
    // Neither Enter on Cancel nor Escape set off "Next >" as well.
    EXPECT_EQ(next.count(), 1);
}

} // namespace
