/*
 * Opens the schedule window over a program folder and drives it through focus changes, toolbar
 * clicks and menu actions. A test adjusts the settings held in memory, calls writeSettings() to
 * put them on disk, and then opens the window. Steps that change the active window wait for the
 * change and then process events, so that the window's reactions are done before the test looks at
 * them.
 */
#pragma once

#include "schedule/frm_todo.h"
#include "shell/windows.h"
#include "store/hours_mask.h"
#include "store/initial_settings.h"
#include "support/gui_fixture.h"
#include "widgets/limited_text_edit.h"
#include "widgets/window_names.h"

#include <QAction>
#include <QImage>
#include <QTest>
#include <QToolBar>

#include <string>
#include <vector>

namespace kd::test {

inline const std::string kWed = "09-30-1998";

// A schedule window over a program folder with an installation's settings
// files ready to write.
class ScheduleFrame : public GuiTest {
protected:
    ScheduleFrame() {
        RegisterWindows(shell());
        EXPECT_TRUE(WriteHoursMask(folder(), std::string(24, '1')));
        state().SelectedDate = kWed;
        // These are copies in memory; no settings file exists on their account until
        // writeSettings() is called.
        slots_ = InitialScheduleSlots();
        look_ = InitialScheduleLook();
    }
    // The second window has no parent to delete it. The pointer stays null when leave() was never
    // called, and deleting null does nothing.
    ~ScheduleFrame() override { delete other_; }

    fs::path settingsFile() const { return folder() / "config" / "schcfg.vqc"; }
    fs::path lookFile() const { return folder() / "config" / "schcfg2.vqc"; }
    void writeSettings() {
        writeFile(settingsFile(), ScheduleSettingsBytes(slots_));
        writeFile(lookFile(), look_);
    }

    frmToDo* open() {
        auto* w = qobject_cast<frmToDo*>(shell().windows().show(win::Schedule));
        EXPECT_TRUE(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        processEvents();
        return w;
    }
    // Another window comes to the front.
    void leave(frmToDo* w) {
        // Made on first use and then kept, so leaving several times reuses one window.
        if (!other_) other_ = new QWidget;
        other_->show();
        other_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(other_));
        processEvents();
        EXPECT_FALSE(w->isActiveWindow());
    }
    void clickTool(frmToDo* w, const char* name) {
        auto* a = w->findChild<QAction*>(name);
        ASSERT_TRUE(a) << name;
        QWidget* button = nullptr;
        // An action can sit on several toolbars or none; widgetForAction() gives null for a
        // toolbar without it.
        for (QToolBar* t : w->findChildren<QToolBar*>())
            if (QWidget* b = t->widgetForAction(a)) button = b;
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        processEvents();
    }
    void choose(frmToDo* w, const char* entry) {
        auto* a = w->findChild<QAction*>(entry);
        ASSERT_TRUE(a) << entry;
        // Runs the action directly, with no mouse or menu. A disabled action ignores this.
        a->trigger();
        processEvents();
    }
    void comeBack(frmToDo* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        processEvents();
    }
    void comeBackAndUntick(frmToDo* w) {
        comeBack(w);
        auto* save = w->findChild<QAction*>("mnuSavePrefs");
        // Triggering flips the tick, so the entry has to be ticked beforehand; from unticked this
        // would tick it and the check would fail.
        save->trigger();
        EXPECT_FALSE(save->isChecked());
    }
    template <class T> static T* child(QWidget* w, const QString& name) {
        T* c = w->findChild<T*>(name);
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }

    ScheduleSettings slots_;
    std::string look_;
    QWidget* other_ = nullptr;
};

inline void writePicture(const fs::path& file, QColor c) {
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(c);
    // The format is named, so the file's extension does not matter. A failure here ends this
    // function but not the calling test.
    ASSERT_TRUE(img.save(QString::fromStdString(file.string()), "PNG"));
}

} // namespace kd::test
