#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace kd {

// Text typed or pasted into a box whose text goes into a record: each
// character Windows-1252 lacks becomes its nearest letters at once (Ł → L,
// Ж → Zh, '?' where there is none), so what the box shows is what is saved,
// and the user is told then, in a tool tip at the box.

// The text as the record will hold it; *changed set when it differs.
QString StorableText(const QString& typed, bool* changed = nullptr);
// The tool tip at box saying what typed became.
void TellStorableChange(QWidget* box, const QString& typed, const QString& kept);
// A one-line box keeps its typing storable.
void KeepTypingStorable(QLineEdit* box);

} // namespace kd
