/*
 * Writes the _MOTIF_WM_HINTS property on an X11 window so that its title bar asks for no buttons.
 * AskForNoTitleBarButtons puts an event filter on the window, and the filter calls setHints at
 * each show event, replacing what Qt wrote.
 */
#include "title_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kd {

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintFunctions = 1, kHintDecorations = 2;
// Move is the one function named, which leaves out resize, minimise, maximise and close.
constexpr std::uint32_t kFunctionMove = 4;
constexpr std::uint32_t kDecorationBorder = 2, kDecorationTitle = 8;

void setHints(QWidget* w) {
    // winId() below would force a native window into being, so a widget without one is left alone.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !w->windowHandle()) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(kName)), kName), nullptr);
    if (!reply) return;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    const std::uint32_t hints[5] = {kHintFunctions | kHintDecorations, kFunctionMove,
                                    kDecorationBorder | kDecorationTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), atom, atom,
                        32, 5, hints);
    xcb_flush(c);
}

// Qt writes its own hints whenever it makes the native window; the show event
// comes after that and before the window is mapped.
class NoButtons final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show) setHints(static_cast<QWidget*>(o));
        return false;
    }
};

} // namespace

void AskForNoTitleBarButtons(QWidget* window) {
    // The filter is a direct child of the window and so marks it as done; a repeated call adds no
    // second one.
    if (!window || window->findChild<NoButtons*>(QString(), Qt::FindDirectChildrenOnly)) return;
    window->installEventFilter(new NoButtons(window));
    // A visible window has had its show event already.
    if (window->isVisible()) setHints(window);
}

} // namespace kd
