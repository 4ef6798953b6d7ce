/*
 * Converts between Windows-1252 bytes and QString character by character, with a lossy and a
 * strict way back.
 */
#include "ansi_qt.h"

#include "store/ansi.h"

#include <QList>

namespace kd {

QString toQString(std::string_view ansi) {
    QString out;
    out.reserve(static_cast<qsizetype>(ansi.size()));
    for (char c : ansi)
        out.append(QChar(static_cast<char16_t>(ansi::toUnicode(static_cast<unsigned char>(c)))));
    return out;
}

std::string toAnsi(const QString& text, bool* changed) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    bool lost = false;
    for (char32_t cp : text.toUcs4())
        if (!ansi::appendNearest(out, cp)) lost = true;
    // Never cleared here, so one flag can gather the losses of several calls.
    if (changed && lost) *changed = true;
    return out;
}

bool toAnsiExact(const QString& text, std::string& out) {
    out.clear();
    out.reserve(static_cast<std::size_t>(text.size()));
    for (char32_t cp : text.toUcs4()) {
        const char c = ansi::fromUnicode(cp);
        // A '?' that the text does not hold itself means that the character has no byte.
        if (c == '?' && cp != U'?') return false;
        out += c;
    }
    return true;
}

} // namespace kd
