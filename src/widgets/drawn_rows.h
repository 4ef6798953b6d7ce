#pragma once

#include <Qt>

class QAbstractItemView;
class QEvent;

namespace kd {

// A click on a list acts on the row drawn under the press, or on nothing. The
// activation a click causes may rebuild the rows before the press arrives:
// rows not drawn yet are not what the user pointed at, so such a press is
// swallowed. Fed every event of the view's viewport.
class DrawnRowClicks {
public:
    // The rows were built again; sameAsShown: the same rows in the same places
    // as last drawn, so a press on them still means what the user saw.
    void rebuilt(bool sameAsShown);
    // The rows on the screen are the ones last built.
    bool drawnAsBuilt() const { return drawn_ == built_; }
    // How many times the rows were built.
    int builds() const { return built_; }

    struct Click {
        bool swallow = false; // the event must not reach the view
        int row = -1;         // a button came up over the row it went down on
        Qt::MouseButton button = Qt::NoButton;
    };
    Click viewportEvent(const QAbstractItemView& view, QEvent* e);

private:
    int built_ = 0;
    int drawn_ = 0;
    int pressed_ = -1;
};

} // namespace kd
