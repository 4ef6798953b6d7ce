#pragma once

#include <QPlainTextEdit>

namespace kd {

// A multi-line box that holds at most a number of characters as they are
// stored: one byte a character, two for a line break (CR LF). Typing past the
// limit is refused and pasted or dropped text is cut, so nothing the box shows
// is lost on saving.
class LimitedTextEdit final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit LimitedTextEdit(int maxStored, QWidget* parent = nullptr);

    int maxStored() const { return max_; }
    static int storedLength(QStringView text);

    // The text as stored: line breaks as CR LF, Windows-1252.
    std::string storedText() const;
    void setStoredText(std::string_view ansi);

  private:
    void remember(int position, int added);
    void enforce();

    int max_;
    int lastPos_ = 0, lastAdded_ = 0;
    bool cutting_ = false;
};

} // namespace kd
