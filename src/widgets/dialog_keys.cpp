/*
 * Turns key presses in a dialog into button clicks through an event filter. Each BindDialogKeys
 * call makes one filter object, owned by the window, and installs it on the window and, if asked,
 * on its text boxes. On a text box it sees Enter before the box does; on the window it gets the
 * keys that the focused control left unhandled.
 */
#include "dialog_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace kd {

namespace {

class DialogKeys final : public QObject {
public:
    DialogKeys(QWidget* window, QAbstractButton* def, QAbstractButton* cancel)
        : QObject(window), window_(window), default_(def), cancel_(cancel) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries a modifier flag of its own, which would otherwise fail the
        // comparisons below.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && mods == Qt::ControlModifier) return newLine(watched);
        if (mods != Qt::NoModifier) return false;
        if (key->key() == Qt::Key_Escape) return press(cancel_);
        if (!enter) return false;
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        // A focused button of another window does not count.
        if (focused && focused->window() == window_ && focused->isEnabled()) return press(focused);
        return press(default_);
    }

private:
    // Ctrl+Enter in a text box whose Enter presses a button.
    static bool newLine(QObject* watched) {
        if (auto* p = qobject_cast<QPlainTextEdit*>(watched)) {
            p->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (auto* t = qobject_cast<QTextEdit*>(watched)) {
            t->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        return false;
    }
    static bool press(QAbstractButton* b) {
        // False lets the key go on to its usual handling, as when the button is disabled.
        if (!b || !b->isEnabled() || !b->isVisible()) return false;
        b->click();
        return true;
    }

    QWidget* window_;
    // These turn null when a button is deleted, which press() tests for.
    QPointer<QAbstractButton> default_;
    QPointer<QAbstractButton> cancel_;
};

} // namespace

void BindDialogKeys(QWidget* window, QAbstractButton* defaultButton, QAbstractButton* cancelButton,
                    bool enterInTextBoxes) {
    auto* keys = new DialogKeys(window, defaultButton, cancelButton);
    // Keys the controls leave reach the window.
    window->installEventFilter(keys);
    if (!enterInTextBoxes) return;
    // Only text boxes that exist at the time of the call are covered.
    for (QTextEdit* t : window->findChildren<QTextEdit*>())
        t->installEventFilter(keys);
    for (QPlainTextEdit* t : window->findChildren<QPlainTextEdit*>())
        t->installEventFilter(keys);
}

} // namespace kd
