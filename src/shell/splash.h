#pragma once

#include <QWidget>

class QToolButton;

namespace kd {

// The start-up splash, also the program's About box.
//
// control   caption  what it does
// imgClose  "Close"  closes the About box (absent on the start-up splash)
class frmSplash : public QWidget {
    Q_OBJECT
public:
    // showClose: the About box, closed only by its close picture.
    explicit frmSplash(bool showClose, QWidget* parent = nullptr);

    QToolButton* closePicture() const { return close_; }
    // Closes the window: its close picture and the splash timer. A close asked
    // for by the system (Alt+F4 through the window manager) is refused.
    void dismiss();

    static inline const char* kWebAddress = "www.kestrelday.org";
    static inline const char* kContactAddress = "hello@kestrelday.org";

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QToolButton* close_;
    bool dismissing_ = false;
};

} // namespace kd
