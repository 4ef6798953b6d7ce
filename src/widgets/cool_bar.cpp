#include "widgets/cool_bar.h"

#include <QActionEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace kd {

namespace {

// A band's tool bar whose buttons the keyboard reaches (Tab, then Space) and
// whose switches trigger however they are flipped. A click, or the program,
// changes the action and its button follows; a screen reader's "toggle"
// (QAbstractButton::toggle) flips the button, the action follows and nothing
// triggers it. Which of the two moved first tells them apart, and the second
// kind is made to trigger as a click does.
class BandBar final : public QToolBar {
public:
    using QToolBar::QToolBar;

protected:
    void actionEvent(QActionEvent* e) override {
        QToolBar::actionEvent(e);
        if (e->type() != QEvent::ActionAdded) return;
        QAction* a = e->action();
        auto* b = qobject_cast<QToolButton*>(widgetForAction(a));
        if (!b) return;
        b->setFocusPolicy(Qt::TabFocus);
        auto order = std::make_shared<std::pair<bool, bool>>(); // button first, action first
        connect(b, &QToolButton::toggled, b, [a, order](bool on) {
            if (std::exchange(order->second, false))
                emit a->triggered(on);
            else
                order->first = true;
        });
        connect(a, &QAction::toggled, b, [b, order](bool on) {
            if (!std::exchange(order->first, false) && b->isChecked() == on) order->second = true;
        });
    }
};

// The ridges at a band's left edge.
class Gripper final : public QWidget {
public:
    // Seven pixels hold two ridges, light at 1 and 4 and dark at 2 and 5, with 0, 3 and 6 left
    // blank.
    Gripper() { setFixedWidth(7); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Mid);
        for (int x : {1, 4}) {
            p.setPen(light);
            // Three pixels stay free at either end: at height 20 the line runs from 3 to 16.
            p.drawLine(x, 3, x, height() - 4);
            p.setPen(dark);
            p.drawLine(x + 1, 3, x + 1, height() - 4);
        }
    }
};

} // namespace

CoolBar::CoolBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("CoolBar1"));
    rowsLayout_ = new QVBoxLayout(this);
    rowsLayout_->setContentsMargins(0, 1, 0, 1);
    rowsLayout_->setSpacing(1);
}

QWidget* CoolBar::addBand(int row, QWidget* content, const QString& caption) {
    // Asking for row 2 of an empty bar makes rows 0, 1 and 2; the first two stay without bands
    // until something is added to them.
    while (rowCount() <= row) {
        Row r;
        r.layout = new QHBoxLayout;
        r.layout->setContentsMargins(0, 0, 0, 0);
        r.layout->setSpacing(3);
        rowsLayout_->addLayout(r.layout);
        rows_.push_back(r);
    }
    auto* band = new QWidget(this);
    // The content needs its object name before it is added, as the band's name is derived from it.
    band->setObjectName(QStringLiteral("band") + content->objectName());
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(1, 0, 2, 0);
    h->setSpacing(2);
    h->addWidget(new Gripper);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, band);
        // A mnemonic in the caption moves the focus to the control.
        label->setBuddy(content);
        h->addWidget(label);
    }
    // A band is never narrower than its control wants; a row too long for
    // the bar runs out past its right edge.
    content->setMinimumWidth(content->sizeHint().width());
    h->addWidget(content);
    h->addStretch(0);

    // Taken after the loop above, since push_back may move the rows and leave an earlier reference
    // dangling.
    Row& r = rows_[static_cast<std::size_t>(row)];
    // Only the last band of a row stretches.
    for (int i = 0; i < r.layout->count(); ++i)
        r.layout->setStretch(i, 0);
    r.layout->addWidget(band, 1);
    r.bands.push_back(band);
    return band;
}

void CoolBar::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Mid);
    // A groove is two pixels high: dark at y, light just below.
    auto etch = [&](int y) {
        p.setPen(dark);
        p.drawLine(0, y, width(), y);
        p.setPen(light);
        p.drawLine(0, y + 1, width(), y + 1);
    };
    etch(0);
    for (const Row& r : rows_) {
        // A row without bands has no geometry to measure.
        if (r.bands.empty()) continue;
        const QRect g = r.bands.front()->geometry();
        etch(g.bottom() + 1);
        // A line between neighbouring bands.
        for (std::size_t i = 1; i < r.bands.size(); ++i) {
            // Bands stand 3 pixels apart. For a band starting at 100 the gap is 97 to 99, and the
            // groove takes 98 and 99.
            const int x = r.bands[i]->geometry().left() - 2;
            p.setPen(dark);
            p.drawLine(x, g.top(), x, g.bottom());
            p.setPen(light);
            p.drawLine(x + 1, g.top(), x + 1, g.bottom());
        }
    }
}

QToolBar* BandToolBar(const char* name, const QString& title, bool captions) {
    auto* t = new BandBar(title);
    t->setObjectName(QString::fromLatin1(name));
    t->setAccessibleName(title);
    t->setMovable(false);
    t->setFloatable(false);
    t->setIconSize(QSize(16, 16));
    t->setToolButtonStyle(captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    t->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));
    t->layout()->setContentsMargins(0, 0, 0, 0);
    NameOverflowButton(t);
    return t;
}

QAction* AddBarButton(QToolBar* bar, int index, const QIcon& picture, const QString& caption,
                      const QString& tip) {
    QAction* a = bar->addAction(picture, caption);
    // The index goes into the name only; the button's place is the order of the calls.
    a->setObjectName(QStringLiteral("%1(%2)").arg(bar->objectName()).arg(index));
    a->setToolTip(tip);
    return a;
}

void NameOverflowButton(QToolBar* bar) {
    // Qt's own child; without a name a reader announces a bare "button".
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"),
                                                  Qt::FindDirectChildrenOnly))
        more->setAccessibleName(QStringLiteral("More buttons of ") + bar->accessibleName());
}

} // namespace kd
