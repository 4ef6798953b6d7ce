// The tool bar window: its shapes, switches, dragging, menus, tray icon and
// settings file.
#include "shell/option_bar.h"
#include "shell/shell_test_support.h"
#include "shell/windows.h"
#include "store/fields.h"
#include "support/gui_fixture.h"
#include "widgets/window_names.h"

#include "platform/window_services.h"
#include "store/initial_settings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <set>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// Slots 1..12 hold bytes the program never touches, slot 20 too.
std::string tbarFile(std::int16_t top, std::int16_t left, std::int16_t height, std::int16_t width,
                     std::int16_t show, std::int16_t onTop, std::int16_t arrangement) {
    // Twenty slots of 16 bits: twelve of filler, the seven settings, then one more.
    std::vector<std::int16_t> v;
    // Neighbouring filler slots differ, so a shifted write would show: slot 1 is 4369 - 500 =
    // 3869, and slot 7, where i % 7 is 0, is -500. The largest, 6 * 4369 - 500 = 25714, still fits
    // 16 bits.
    for (int i = 1; i <= 12; ++i)
        v.push_back(static_cast<std::int16_t>(0x1111 * (i % 7) - 500));
    for (std::int16_t x :
         std::initializer_list<std::int16_t>{top, left, height, width, show, onTop, arrangement})
        v.push_back(x);
    // Lies behind the last setting, so a save that cut the file off after the settings would lose
    // it.
    v.push_back(0x2A2A);
    return SlotFileBytes(v);
}

// Stored sizes are in twips, 15 to a pixel here: 4320 gives 288.
int px(int twips) {
    return TwipsToPixels(twips);
}

