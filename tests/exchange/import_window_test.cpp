// The import window opened on a file: what it says, "Import" and "Cancel".
#include "exchange/exchange_entry.h"
#include "exchange_fixture.h"
#include "store/schedule_store.h"
#include "store/syscalls.h"
#include "support/faulty_storage.h"
#include "support/gui_fixture.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

using namespace kd;
using namespace kd::test;

namespace {

// Every test here works on a shell whose import window the constructor registers. open() writes
// the file, asks for the window and waits for the worker's answer; click() waits again after
// pressing a button. The checks that follow therefore see settled labels, not those of a read
// under way.
class ImportWindow : public GuiTest {
protected:
    ImportWindow() { RegisterExchangeWindows(shell()); }
    QWidget* open(const std::string& name, const std::string& bytes) {
        file_ = folder() / name;
        writeFile(file_, bytes);
        OpenImportWindow(shell(), file_);
        for (QWidget* w : shell().windows().openPerRequest())
            if (w->objectName() == "frmImportFile") {
                readingDone(w);
                return w;
            }
        return nullptr;
    }
    // The file is read in a worker: its answer comes through the event loop.
    static void readingDone(QPointer<QWidget> w) {
        // At most 1000 rounds of 10 ms, about 10 s. qWait runs the event loop, without which the
        // answer would not be delivered. The QPointer turns null if the window is destroyed
        // meanwhile, which ends the wait too.
        for (int i = 0; i < 1000 && w && w->property("reading").toBool(); ++i)
            QTest::qWait(10);
        ASSERT_FALSE(w && w->property("reading").toBool()) << "still reading after 10 s";
    }
    static QString text(QWidget* w, const char* label) {
        return w->findChild<QLabel*>(label)->text();
    }
    static void click(QWidget* w, const char* button) {
        auto* b = w->findChild<QPushButton*>(button);
        // The click can close the window, so it is held in a QPointer beforehand; w itself may be
        // dangling afterwards.
        QPointer<QWidget> window(w);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        readingDone(window);
        processEvents();
    }
    fs::path file_;
    // Four entries: a timed event, an all-day one, a monthly rule that the import skips, and a
    // to-do. They give the 2 events, 1 to-do and 1 skipped rule the summaries name.
    const std::string calendar_ =
        Calendar(Event("a", "DTSTART:20261221T100000\r\nSUMMARY:Dentist\r\n") +
                 Event("b", "DTSTART;VALUE=DATE:20261225\r\nSUMMARY:Christmas\r\n") +
                 Event("m", "DTSTART:20261221T100000\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:Rent\r\n") +
                 "BEGIN:VTODO\r\nUID:t\r\nDTSTAMP:20260101T000000Z\r\nDUE;VALUE=DATE:20261221\r\n"
                 "SUMMARY:Buy milk\r\nEND:VTODO\r\n");
};

} // namespace

TEST_F(ImportWindow, NamesTheFileAndSaysWhatItHolds) {
    QWidget* w = open("holidays.ics", calendar_);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Import into Kestrelday");
    EXPECT_EQ(text(w, "lblFile"), "holidays.ics");
    EXPECT_EQ(text(w, "lblSummary"),
              "It holds 2 events and 1 to-do; 1 monthly rule will be skipped.");
    EXPECT_EQ(text(w, "lblDetails"), "Skipped: 1 monthly rule");
    EXPECT_TRUE(w->findChild<QPushButton*>("cmdImport")->isEnabled());
}

TEST_F(ImportWindow, ImportWritesTheRecordsAndCloses) {
    QWidget* w = open("holidays.ics", calendar_);
    ASSERT_TRUE(w);
    click(w, "cmdImport");
    // Dentist on the 21st and Christmas on the 25th share the file for December. The to-do is not
    // among its items and the monthly rule was skipped, so 2 remain.
    EXPECT_EQ(CountItems(MonthFilePath(folder(), "12-21-2026")), 2);
    EXPECT_EQ(rec.messages.texts(),
              QStringList{"Imported 2 events and 1 to-do; 1 monthly rule will be skipped."});
    EXPECT_TRUE(shell().windows().openPerRequest().isEmpty());
    // Opened again on the same file: there is nothing new to import.
    QWidget* again = open("holidays.ics", calendar_);
    // The 3 are the two events and the to-do; the rule was not stored, so it is reported as
    // skipped once more.
    EXPECT_EQ(text(again, "lblSummary"),
              "It holds nothing new; 3 are already stored; 1 monthly rule will be skipped.");
    EXPECT_FALSE(again->findChild<QPushButton*>("cmdImport")->isEnabled());
}

