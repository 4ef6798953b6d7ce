/*
 * Holds a number between two limits and lets arrow buttons, keys, the wheel and a screen reader
 * change it. All of these end in setValue, which clamps the request, drops it if nothing would
 * change, and otherwise stores the number, tells accessibility and emits valueChanged. The
 * accessible wrapper keeps no state of its own: it reads and steps the spinner it stands for.
 */
#include "spinner.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace kd {

namespace {

// A spin button to a screen reader: its number, its limits, and the
// increase and decrease actions its arrows do.
class AccessibleSpinner final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSpinner(Spinner* s) : QAccessibleWidget(s, QAccessible::SpinBox) {}
    Spinner* spinner() const { return static_cast<Spinner*>(widget()); }

    // Qt reaches the number and limits only through this cast. The static_cast matters because the
    // value interface is a second base, at another address than the first.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(spinner()->value());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return spinner()->value(); }
    void setCurrentValue(const QVariant& v) override { spinner()->setValue(v.toInt()); }
    QVariant maximumValue() const override { return spinner()->maximum(); }
    QVariant minimumValue() const override { return spinner()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == increaseAction())
            spinner()->stepUp();
        else if (name == decreaseAction())
            spinner()->stepDown();
        else
            QAccessibleWidget::doAction(name);
    }
};

// A null answer lets Qt go on to its other factories, so widgets of other classes keep their usual
// interfaces.
QAccessibleInterface* spinnerFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("kd::Spinner") && object && object->isWidgetType())
        return new AccessibleSpinner(static_cast<Spinner*>(object));
    return nullptr;
}

} // namespace

Spinner::Spinner(int minimum, int maximum, const QString& accessibleName, QWidget* parent)
    : QWidget(parent), min_(minimum), max_(maximum), value_(minimum) {
    // The static's initializer runs once, so the factory is installed a single time however many
    // spinners are built.
    static const bool factoryInstalled = (QAccessible::installFactory(spinnerFactory), true);
    (void)factoryInstalled;
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::TabFocus);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(accessibleName + QStringLiteral(" up"));
    down_->setAccessibleName(accessibleName + QStringLiteral(" down"));
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // The arrows never take the focus, so it stays where it was while they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    connect(up_, &QToolButton::clicked, this, &Spinner::stepUp);
    connect(down_, &QToolButton::clicked, this, &Spinner::stepDown);
}

void Spinner::setValue(int v) {
    // With limits 0 to 59 and the number at 55, Page Up asks for 65 and gets 59.
    v = std::clamp(v, min_, max_);
    if (v == value_) return;
    // Stored before anyone is told, so a slot that calls value() already sees the new number.
    value_ = v;
    tellValue();
    emit valueChanged(value_);
}

void Spinner::setValueQuietly(int v) {
    value_ = std::clamp(v, min_, max_);
    tellValue();
}

void Spinner::tellValue() {
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent e(this, value_);
    QAccessible::updateAccessibility(&e);
}

// True means the key was used, even at a limit where the number stays put; false lets the caller
// pass it on.
bool Spinner::handleKey(int key) {
    if (!isEnabled()) return false;
    switch (key) {
    case Qt::Key_Up: stepUp(); return true;
    case Qt::Key_Down: stepDown(); return true;
    case Qt::Key_PageUp: setValue(value_ + 10); return true;
    case Qt::Key_PageDown: setValue(value_ - 10); return true;
    default: return false;
    }
}

void Spinner::keyPressEvent(QKeyEvent* e) {
    if (!handleKey(e->key())) QWidget::keyPressEvent(e);
}

void Spinner::wheelEvent(QWheelEvent* e) {
    if (!isEnabled()) return;
    // Only the direction counts: a turn of 240 moves one step, just as 120 does.
    const int dy = e->angleDelta().y();
    if (dy > 0) stepUp();
    if (dy < 0) stepDown();
    e->accept();
}

void Spinner::resizeEvent(QResizeEvent*) {
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    // The lower arrow takes the odd pixel: a height of 21 gives 10 and 11.
    down_->setGeometry(0, h, width(), height() - h);
}

} // namespace kd