QStringList captions(const QMenu* m) {
    QStringList out;
    for (const QAction* a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// A missing action is reported by name here, before the caller uses the pointer.
QAction* item(QWidget* owner, const char* name) {
    auto* a = owner->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint local) {
    // The held buttons are those still down after the event: none on a release, the button itself
    // on a press and on a move during a drag.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class OptionBarTest : public test::GuiTest {
protected:
    OptionBarTest() {
        // Registration comes first because instanceAs makes the bar from the registered factory.
        // Making the bar does not show it; tests that need the settings file call
        // applyStoredSettings themselves.
        RegisterWindows(shell());
        bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
    }
    ~OptionBarTest() override {
        // A failed check can leave a menu open, and an open popup would go on taking the input.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w)) m->hide();
    }
    std::filesystem::path tbar() const { return folder() / "config" / "tbar.vqc"; }
    // A fresh program run over the same folder.
    frmOptionBar* restart() {
        // The old shell and its pending events go before the new one is made, so the two never
        // overlap. The new state needs its folder before the settings are read, and bar must be
        // fetched again because the old window went with its shell.
        shell_.reset();
        test::processEvents();
        shell_ = std::make_unique<Shell>();
        state().ProgramFolder = folder();
        RegisterWindows(shell());
        bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
        bar->applyStoredSettings();
        return bar;
    }

    // Tests run with a notification area unless they put a TrayAvailability of false in an inner
    // scope.
    test::TrayAvailability tray{true};
    RecordingProcessEnd& ended = rec.processEnd;
    frmOptionBar* bar = nullptr;
};

} // namespace

TEST_F(OptionBarTest, EachArrangementSizesTheWindowAndWrapsTheButtonsIntoItsRows) {
    struct Case {
        int n;
        int rows, columns, height, width;
    };
    // Arrangement number, rows, columns, then height and width in twips. Rows times columns is 12
    // in each case.
    const Case cases[] = {{6, 12, 1, 4320, 480}, {2, 2, 6, 1020, 2280}, {3, 3, 4, 1350, 1560},
                          {4, 4, 3, 1680, 1200}, {5, 6, 2, 2340, 840},  {1, 1, 12, 690, 4455}};
    QMenu* sub = bar->findChild<QMenu*>(QStringLiteral("mnuButtonArrangement"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(captions(sub),
              QStringList({"1 x 12", "2 x 6", "3 x 4", "-", "4 x 3", "6 x 2", "12 x 1"}));
    bar->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        item(bar, QStringLiteral("mnuArrangement(%1)").arg(c.n).toLatin1().constData())->trigger();
        EXPECT_EQ(bar->arrangement(), c.n);
        EXPECT_EQ(bar->size(), QSize(px(c.width), px(c.height)));
        // The sizes are multiples of 15, so nothing is lost on the way back: 4455 / 15 = 297 and
        // 297 * 15 = 4455.
        EXPECT_EQ(PixelsToTwips(bar->width()), c.width);
        EXPECT_EQ(PixelsToTwips(bar->height()), c.height);
        // The chosen item is checked and the one chosen before it has lost its mark.
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(item(bar, QStringLiteral("mnuArrangement(%1)").arg(k).toLatin1().constData())
                          ->isChecked(),
                      k == c.n);
        auto* strip = bar->findChild<QWidget*>(QStringLiteral("Toolbar1"));
        EXPECT_EQ(strip->width(), bar->width());
        EXPECT_EQ(strip->height(), bar->height());
        // Distinct left edges give the columns and distinct top edges the rows: 2 x 6 leaves six
        // values in xs and two in ys. Positions are mapped to the bar, because a button's own x
        // and y count from its parent.
        std::set<int> xs, ys;
        for (int i = 1; i <= 12; ++i) {
            QToolButton* b = bar->button(i);
            const QRect r(b->mapTo(bar, QPoint(0, 0)), b->size());
            EXPECT_TRUE(bar->rect().contains(r)) << "button " << i << " is cut off";
            xs.insert(r.x());
            ys.insert(r.y());
        }
        EXPECT_EQ(static_cast<int>(ys.size()), c.rows);
        EXPECT_EQ(static_cast<int>(xs.size()), c.columns);
        // Buttons run left to right, then down.
        EXPECT_LT(bar->button(1)->y(), bar->button(12)->y() + (c.rows == 1 ? 1 : 0));
    }
}

TEST_F(OptionBarTest, AlwaysOnTopKeepsThePlaceAndTheArrangementsSizeBothWays) {
    bar->show();
    item(bar, "mnuArrangement(3)")->trigger();
    bar->move(140, 90);
    const QSize size(px(1560), px(1350));
    QAction* onTop = item(bar, "mnuAlwaysOnTop");
    // Qt hides a window when its flags are set, so the bar has to show itself again and keep its
    // place and size. The second trigger checks the same on the way back.
    onTop->trigger();
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_TRUE(bar->alwaysOnTop());
    EXPECT_TRUE(bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos(), QPoint(140, 90));
    EXPECT_EQ(bar->size(), size);
    onTop->trigger();
    EXPECT_FALSE(onTop->isChecked());
    EXPECT_FALSE(bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos(), QPoint(140, 90));
    EXPECT_EQ(bar->size(), size);
    EXPECT_EQ(bar->arrangement(), 3);
}

TEST_F(OptionBarTest, TheStripDragsTheBarOnlyWhileUnpinned) {
    bar->show();
    bar->move(50, 50);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    auto* strip = bar->findChild<QWidget*>(QStringLiteral("Picture1"));
    auto* title = bar->findChild<QWidget*>(QStringLiteral("Image1"));
    ASSERT_TRUE(strip && title);
    // One full press, move and release on the given widget. An unpinned bar follows by delta: from
    // (50, 50), a drag of (40, 30) ends at (90, 80).
    auto drag = [&](QWidget* by, QPoint delta) {
        const QPoint at(by->width() - 3, 4);
        sendMouse(by, QEvent::MouseButtonPress, Qt::LeftButton, at);
        sendMouse(by, QEvent::MouseMove, Qt::LeftButton, at + delta);
        sendMouse(by, QEvent::MouseButtonRelease, Qt::LeftButton, at + delta);
        test::processEvents();
    };
    // Picture 1 means unpinned and 2 pinned; button 1 switches between them.
    EXPECT_EQ(bar->pinPicture(), 1);
    drag(strip, {40, 30});
    EXPECT_EQ(bar->pos(), QPoint(90, 80));
    drag(title, {-20, 10});
    EXPECT_EQ(bar->pos(), QPoint(70, 90));

    QTest::mouseClick(bar->button(1), Qt::LeftButton);
    EXPECT_EQ(bar->pinPicture(), 2);
    EXPECT_TRUE(bar->pinned());
    // The same gestures that moved the bar before must now leave it at (70, 90), whichever of the
    // two widgets gets them.
    drag(strip, {40, 30});
    drag(title, {40, 30});
    EXPECT_EQ(bar->pos(), QPoint(70, 90));

    QTest::mouseClick(bar->button(1), Qt::LeftButton);
    EXPECT_EQ(bar->pinPicture(), 1);
    drag(strip, {5, 5});
    EXPECT_EQ(bar->pos(), QPoint(75, 95));
}

TEST_F(OptionBarTest, RightButtonReleasedOverTheButtonsOpensTheBarMenu) {
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    QMenu* menu = bar->barMenu();
    EXPECT_EQ(menu->objectName(), "mnuPopup2");
    EXPECT_EQ(captions(menu),
              QStringList({"Hide Toolbar", "-", "Always on Top", "Show Toolbar upon startup", "-",
                           "Button Arrangement"}));
    QTest::mouseClick(bar->button(7), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(menu->isVisible());
    // Only the release is sent, since it is the release that opens the menu.
    QTest::mouseRelease(bar->button(7), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // Between the buttons too, on the strip itself.
    QTest::mouseRelease(bar->findChild<QWidget*>(QStringLiteral("Toolbar1")), Qt::RightButton, {},
                        QPoint(bar->width() - 2, 10));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    // The menu key opens it too.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(2, 2),
                          bar->button(3)->mapToGlobal(QPoint(2, 2)));
    // A keyboard request brings no mouse release, so it has to reach the menu by way of the
    // context menu event.
    QApplication::sendEvent(bar->button(3), &key);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    QAction* startup = item(bar, "mnuShowOnStartup");
    EXPECT_FALSE(startup->isChecked());
    startup->trigger();
    EXPECT_TRUE(bar->showOnStartup());
    startup->trigger();
    EXPECT_FALSE(bar->showOnStartup());

    item(bar, "mnuHideToolbar")->trigger();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(OptionBarTest, ButtonsCarryTheirTipsAndOpenTheirWindows) {
    // The page that the Help button opens. The launch is recorded, and its path is checked after
    // the clicks.
    writeFile(folder() / "vqhelp" / "index.html", "<html></html>");
    // Stand-ins for the windows the buttons open.
    for (const QString& name :
         {win::Contacts, win::Schedule, win::Notes, win::Calendar, win::GlobalTools})
        shell().windows().registerSingle(name, [name] {
            // The name is captured by value because the factory runs after the loop variable is
            // gone.
            auto* w = new QWidget;
            w->setObjectName(name);
            return w;
        });
    // These names get a new widget for each opening, so the checks below look for them in
    // openPerRequest() and not with existing().
    for (const QString& name : {win::Search, win::DesktopNote})
        shell().windows().registerPerRequest(name, [name] {
            auto* w = new QWidget;
            w->setObjectName(name);
            return w;
        });
    struct Case {
        int button;
        const char* tip;
        QString opens; // empty: no window
    };
    const Case cases[] = {
        {2, "Open Contact Book", win::Contacts},
        {3, "Add a NEW Contact", win::Contacts},
        {4, "Open Today's Schedule && Tasks", win::Schedule},
        {5, "Add a NEW schedule item", win::Schedule},
        {6, "Open Deskslips", win::Notes},
        {7, "Add a NEW Deskslip", win::DesktopNote},
        {8, "Open Calendar", win::Calendar},
        {9, "Tools and Configuration", win::GlobalTools},
        {10, "Help", {}},
        {11, "Search", win::Search},
    };
    EXPECT_EQ(bar->button(1)->toolTip(), "Pin/Unpin to desktop");
    EXPECT_EQ(bar->button(12)->toolTip(), "Hide Toolbar");
    bar->show();
    // The date key puts the month first, so 4 March 2027 is expected as 03-04-2027 once a schedule
    // button has been clicked.
    clock().set({{2027, 3, 4}, 10, 0, 0});
    state().SelectedDate = "01-01-2000";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        QToolButton* b = bar->button(c.button);
        EXPECT_EQ(b->objectName(), QStringLiteral("Toolbar1.Buttons(%1)").arg(c.button));
        // The table doubles the ampersand as a menu caption does, while a tool tip shows it
        // single: "Open Today's Schedule & Tasks".
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.tip).replace("&&", "&"));
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->accessibleName().isEmpty());
        // Search and deskslip windows are judged by growth: the list must be one longer, with the
        // new window last.
        const int before = static_cast<int>(shell().windows().openPerRequest().size());
        QTest::mouseClick(b, Qt::LeftButton);
        if (c.opens == win::Search || c.opens == win::DesktopNote) {
            ASSERT_EQ(static_cast<int>(shell().windows().openPerRequest().size()), before + 1);
            EXPECT_EQ(shell().windows().openPerRequest().last()->objectName(), c.opens);
        } else if (!c.opens.isEmpty()) {
            QWidget* w = shell().windows().existing(c.opens);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
            // Contacts and Schedule are each opened by two buttons; hiding the window makes the
            // second click prove that it shows it again.
            w->hide();
        }
    }
    // Nothing is reset between the clicks, so these values are what the whole round left behind. A
    // search from the tool bar passes area 1.
    EXPECT_EQ(state().SelectedDate, "03-04-2027");
    EXPECT_EQ(state().NewItemRequested, 1);
    EXPECT_EQ(state().NewContactRequested, 1);
    EXPECT_EQ(state().SearchArea, 1);
    ASSERT_EQ(rec.launch.opened.size(), 1u);
    EXPECT_TRUE(rec.launch.opened[0].toLocalFile().endsWith("vqhelp/index.html"));

    // Button 12 hides the bar; the tray icon stays and the alarm clock keeps ticking.
    bar->startTimers();
    QTest::mouseClick(bar->button(12), Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(bar->tray()->isEnabled());
    EXPECT_TRUE(bar->alarmTimer()->isActive());
}

TEST_F(OptionBarTest, TrayIconShowsTheClockAndOpensItsMenuOrTheBar) {
    TrayIcon* tray = bar->tray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->objectName(), "TrayIt1");
    EXPECT_TRUE(tray->isEnabled());
    // Until the clock is first written, the tip is the bare name.
    EXPECT_EQ(tray->toolTip(), "Kestrelday");

    struct Case {
        int h, m;
        const char* time;
    };
    // The edges of the twelve-hour clock: hour 0 reads 12 AM, hour 12 reads 12 PM, hour 13 reads 1
    // PM, and minutes keep two digits, as in 9:05PM.
    const Case cases[] = {
        {0, 7, "12:07AM"}, {12, 30, "12:30PM"}, {13, 0, "1:00PM"}, {21, 5, "9:05PM"}};
    // The tip uses the system's short date form, so the expected text is formatted the same way
    // and the test holds under any locale.
    const QString date = QLocale::system().toString(QDate(2026, 12, 21), QLocale::ShortFormat);
    for (const Case& c : cases) {
        clock().set({{2026, 12, 21}, c.h, c.m, 0});
        bar->UpdateTrayClock();
        EXPECT_EQ(tray->toolTip(), QStringLiteral("Kestrelday 4.0  [%1, %2]").arg(c.time, date));
    }
    // The alarm clock's tick ends by setting it.
    clock().set({{2026, 12, 21}, 0, 7, 0});
    bar->AlarmClockTick();
    EXPECT_TRUE(tray->toolTip().startsWith("Kestrelday 4.0  [12:07AM, "));

    QMenu* menu = bar->trayMenu();
    EXPECT_EQ(menu->objectName(), "mnuPopup1");
    EXPECT_EQ(tray->menu(), menu);
    EXPECT_EQ(captions(menu),
              QStringList({"Show Toolbar", "-", "Add a NEW Contact", "Open Contact Book", "-",
                           "View Calendar", "View Today's Schedule", "Add a NEW Schedule Item", "-",
                           "View Deskslips", "Add a NEW Deskslip", "-", "Tools && Configuration",
                           "Sync Now", "-", "Exit Kestrelday"}));
    // A right click opens the menu alone; the bar must stay hidden.
    tray->simulateButton(TrayIcon::Right);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(bar->isVisible());
    menu->hide();

    // Hidden with "Hide Toolbar", a left click brings the bar back; so does the middle button.
    bar->show();
    QTest::mouseClick(bar->button(12), Qt::LeftButton);
    ASSERT_FALSE(bar->isVisible());
    tray->simulateButton(TrayIcon::Left);
    EXPECT_TRUE(bar->isVisible());
    bar->hide();
    tray->simulateButton(TrayIcon::Middle);
    EXPECT_TRUE(bar->isVisible());
    bar->hide();
    item(bar, "mnuTrayShowToolbar")->trigger();
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(OptionBarTest, AnIdleTickReadsTheClockOnce) {
    // Counts the readings of the fake clock it stands in for.
    class CountingClock final : public Clock {
    public:
        explicit CountingClock(const Clock& c) : c_(c) {}
        DateTime now() const override {
            // The count is mutable because now() is const. The time itself still comes from the
            // wrapped clock.
            ++readings;
            return c_.now();
        }
        mutable int readings = 0;

    private:
        const Clock& c_;
    } counting(clock());
    clock().set({{2026, 12, 21}, 10, 41, 0});
    setClock(&counting);
    bar->AlarmClockTick();
    // The counting clock is a local object, so the fake one is put back before it goes out of
    // scope.
    setClock(&clock());
    // With a single reading, all parts of the tick work from the same time, even when a minute
    // turns meanwhile.
    EXPECT_EQ(counting.readings, 1);
    EXPECT_TRUE(bar->tray()->toolTip().startsWith("Kestrelday 4.0  [10:41AM, "));
}

TEST_F(OptionBarTest, GlobalMenuIconsAreThere) {
    // The indexes run from 0 to 10, the same range the global menu's items use.
    for (int i = 0; i <= 10; ++i) {
        EXPECT_FALSE(bar->glIcon(i).isNull()) << i;
        EXPECT_FALSE(bar->glIcon(i).pixmap(16, 16).toImage().isNull()) << i;
    }
}

TEST_F(OptionBarTest, StoredSettingsComeBackAndAreSavedByteForByte) {
    const std::string stored = tbarFile(600, 900, 4320, 480, 1, 1, 6);
    writeFile(tbar(), stored);
    bar->applyStoredSettings();
    EXPECT_TRUE(bar->isVisible());
    // Top is stored before left, while QPoint takes x first: 900 / 15 = 60 across and 600 / 15 =
    // 40 down.
    EXPECT_EQ(bar->pos(), QPoint(60, 40));
    EXPECT_EQ(bar->size(), QSize(32, 288));
    EXPECT_EQ(bar->arrangement(), 6);
    EXPECT_TRUE(item(bar, "mnuArrangement(6)")->isChecked());
    EXPECT_TRUE(bar->alwaysOnTop());
    EXPECT_TRUE(bar->showOnStartup());
    // The file has no slot for the pin, so the bar starts unpinned.
    EXPECT_EQ(bar->pinPicture(), 1);

    // Saves the settings and passes the exit code to the recorder, which does not end the process,
    // so the bar can still be examined below.
    bar->doExitProgram();
    // The whole file is compared, so the save has to carry over the filler slots and slot 20 as
    // they were read.
    EXPECT_EQ(readFile(tbar()), stored);
    EXPECT_EQ(ended.codes, std::vector<int>{0});
    EXPECT_FALSE(bar->tray()->isEnabled());
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(OptionBarTest, ChosenShapeAndPlaceComeBackAtTheNextStart) {
    writeFile(tbar(), tbarFile(600, 900, 690, 4455, 0, 0, 1));
    bar->applyStoredSettings();
    EXPECT_FALSE(bar->isVisible());
    bar->show();
    item(bar, "mnuArrangement(6)")->trigger();
    bar->move(120, 90);
    item(bar, "mnuShowOnStartup")->trigger();
    QTest::mouseClick(bar->button(1), Qt::LeftButton); // pinned: not kept
    bar->doExitProgram();
    const std::string saved = readFile(tbar());
    // Twelve slots of two bytes put the first setting at byte 24, and seven settings take 14
    // bytes. The move to (120, 90) is saved with the top first, as 1350 and then 1800.
    EXPECT_EQ(saved.substr(24, 14), SlotFileBytes({90 * 15, 120 * 15, 4320, 480, 1, 0, 6}));

    restart();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos(), QPoint(120, 90));
    EXPECT_EQ(bar->size(), QSize(px(480), px(4320)));
    EXPECT_EQ(bar->arrangement(), 6);
    EXPECT_FALSE(bar->pinned());
}

TEST_F(OptionBarTest, AnUnknownArrangementKeepsTheStoredSizeAndIsSavedAsTheRowOfTwelve) {
    // No arrangement has the number 9. The size still comes from the file, 3000 / 15 = 200 by 1500
    // / 15 = 100, and the number alone is replaced by 1, in the menu and in the saved file.
    writeFile(tbar(), tbarFile(300, 450, 1500, 3000, 1, 0, 9));
    bar->applyStoredSettings();
    EXPECT_EQ(bar->size(), QSize(200, 100));
    EXPECT_EQ(bar->arrangement(), 1);
    EXPECT_TRUE(item(bar, "mnuArrangement(1)")->isChecked());
    for (int k = 2; k <= 6; ++k)
        EXPECT_FALSE(item(bar, QStringLiteral("mnuArrangement(%1)").arg(k).toLatin1().constData())
                         ->isChecked());
    bar->doExitProgram();
    EXPECT_EQ(readFile(tbar()), tbarFile(300, 450, 1500, 3000, 1, 0, 1));
}

TEST_F(OptionBarTest, APlaceOnNoScreenBringsTheBarOntoThePrimaryScreen) {
    // In pixels this is 2000 down and 2000 to the left of the origin.
    writeFile(tbar(), tbarFile(30000, -30000, 690, 4455, 1, 0, 1));
    bar->applyStoredSettings();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(bar->pos(), bar->size()))) << bar->x() << "," << bar->y();
    // A place that is partly on the screen is left alone.
    writeFile(tbar(), tbarFile(150, -1500, 690, 4455, 1, 0, 1));
    restart();
    EXPECT_EQ(bar->pos(), QPoint(-100, 10));
}

