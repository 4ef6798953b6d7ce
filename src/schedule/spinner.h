#pragma once

#include <QWidget>

class QToolButton;

namespace kd {

// A pair of arrow buttons holding a number between two limits: the upper
// arrow raises it, and it stops at either end instead of wrapping around.
// Up/Down (and Page Up/Page Down) keys work too when it has the focus.
class Spinner : public QWidget {
    Q_OBJECT
public:
    Spinner(int minimum, int maximum, const QString& accessibleName, QWidget* parent = nullptr);

    int value() const { return value_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    // Clamped to the limits; valueChanged when it changed.
    void setValue(int v);
    // Without valueChanged, for setting several spinners together.
    void setValueQuietly(int v);
    void stepUp() { setValue(value_ + 1); }
    void stepDown() { setValue(value_ - 1); }

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    // Lets a companion text box step this spinner with the arrow keys.
    bool handleKey(int key);

signals:
    void valueChanged(int value);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Tells a screen reader the new number.
    void tellValue();

    int min_, max_, value_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace kd
