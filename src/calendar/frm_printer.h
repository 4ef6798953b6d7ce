#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

class QFrame;
class QLabel;

namespace kd {

// What the printed month copies from the calendar: its title and each cell's
// caption and background, as the calendar shows them.
struct CalendarPage {
    QString title;
    std::array<QString, 42> captions;
    std::array<QColor, 42> colours;
};

// "Print Sample": the page a calendar printout is laid out on. Made hidden
// for one print and never shown on the screen.
class frmPrinter final : public QWidget {
    Q_OBJECT
public:
    explicit frmPrinter(CalendarPage content, QWidget* parent = nullptr);

    // Places the grid in the window's size and copies the calendar's content.
    void LayoutPage();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CalendarPage content_;
    QWidget* canvas_ = nullptr; // Canvas
    QFrame* frame_ = nullptr;   // Frame2
    QLabel* title_ = nullptr;   // Label1(7)
    std::array<QLabel*, 7> headers_{};
    std::array<QLabel*, 42> cells_{};
};

} // namespace kd
