/*
 * Holds a text box to a length counted in stored units rather than in what is on screen. For each
 * edit the document's contentsChange signal runs remember, which notes where text was added, and
 * then textChanged runs enforce, which uses that range to remove the excess.
 */
#include "limited_text_edit.h"

#include "platform/ansi_qt.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace kd {

namespace {
int units(QChar c) {
    if (c == QLatin1Char('\n')) return 2;
    // A surrogate pair counts once, on its high half.
    return c.isLowSurrogate() ? 0 : 1; // one stored byte per character
}
} // namespace

LimitedTextEdit::LimitedTextEdit(int maxStored, QWidget* parent)
    : QPlainTextEdit(parent), max_(maxStored) {
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int pos, int, int added) { remember(pos, added); });
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::enforce);
}

int LimitedTextEdit::storedLength(QStringView text) {
    int n = 0;
    for (QChar c : text)
        n += units(c);
    return n;
}

std::string LimitedTextEdit::storedText() const {
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return toAnsi(t);
}

void LimitedTextEdit::setStoredText(std::string_view ansi) {
    QString t = toQString(ansi);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must follow the CR LF replacement, or each pair would become two line breaks.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(t);
}

void LimitedTextEdit::remember(int position, int added) {
    lastPos_ = position;
    lastAdded_ = added;
}

void LimitedTextEdit::enforce() {
    // The removal below raises textChanged again; the flag ends that nested call.
    if (cutting_) return;
    const QString text = toPlainText();
    int excess = storedLength(text) - max_;
    if (excess <= 0) return;
    // Cut the end of what was just added; if that is not enough (a change
    // that was not an insertion), cut the end of the text.
    int start = std::clamp(lastPos_, 0, static_cast<int>(text.size()));
    int end = std::clamp(lastPos_ + lastAdded_, start, static_cast<int>(text.size()));
    if (storedLength(QStringView(text).mid(start, end - start)) < excess) {
        start = 0;
        end = static_cast<int>(text.size());
    }
    int cut = end;
    while (cut > start && excess > 0) {
        --cut;
        // Moves on to the high half, so a pair is never split. Removing a line break frees 2, so
        // an excess of 1 can leave the text one under the limit.
        if (text[cut].isLowSurrogate() && cut > start) --cut;
        excess -= storedLength(QStringView(text).mid(cut, 1));
    }
    cutting_ = true;
    QTextCursor c(document());
    // Joins the cut to the edit that caused it, so one undo reverts both.
    c.joinPreviousEditBlock();
    c.setPosition(cut);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.endEditBlock();
    cutting_ = false;
}

} // namespace kd
