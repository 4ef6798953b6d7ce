/*
 * Finds what a record would keep of a text by turning it into record bytes and back, and applies
 * this to a one-line box on each edit by the user, with a tool tip when something changed.
 */
#include "widgets/storable_text.h"

#include "platform/ansi_qt.h"

#include <QLineEdit>
#include <QToolTip>

namespace kd {

QString StorableText(const QString& typed, bool* changed) {
    bool differs = false;
    const std::string ansi = toAnsi(typed, &differs);
    if (changed) *changed = differs;
    return differs ? toQString(ansi) : typed;
}

void TellStorableChange(QWidget* box, const QString& typed, const QString& kept) {
    const QString text = QStringLiteral("Kestrelday's files hold Western European letters only: "
                                        "\"%1\" is kept as \"%2\".")
                             .arg(typed.left(40), kept.left(40));
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), text, box);
}

void KeepTypingStorable(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& typed) {
        bool changed = false;
        const QString kept = StorableText(typed, &changed);
        if (!changed) return;
        // The part before the caret is converted by itself, because a replacement can be longer:
        // with Ж before the caret, position 1 becomes 2 (Zh).
        const int caret = static_cast<int>(StorableText(typed.left(box->cursorPosition())).size());
        // setText emits no textEdited, so this handler does not run again.
        box->setText(kept);
        box->setCursorPosition(caret);
        TellStorableChange(box, typed, kept);
    });
}

} // namespace kd
