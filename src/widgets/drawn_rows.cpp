/*
 * Numbers each build of the rows and remembers which number was last painted; a press between a
 * rebuild and its paint is swallowed, and a click is reported at release.
 */
#include "drawn_rows.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace kd {

void DrawnRowClicks::rebuilt(bool sameAsShown) {
    ++built_;
    if (sameAsShown)
        drawn_ = built_;
    else
        pressed_ = -1; // a press on the old rows is not on these
}

DrawnRowClicks::Click DrawnRowClicks::viewportEvent(const QAbstractItemView& view, QEvent* e) {
    Click c;
    switch (e->type()) {
    case QEvent::Paint: drawn_ = built_; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!drawnAsBuilt()) {
            pressed_ = -1;
            c.swallow = true;
            break;
        }
        pressed_ = view.indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()).row();
        break;
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(e);
        const int r = pressed_;
        pressed_ = -1;
        // Row -1 means no usable press; without the first test, pressing and releasing on empty
        // space would match as -1 == -1.
        if (r >= 0 && view.indexAt(m->position().toPoint()).row() == r) {
            c.row = r;
            c.button = m->button();
        }
        break;
    }
    default: break;
    }
    return c;
}

} // namespace kd
