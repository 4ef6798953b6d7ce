/*
 * Prepares a calendar window on a fixed day and drives it with mouse and menu actions for the
 * tests built on it. The constructor sets the clock and writes the settings files; a test then
 * adds items with fillMonth() if it wants them, or replaces a file, and calls open(), which shows
 * the window over whatever is there by then. The static helpers find child widgets by object name,
 * and those that act let the event queue run afterwards, so a check can follow directly. Cells are
 * numbered 0 to 41, and their palette colours tell the state of a date.
 */
#pragma once

#include "calendar/frm_appointments.h"
#include "platform/window_services.h"
#include "shell/windows.h"
#include "store/hours_mask.h"
#include "store/initial_settings.h"
#include "store/schedule_store.h"
#include "support/gui_fixture.h"
#include "support/schedule_items.h"
#include "widgets/window_names.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolBar>

#include <string>
#include <vector>

namespace kd::test {

// The calendar over a program folder as an installation leaves it, on a day
// in March 1999 (a month that begins on a Monday, so day d is cell d), with a
// month file of items.
class CalendarFrame : public GuiTest {
protected:
    CalendarFrame() {
        RegisterWindows(shell());
        clock().set({{1999, 3, 10}, 9, 0, 0});
        state().SelectedDate = "03-10-1999";
        EXPECT_TRUE(WriteHoursMask(folder(), std::string(24, '1')));
        writeFile(folder() / "config" / "schcfg.vqc",
                  ScheduleSettingsBytes(InitialScheduleSlots()));
        writeFile(folder() / "config" / "schcfg2.vqc", InitialScheduleLook());
        writeFile(settingsFile(), InitialCalendarFile());
    }
    ~CalendarFrame() override { delete other_; }

    fs::path settingsFile() const { return folder() / "config" / "calcfg.vqc"; }
    fs::path month() const { return MonthFilePath(folder(), "03-01-1999"); }

    // Five dated items on four days: 5 (twice), 9, 22 and 26, not appended in date order. The
    // EVERYDAY item goes to the recurring file and would colour the whole month if it counted as a
    // dated one.
    void fillMonth() {
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = "03-05-1999",
                                                  .time = "9:30:00 AM",
                                                  .text = "Dentist\r\nbring the card",
                                                  .category = "Appointment"})));
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = "03-09-1999",
                                                  .time = "2:00:00 PM",
                                                  .text = "Budget meeting",
                                                  .category = "Meeting"})));
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = "03-05-1999",
                                                  .time = "10:05:00 PM",
                                                  .text = "Call Ann",
                                                  .category = "Personal Item"})));
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = "03-22-1999",
                                                  .time = "8:00:00 AM",
                                                  .text = "Team meeting",
                                                  .category = "Meeting"})));
        EXPECT_TRUE(AppendItem(month(), MakeItem({.tag = "03-26-1999",
                                                  .time = "12:00:00 AM",
                                                  .text = "Dentist's birthday",
                                                  .category = "Birthday"})));
        EXPECT_TRUE(
            AppendItem(RecurringFilePath(folder()), MakeItem({.tag = "EVERYDAY",
                                                              .time = "7:00:00 AM",
                                                              .text = "Dentist exercises",
                                                              .category = "Personal Item"})));
    }

    frmAppointments* open() {
        auto* w = qobject_cast<frmAppointments*>(shell().windows().show(win::Calendar));
        EXPECT_TRUE(w);
        // Focus and key events need an active window, so this waits for activation before the test
        // goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        processEvents();
        return w;
    }
    void leave(QWidget* w) {
        // A second top-level window takes the activation away; it is kept for the next call.
        if (!other_) other_ = new QWidget;
        other_->show();
        other_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(other_));
        processEvents();
        EXPECT_FALSE(w->isActiveWindow());
    }
    void comeBack(QWidget* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        processEvents();
    }
    static QWidget* buttonOf(QWidget* w, const char* action) {
        auto* a = w->findChild<QAction*>(action);
        EXPECT_TRUE(a) << action;
        // The action may sit on any of the bars; widgetForAction gives null for a bar without it,
        // and the search moves on.
        for (QToolBar* t : w->findChildren<QToolBar*>())
            if (QWidget* b = a ? t->widgetForAction(a) : nullptr) return b;
        return nullptr;
    }
    static void clickTool(QWidget* w, const char* action) {
        QWidget* b = buttonOf(w, action);
        // A fatal failure ends this helper alone; the calling test carries on.
        ASSERT_TRUE(b) << action;
        QTest::mouseClick(b, Qt::LeftButton);
        processEvents();
    }
    static void choose(QWidget* w, const char* entry) {
        auto* a = w->findChild<QAction*>(entry);
        ASSERT_TRUE(a) << entry;
        // Triggers the action directly, without opening its menu.
        a->trigger();
        processEvents();
    }
    // Opens a drop-down's list and clicks one of its entries.
    static void chooseEntry(QComboBox* box, const QString& text) {
        const int row = box->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        box->showPopup();
        QAbstractItemView* view = box->view();
        const QModelIndex i = view->model()->index(row, 0);
        // An entry far down, such as 2099 at row 104, has to be scrolled into view before
        // visualRect gives a point that can be clicked.
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        processEvents();
    }
    static QLabel* cell(QWidget* w, int c) {
        return w->findChild<QLabel*>(QStringLiteral("dateBox(%1)").arg(c));
    }
    static QColor colour(QWidget* w, int c) {
        return cell(w, c)->palette().color(QPalette::Window);
    }
    // The cells showing HighlightColour.
    static std::vector<int> highlighted(QWidget* w) {
        std::vector<int> out;
        // One colour is compared, so a highlighted date is missing from the result while it shows
        // the colour for the mouse.
        for (int c = 0; c < 42; ++c)
            if (colour(w, c) == QColor(0, 180, 240)) out.push_back(c);
        return out;
    }
    // The mouse comes into cell c (twice within it, so a pointer already
    // resting on that spot still moves).
    static void hover(QWidget* w, int c, QPoint offset = {}) {
        QLabel* l = cell(w, c);
        QTest::mouseMove(l, l->rect().center() + offset + QPoint(1, 1));
        QTest::mouseMove(l, l->rect().center() + offset);
        processEvents();
    }
    static int twips(int pixels) { return PixelsToTwips(pixels); }
    template <class T> static T* child(QWidget* w, const QString& name) {
        T* c = w->findChild<T*>(name);
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }

    // Has no parent widget, so the destructor deletes it; stays null until leave() is first
    // called.
    QWidget* other_ = nullptr;
};

} // namespace kd::test
