/*
 * Lets tests drive the item editor the way a user would and then look at what reached the disk.
 * Controls are found by object name inside the editor window, and clicks and keys are sent to them
 * as real input events. The path helpers and texts() read the resulting files directly, without
 * going through the window. newItem() prepares the editor for a fresh item on the selected date.
 */
#pragma once

#include "schedule/alarm_setup.h"
#include "schedule/item_editor.h"
#include "schedule/schedule_entry.h"
#include "schedule/spinner.h"
#include "store/held_item.h"
#include "store/schedule_store.h"
#include "support/gui_fixture.h"
#include "support/schedule_items.h"
#include "widgets/window_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace kd::test {

// A window test with the item editor at hand.
class EditorTest : public GuiTest {
protected:
    // Runs before SetUp(), so the windows are registered before any test asks for one.
    EditorTest() { RegisterScheduleWindows(shell()); }

    frmAddToDoItem* editor() { return ItemEditorWindow(shell()); }
    frmAlarm* setup() { return shell().windows().existingAs<frmAlarm>(win::AlarmSetup); }

    template <class T> T* in(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QLatin1String(name));
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. The null is still returned.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    template <class T> T* ed(const char* name) { return in<T>(editor(), name); }

    // A check box is clicked on its box, which its label may not reach.
    void click(QAbstractButton* b) {
        if (qobject_cast<QCheckBox*>(b))
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        else
            QTest::mouseClick(b, Qt::LeftButton);
    }
    void click(const char* name) { click(ed<QAbstractButton>(name)); }
    void up(const char* spinner, int times = 1) {
        for (int i = 0; i < times; ++i)
            click(ed<Spinner>(spinner)->upButton());
    }
    void down(const char* spinner, int times = 1) {
        for (int i = 0; i < times; ++i)
            click(ed<Spinner>(spinner)->downButton());
    }
    // Tries one control type after another and returns the first match; an unknown name is a test
    // failure and gives an empty string.
    QString text(const char* name) {
        if (auto* e = editor()->findChild<QLineEdit*>(QLatin1String(name))) return e->text();
        if (auto* l = editor()->findChild<QLabel*>(QLatin1String(name))) return l->text();
        if (auto* c = editor()->findChild<QComboBox*>(QLatin1String(name))) return c->currentText();
        if (auto* p = editor()->findChild<QPlainTextEdit*>(QLatin1String(name)))
            return p->toPlainText();
        ADD_FAILURE() << "no control " << name;
        return {};
    }
    void choose(const char* combo, const QString& entry) {
        auto* c = ed<QComboBox>(combo);
        const int at = c->findText(entry);
        // findText() gives -1 for a missing entry, and setting that index would clear the
        // selection instead of failing.
        ASSERT_GE(at, 0) << entry.toStdString();
        c->setCurrentIndex(at); // as a choice from the drop-down list
    }
    void type(const QString& s) { QTest::keyClicks(ed<QPlainTextEdit>("txtDescription"), s); }

    void newItem(int hour24 = 9) { PrepareNewItem(shell(), {state().SelectedDate, hour24, true}); }

    fs::path month(const std::string& key) const { return MonthFilePath(folder(), key); }
    fs::path recurring() const { return RecurringFilePath(folder()); }
    // Spelled out here, so it does not follow HeldItemPath() if that changes.
    fs::path held() const { return folder() / "data" / "temp.vqd"; }
    // Descriptions in file order, so a comparison checks the order too.
    std::vector<std::string> texts(const fs::path& file) const {
        std::vector<std::string> out;
        for (const auto& it : ReadAllItems(file))
            out.push_back(it.description());
        return out;
    }
};

} // namespace kd::test