TEST_F(OptionBarTest, WithoutANotificationAreaTheBarIsShownWhateverTheSwitchSays) {
    writeFile(tbar(), tbarFile(600, 900, 690, 4455, 0, 0, 1));
    {
        // The inner scope ends this setting before restart(), which then finds the fixture's
        // notification area again.
        test::TrayAvailability none(false);
        bar->applyStoredSettings();
        EXPECT_TRUE(bar->isVisible());
        // Being shown out of need does not turn the switch on, so the file keeps its 0 and the bar
        // starts hidden once a tray is there.
        EXPECT_FALSE(bar->showOnStartup());
        bar->doExitProgram();
    }
    EXPECT_EQ(readFile(tbar()), tbarFile(600, 900, 690, 4455, 0, 0, 1));
    // With one, the stored switch decides.
    restart();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(bar->tray()->isEnabled());
}

TEST_F(OptionBarTest, AMissingSettingsFileIsMadeAndTheBarStartsAsARowOfTwelve) {
    std::filesystem::remove(tbar());
    // Without a file the defaults apply, 4455 by 690 twips and not shown at startup, and the file
    // is written at once, before any exit.
    bar->applyStoredSettings();
    EXPECT_TRUE(std::filesystem::exists(tbar()));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->size(), QSize(px(4455), px(690)));
    EXPECT_EQ(bar->arrangement(), 1);
    bar->doExitProgram();
    const std::string saved = readFile(tbar());
    // A new file ends with the last setting: 12 + 7 = 19 slots, or 38 bytes, with zeros in the
    // first twelve.
    ASSERT_EQ(saved.size(), 38u);
    EXPECT_EQ(saved.substr(0, 24), std::string(24, '\0'));
    // Starts at byte 28, past top and left, because no fixed place is expected for a new bar.
    EXPECT_EQ(saved.substr(28, 10), SlotFileBytes({690, 4455, 0, 0, 1}));
}

