#pragma once

#include <QPlainTextEdit>

#include <string>
#include <string_view>

namespace kd {

// A multi-line text box that holds at most a number of characters as the
// record stores them (a line break is CR LF, two). Typing beyond the limit is
// refused; pasted or dropped text is cut to the room left. Characters the
// record cannot hold are typed and pasted as their nearest letters, with a
// tool tip saying so (widgets/storable_text.h). Text set by the program is
// not cut.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextEdit(int maxLength, QWidget* parent = nullptr);

    int maxLength() const { return max_; }
    // Characters of text as stored.
    static int storedLength(const QString& text);
    int storedLength() const { return storedLength(toPlainText()); }

    // The text with CR LF line breaks as records hold it, and back.
    static QString toStored(const QString& shown);
    static QString fromStored(const QString& stored);
    // The box's text as record bytes (Windows-1252, CR LF), and back.
    std::string storedText() const;
    void setStoredText(std::string_view ansi);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    int roomLeft() const;
    // The longest start of text that fits room.
    static QString fit(const QString& text, int room);

    int max_;
};

} // namespace kd