TEST_F(ImportWindow, CancelWritesNothing) {
    QWidget* w = open("holidays.ics", calendar_);
    ASSERT_TRUE(w);
    click(w, "cmdCancel");
    EXPECT_TRUE(ExchangeFolders::dataFiles(folder()).empty());
    EXPECT_TRUE(rec.messages.texts().isEmpty());
    EXPECT_TRUE(shell().windows().openPerRequest().isEmpty());
}

TEST_F(ImportWindow, ABadFileIsNamedAndCannotBeImported) {
    QWidget* w = open("cards.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n");
    ASSERT_TRUE(w);
    EXPECT_EQ(text(w, "lblSummary"),
              "This file cannot be imported: line 1: the card has no END:VCARD (the file is cut "
              "short).");
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdImport")->isEnabled());
}

TEST_F(ImportWindow, AFailedWriteIsToldAndLeavesTheWindowOpen) {
    QWidget* w = open("holidays.ics", calendar_);
    ASSERT_TRUE(w);
    {
        // The inner block limits the faulty storage to the click: it is destroyed before the
        // folder is looked at.
        FaultyStorage faulty(2);
        click(w, "cmdImport");
    }
    ASSERT_EQ(rec.messages.texts().size(), 1);
    EXPECT_TRUE(rec.messages.texts()[0].startsWith("Nothing was imported: "));
    EXPECT_TRUE(ExchangeFolders::dataFiles(folder()).empty());
    EXPECT_TRUE(w->isVisible());
}

// Holds every read until released, as a file that takes long to read does.
class HeldReads final : public sys::Hook {
public:
    HeldReads() : previous_(sys::setHook(this)) {}
    ~HeldReads() override {
        // Releasing comes before the old hook is put back, so a read still waiting is let go even
        // if the test has not called release().
        release();
        sys::setHook(previous_);
    }
    void release() {
        const std::lock_guard<std::mutex> l(m_);
        released_ = true;
        cv_.notify_all();
    }
    // Both paths return 0, so a held read differs from the other calls only in its delay. A read
    // that begins after release() finds released_ set and does not wait.
    int before(sys::Call c, std::size_t*) override {
        if (c != sys::Call::Read) return 0;
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [this] { return released_; });
        return 0;
    }

private:
    sys::Hook* previous_;
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

TEST_F(ImportWindow, WhileTheFileIsReadTheProgramKeepsGoing) {
    // open() would not do here: it waits for the end of the very reading that is held back. The
    // file is written before the hook goes in.
    file_ = folder() / "holidays.ics";
    writeFile(file_, calendar_);
    HeldReads held;
    OpenImportWindow(shell(), file_);
    QWidget* w = shell().windows().openPerRequest().last();
    // Timers fire and the window answers while its file is being read.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    // A 10 ms timer can fire about 20 times in 200 ms. Asking for 5 leaves room for a slow
    // machine, yet fails if the read blocks the event loop.
    QTest::qWait(200);
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(w->property("reading").toBool());
    EXPECT_EQ(text(w, "lblSummary"), "Reading the file...");
    EXPECT_FALSE(w->findChild<QPushButton*>("cmdImport")->isEnabled());
    held.release();
    readingDone(w);
    EXPECT_EQ(text(w, "lblSummary"),
              "It holds 2 events and 1 to-do; 1 monthly rule will be skipped.");
    click(w, "cmdCancel");
    // Closed before its reading is done, the window takes no answer.
    HeldReads again;
    OpenImportWindow(shell(), file_);
    QWidget* closed = shell().windows().openPerRequest().last();
    click(closed, "cmdCancel");
    again.release();
    // Gives the late answer time to arrive while its window is already closed.
    QTest::qWait(100);
    EXPECT_TRUE(shell().windows().openPerRequest().isEmpty());
}

TEST_F(ImportWindow, AFileNamedAloneOnTheCommandLineIsOneToImport) {
    char prog[] = "kestrelday", ics[] = "/tmp/x.ics", txt[] = "/tmp/x.txt", opt[] = "--x";
    char* withIcs[] = {prog, ics};
    char* withTxt[] = {prog, txt};
    char* withTwo[] = {prog, ics, opt};
    // The count includes the program name, so 2 means one argument. The .ics path is taken, while
    // a .txt path or a second argument gives none.
    EXPECT_EQ(ExchangeFileArgument(2, withIcs), std::filesystem::path("/tmp/x.ics"));
    EXPECT_FALSE(ExchangeFileArgument(2, withTxt));
    EXPECT_FALSE(ExchangeFileArgument(3, withTwo));
}
