/*
 * Drives the real Deskslip windows with simulated mouse input against a note file in the test's
 * own folder. The constructor registers the windows with the shell, which has to happen before one
 * is opened. Tests put records into the file first, open windows through the same entry points as
 * the program, act on them, and then read the file back to compare it with what the window showed.
 * Events are processed after each action, so windows have opened or closed before the next check.
 */
#pragma once

#include "deskslips/deskslips_entry.h"
#include "deskslips/frm_note.h"
#include "deskslips/frm_notes.h"
#include "store/deskslip_store.h"
#include "store/fields.h"
#include "support/gui_fixture.h"
#include "support/passthrough_storage.h"
#include "widgets/limited_text_edit.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>

namespace kd::test {

// The default place, 1500 twips, is 100 pixels at 15 twips to the pixel; 10 points is the normal
// text size.
inline DeskslipRecord MakeNote(int colour, const std::string& text, int left = 1500,
                               int top = 1500) {
    DeskslipRecord r;
    r.colour = static_cast<std::int16_t>(colour);
    r.left = static_cast<std::int16_t>(left);
    r.top = static_cast<std::int16_t>(top);
    r.width = 4125;
    r.height = 2880;
    r.textSize = 10;
    r.lastAccessed = "12/1/26";
    r.text = text;
    return r;
}

class DeskslipTest : public GuiTest {
protected:
    DeskslipTest() { RegisterDeskslipsWindows(shell()); }

    void store(const std::vector<DeskslipRecord>& notes) {
        for (const auto& n : notes)
            ASSERT_TRUE(AppendDeskslip(folder(), n));
    }
    DeskslipRecord stored(int n) {
        DeskslipRecord r;
        EXPECT_TRUE(ReadDeskslip(folder(), n, r));
        return r;
    }
    int count() { return CountDeskslips(folder()); }

    frmNote* openNote(int n) {
        auto* w = qobject_cast<frmNote*>(OpenDeskslip(shell(), n));
        processEvents();
        return w;
    }
    QList<frmNote*> openNotes() {
        QList<frmNote*> out;
        // A window that is closed but still listed by the shell is left out by the visibility
        // test.
        for (QWidget* w : shell().windows().openPerRequest())
            if (auto* n = qobject_cast<frmNote*>(w); n && n->isVisible()) out.append(n);
        return out;
    }

    // A press and release on a widget's centre.
    static void press(QWidget* w) { QTest::mousePress(w, Qt::LeftButton); }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Pops the note's options menu up with the mouse and clicks one item.
    void chooseOption(frmNote* note, const char* item) {
        // The menu pops up on the press, so no release is sent before the item is clicked.
        press(note->findChild<QWidget*>("imgOptions"));
        QMenu* m = note->optionsMenu();
        ASSERT_TRUE(m->isVisible());
        QAction* a = m->findChild<QAction*>(item);
        ASSERT_NE(a, nullptr) << item;
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        processEvents();
    }
    void saveAndExit(frmNote* note) {
        // A release alone is sent, so the save has to act on the release.
        QTest::mouseRelease(note->findChild<QWidget*>("imgSave"), Qt::LeftButton);
        processEvents();
    }
};

// Clicks the tool bar button of the action named name.
inline void ClickToolButton(QWidget* window, const char* name) {
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        for (QAction* a : bar->actions()) {
            if (a->objectName() == QLatin1String(name)) {
                QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
                processEvents();
                return;
            }
        }
    }
    ADD_FAILURE() << "no button " << name;
}

} // namespace kd::test
