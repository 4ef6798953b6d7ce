// The windows described without title-bar buttons, as an X11 window manager
// sees them. Runs on a real X server (xvfb-run), not offscreen.
#include "alarms/reminder_window.h"
#include "schedule/item_editor.h"
#include "shell/exit_window.h"
#include "shell/windows.h"
#include "support/gui_fixture.h"
#include "widgets/window_names.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kd::test {
namespace {

// Gives null when the application does not run on the xcb platform. The xcb calls below use the
// result without a check of their own, so SetUp first insists on that platform.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Asks the X server for the number behind a name. The second argument of 0 makes the server create
// the atom if it does not exist yet, so a 0 here means that no reply came. The reply is allocated
// by xcb and has to be freed by the caller.
xcb_atom_t atom(const char* name) {
    xcb_connection_t* c = connection();
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// The window's _MOTIF_WM_HINTS: flags, functions, decorations, ...
std::vector<std::uint32_t> motifHints(QWidget* w) {
    xcb_connection_t* c = connection();
    const xcb_atom_t motif = atom("_MOTIF_WM_HINTS");
    // The last argument counts 32-bit units, so at most 5 values (20 bytes) are fetched. A window
    // without the property still gets a reply, but with a length of 0, and the result is then
    // empty.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), motif, motif, 0, 5),
        nullptr);
    std::vector<std::uint32_t> out;
    if (r) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        // The length is in bytes: 20 bytes give 5 values.
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
        std::free(r);
    }
    return out;
}

class TitleBars : public GuiTest {
protected:
    TitleBars() { RegisterWindows(shell()); }
    // A failed assertion here keeps the test body from running, so no xcb call is made on a null
    // connection.
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), "xcb"); }
};

TEST_F(TitleBars, EachWindowAsksForACaptionWithoutButtons) {
    ReminderData data;
    data.text = "Dentist";
    data.key = "1/12-21-2026";
    data.time = "9:05:00 AM  ";
    frmReminder* reminder = OpenReminder(shell(), data);
    shell().AskExit();
    QWidget* exitWindow = shell().windows().existing(win::Exit);
    auto* editor = shell().windows().instanceAs<frmAddToDoItem>(win::ItemEditor);
    editor->show();
    for (QWidget* w : std::vector<QWidget*>{reminder, exitWindow, editor}) {
        ASSERT_TRUE(w);
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const std::vector<std::uint32_t> h = motifHints(w);
        // The checks below index up to h[2], so a shorter property has to stop the test here.
        ASSERT_GE(h.size(), 3u);
        constexpr std::uint32_t functions = 1, decorations = 2;
        // The flags word tells which of the later fields count. Without both bits a window manager
        // would ignore the values checked next.
        EXPECT_EQ(h[0] & (functions | decorations), functions | decorations);
        // Functions: move only; no resize (2), minimise (8), maximise (16), close (32).
        EXPECT_EQ(h[1], 4u);
        // Decorations: border (2) and title (8); no menu, minimise or maximise box.
        EXPECT_EQ(h[2], 2u | 8u);
    }
}

TEST_F(TitleBars, AltF4ThroughTheWindowManagerDoesNotCloseTheAboutBox) {
    shell().ShowAbout();
    // QPointer turns null when the widget is deleted, so the checks at the end can tell a
    // destroyed window from one that is merely hidden.
    QPointer<QWidget> about = shell().splash();
    ASSERT_TRUE(about && QTest::qWaitForWindowExposed(about));
    // What a window manager sends for Alt+F4: WM_PROTOCOLS / WM_DELETE_WINDOW.
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = static_cast<xcb_window_t>(about->winId());
    m.type = atom("WM_PROTOCOLS");
    m.data.data32[0] = atom("WM_DELETE_WINDOW");
    m.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is this same process.
    xcb_send_event(connection(), 0, m.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&m));
    // xcb buffers requests, and without the flush the message might not leave before the wait.
    xcb_flush(connection());
    QTest::qWait(300); // the request makes its way back through the server
    processEvents();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
}

} // namespace
} // namespace kd::test