namespace {

// Points at w as the user does, with another window active, and waits for a tip.
QString tipShownOnHover(QWidget* w) {
    // A tip left from the call before would satisfy the wait further down, so it has to be gone
    // first. An empty result means that no new tip came up or the old one stayed.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) return {};
    QTest::mouseMove(w->window(), QPoint(1, 1)); // off the button first
    // With no position given, the pointer goes to the middle of the widget. Coming in from outside
    // makes it a fresh hover.
    QTest::mouseMove(w);
    const bool shown = QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000);
    return shown ? QToolTip::text() : QString();
}

} // namespace

// By default Qt shows tool tips only in the active window, so the bar has to ask for them while
// the user works elsewhere.
TEST_F(OptionBarTest, ButtonTipsShowWhileAnotherWindowIsActive) {
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    QWidget other;
    // Set 40 pixels below the bar so that it covers none of the buttons.
    other.setGeometry(bar->geometry().translated(0, bar->height() + 40));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Without this the tips could appear simply because the bar was active, and the test would
    // prove nothing.
    ASSERT_FALSE(bar->isActiveWindow());

    EXPECT_EQ(tipShownOnHover(bar->button(4)), "Open Today's Schedule & Tasks");
    EXPECT_EQ(tipShownOnHover(bar->button(8)), "Open Calendar");
    EXPECT_TRUE(other.isActiveWindow()) << "pointing activates nothing";
    QToolTip::hideText();
}
