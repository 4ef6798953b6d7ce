/*
 * Keeps a text box within a limit counted in stored ANSI bytes, where a line break takes two.
 * Typing, pasting and input-method commits each pass through StorableText and are measured against
 * roomLeft before insertion; fit shortens what is too long. Loading and saving convert between the
 * box's bare newlines and the stored CR LF pairs.
 */
#include "widgets/limited_text_edit.h"

#include "platform/ansi_qt.h"
#include "widgets/storable_text.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace kd {

namespace {
QString plain(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    s.replace(QChar(0x2029), QChar('\n')); // paragraph breaks of a selection
    return s;
}
} // namespace

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), max_(maxLength) {
    setTabChangesFocus(true);
}

int LimitedTextEdit::storedLength(const QString& text) {
    const QString p = plain(text);
    // Each newline counts once more for the CR that toStored adds: "a\nb" is 3 + 1 = 4.
    return static_cast<int>(toAnsi(p).size()) + static_cast<int>(p.count(QChar('\n')));
}

QString LimitedTextEdit::toStored(const QString& shown) {
    QString s = plain(shown);
    s.replace(QChar('\n'), QStringLiteral("\r\n"));
    return s;
}

QString LimitedTextEdit::fromStored(const QString& stored) {
    return plain(stored);
}

int LimitedTextEdit::roomLeft() const {
    // The selection counts as free because an insertion replaces it: with a limit of 10, 10 used
    // and 3 selected, 3 remain.
    return max_ - storedLength() + storedLength(textCursor().selectedText());
}

QString LimitedTextEdit::fit(const QString& text, int room) {
    const QString p = plain(text);
    QString out;
    int used = 0;
    // Whole code points are taken, so a surrogate pair is never split. The first that does not fit
    // ends the text: "ab\nc" with room 3 gives "ab", as the newline would make 4.
    for (const char32_t cp : p.toUcs4()) {
        const int cost = cp == U'\n' ? 2 : 1;
        if (used + cost > room) break;
        used += cost;
        out.append(QString::fromUcs4(&cp, 1));
    }
    return out;
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* e) {
    QString inserts;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        inserts = QStringLiteral("\n");
    else if (!e->text().isEmpty() && e->text().at(0).isPrint() &&
             !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        inserts = e->text();
    // Keys that insert nothing, such as arrows and Backspace, leave inserts empty and still work
    // when the box is full.
    if (!inserts.isEmpty() && storedLength(inserts) > roomLeft()) {
        e->accept();
        return;
    }
    bool changed = false;
    const QString kept = StorableText(inserts, &changed);
    if (changed) {
        // What the files cannot hold is typed as its nearest letters.
        const QString cut = fit(kept, roomLeft());
        if (!cut.isEmpty()) textCursor().insertText(cut);
        ensureCursorVisible();
        TellStorableChange(this, inserts, kept);
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    bool changed = false;
    const QString kept = StorableText(source->text(), &changed);
    const QString cut = fit(kept, roomLeft());
    if (!cut.isEmpty()) textCursor().insertText(cut);
    ensureCursorVisible();
    if (changed) TellStorableChange(this, source->text(), kept);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* e) {
    bool changed = false;
    const QString kept = StorableText(e->commitString(), &changed);
    // An empty commit is composition still under way and goes through untouched, as does a commit
    // that needs no change and fits.
    if (e->commitString().isEmpty() || (!changed && storedLength(kept) <= roomLeft())) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // The event is rebuilt with its preedit text, attributes and replacement range, so only the
    // committed text differs.
    QInputMethodEvent cut(e->preeditString(), e->attributes());
    cut.setCommitString(fit(kept, roomLeft()), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    if (changed) TellStorableChange(this, e->commitString(), kept);
}

std::string LimitedTextEdit::storedText() const {
    return toAnsi(toStored(toPlainText()));
}

void LimitedTextEdit::setStoredText(std::string_view ansi) {
    // The limit is not applied here: longer text is shown whole, and roomLeft stays negative until
    // enough is deleted or selected.
    setPlainText(fromStored(toQString(ansi)));
}

} // namespace kd
