#!/usr/bin/python3
"""What a screen reader reads of the program over the real accessibility bus.

atspi_test.py <probe>: starts an X server, a session bus and the accessibility
bus of its own (at-spi-bus-launcher, which starts at-spi2-registryd), the probe
(Schedule & Tasks, the item editor, the contact book, the calendar, a search
and a Deskslip) with Qt's AT-SPI bridge on, reads the windows through pyatspi
as Orca would, and works them through the reader's actions. Every child is ended
at the close, whatever happened."""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
STEP = 0.05

children = []
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return ok


def start(args, env, **kw):
    # Each child in a group of its own, so its own children end with it.
    kw.setdefault("stdin", subprocess.DEVNULL)
    p = subprocess.Popen(args, env=env, start_new_session=True, **kw)
    children.append(p)
    return p


def stop_all():
    for p in reversed(children):
        for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            try:
                os.killpg(p.pid, sig)
            except ProcessLookupError:
                pass
            try:
                p.wait(wait)
                break
            except subprocess.TimeoutExpired:
                continue
        # The group may outlive its leader.
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def read_line(fd, timeout, what):
    """One line from a pipe, or an error after timeout seconds."""
    end = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise RuntimeError("no line from " + what + " in %ds" % timeout)
        chunk = os.read(fd, 1)
        if not chunk:
            raise RuntimeError(what + " ended before a line")
        data += chunk
    return data.decode().strip()


def poll(fn, timeout, what):
    end = time.monotonic() + timeout
    while True:
        try:
            r = fn()
            if r:
                return r
        except Exception:  # not there yet: the bus answers an error meanwhile
            pass
        if time.monotonic() > end:
            raise RuntimeError(what + " not seen in %ds" % timeout)
        time.sleep(STEP)


BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_desktop(tmp):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DBUS_", "AT_SPI", "DISPLAY", "WAYLAND", "XDG_RUNTIME"))}
    runtime = os.path.join(tmp, "run")
    os.mkdir(runtime, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    env["HOME"] = tmp
    env["NO_AT_BRIDGE"] = "0"

    # The X server picks a free display itself and names it on a pipe.
    r, w = os.pipe()
    start(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           "-noreset"], env, pass_fds=(w,), stdout=subprocess.DEVNULL,
          stderr=subprocess.DEVNULL)
    os.close(w)
    env["DISPLAY"] = ":" + read_line(r, 20, "Xvfb")
    os.close(r)

    config = os.path.join(tmp, "session.conf")
    with open(config, "w") as f:
        f.write(BUS_CONFIG % tmp)
    bus = start(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                 "--print-address=1"], env, stdout=subprocess.PIPE)
    env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout.fileno(), 20, "dbus-daemon")

    start([LAUNCHER, "--launch-immediately"], env, stdout=subprocess.DEVNULL)
    from gi.repository import Gio, GLib
    session = Gio.DBusConnection.new_for_address_sync(
        env["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def a11y_address():
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                  None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START,
                                  2000, None)
        return reply.unpack()[0]
    a11y = poll(a11y_address, 20, "the accessibility bus")
    session.close_sync(None)
    return env, a11y


def walk(node, depth=0, path=()):
    """(node, path of ancestors' roles) for every node, depth first."""
    if node is None or depth > 40:
        return
    yield node, path
    here = path + ((node.getRoleName(), node.name),)
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1, here)


def find_app(desktop, name):
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name and app.childCount > 0:
            return app
    return None


def frame(app, title):
    for i in range(app.childCount):
        f = app.getChildAtIndex(i)
        if f is not None and f.name == title:
            return f
    return None


def text_of(node):
    """The Text interface's whole text; Qt gives labels none, only the name."""
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def check_status_panels(schedule):
    texts = {}
    for node, path in walk(schedule):
        if any(role == "status bar" for role, _ in path) and node.name:
            texts[node.name] = node
    print("status bar: %s" % sorted(texts))
    for expected in ("Date: 12/21/2026", "Time: 9:05 AM"):
        if check(expected in texts, "status panel %r (have %s)" % (expected, sorted(texts))):
            node = texts[expected]
            check(node.getRoleName() == "label", expected + " is a label")
            shown = text_of(node)
            check(shown is None or expected.endswith(shown), "%r shows %r" % (expected, shown))


def check_spinners(editor, facts):
    spinners = [n for n, _ in walk(editor) if n.getRoleName() == "spin button"]
    print("spin buttons: " + ", ".join("%s %s" % (n, facts[n]) for n in sorted(facts)))
    check(sorted(s.name for s in spinners) == sorted(facts),
          "six spin buttons %s, have %s" % (sorted(facts), sorted(s.name for s in spinners)))
    for s in spinners:
        if s.name not in facts:
            continue
        value, lo, hi = facts[s.name]
        v = s.queryValue()
        check((v.currentValue, v.minimumValue, v.maximumValue) == (value, lo, hi),
              "%s: value %s in %s..%s, bus says %s in %s..%s"
              % (s.name, value, lo, hi, v.currentValue, v.minimumValue, v.maximumValue))
        action = s.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if not check("Increase" in names and "Decrease" in names, s.name + " actions " + str(names)):
            continue
        # One step away from the nearer limit and back, by the reader's actions.
        first, back, moved = ("Increase", "Decrease", value + 1) if value < hi \
            else ("Decrease", "Increase", value - 1)
        action.doAction(names.index(first))
        check(poll(lambda: v.currentValue == moved, 5, s.name + " " + first),
              s.name + " " + first)
        action.doAction(names.index(back))
        check(poll(lambda: v.currentValue == value, 5, s.name + " " + back), s.name + " " + back)
        # And set through the Value interface, clamped at the limit.
        v.currentValue = hi + 5
        check(poll(lambda: v.currentValue == hi, 5, s.name + " set"), s.name + " set past max")
        v.currentValue = value
        check(poll(lambda: v.currentValue == value, 5, s.name + " set back"), s.name + " set")


def check_title(editor, title):
    labels = [n for n, _ in walk(editor) if n.getRoleName() == "label" and n.description == "Title"]
    print("title label: %s" % [n.name for n in labels])
    check(len(labels) == 1, "one title label, have %d" % len(labels))
    for label in labels:
        check(title and label.name == title, "title label says %r, want %r" % (label.name, title))
        check(text_of(label) in (None, title), "title label's text")


NAMED_ROLES = {"frame", "panel", "status bar", "tool bar", "column header", "header",
               "table column header", "page tab list", "push button"}


def check_names(app):
    seen = 0
    for node, path in walk(app):
        role = node.getRoleName()
        if role not in NAMED_ROLES:
            continue
        seen += 1
        where = " / ".join(n or "?" for _, n in path[1:])
        check(bool(node.name), "unnamed %s under %s" % (role, where))
    check(seen > 10, "frames, bars and headers found: %d" % seen)
    print("named: %d frames, panels, bars and headers" % seen)


def find(node, pred):
    for n, _ in walk(node):
        try:
            if pred(n):
                return n
        except Exception:
            pass
    return None


def do_action(node, *wanted):
    """Runs the first of the wanted actions the node offers; its names if none."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for w in wanted:
        for i, n in enumerate(names):
            if n.lower() == w:
                action.doAction(i)
                return n
    raise RuntimeError("%s offers %s, not %s" % (node.name, names, wanted))


BUTTONS = ("push button", "toggle button", "check box")


def label_named(window, name):
    return find(window, lambda n: n.getRoleName() == "label" and n.name == name)


def check_calendar(calendar):
    """A month button and a switch toggled by the reader act as a click does."""
    import pyatspi  # loaded by main once the buses are known
    check(label_named(calendar, "December 2026") is not None, "the calendar shows December 2026")
    june = find(calendar, lambda n: n.name == "Jun" and n.getRoleName() in BUTTONS)
    if not check(june is not None, "a month button Jun"):
        return
    print("month button: %s, actions %s" % (june.getRoleName(),
          [june.queryAction().getName(i) for i in range(june.queryAction().nActions)]))
    do_action(june, "toggle", "press")
    check(bool(poll(lambda: label_named(calendar, "June 2026"), 5, "June 2026")),
          "toggling Jun shows June")
    # The keyboard's date (the day of today's date) is the grid's one stop.
    cells = [n for n, _ in walk(calendar) if n.name and n.name.endswith(", 2026")
             and n.name.split(", ")[1].startswith("June")]
    check(len(cells) == 30, "June's 30 cells are named by their dates, have %d" % len(cells))
    stops = [n.name for n in cells if n.getState().contains(pyatspi.STATE_FOCUSABLE)]
    check(stops == ["Sunday, June 21, 2026"], "the grid takes the keyboard on one date: %s"
          % stops)
    quick = find(calendar, lambda n: n.name == "Quick Scan" and n.getRoleName() in BUTTONS)
    panel = find(calendar, lambda n: n.name == "Quick scan")
    if check(quick is not None and panel is not None, "the Quick Scan switch and panel"):
        shown = panel.getState().contains(pyatspi.STATE_SHOWING)
        do_action(quick, "toggle", "press")
        check(bool(poll(lambda: panel.getState().contains(pyatspi.STATE_SHOWING) != shown, 5,
                        "the panel")), "toggling Quick Scan shows or hides the panel")


def check_contact_tabs(contacts):
    """A letter tab chosen by the reader narrows the list as a click does."""
    table = find(contacts, lambda n: n.name == "Contacts" and n.getRoleName() in ("tree", "table", "tree table"))
    tab = find(contacts, lambda n: n.getRoleName() == "page tab" and n.name == "B")
    if not check(table is not None and tab is not None, "the contact list and the B tab"):
        return
    rows = lambda: table.queryTable().nRows
    check(rows() == 2, "both contacts under All, have %d" % rows())
    tabs = tab.parent
    index = tab.getIndexInParent()
    try:
        tabs.querySelection().selectChild(index)
    except NotImplementedError:
        do_action(tab, "press", "switch")
    check(bool(poll(lambda: rows() == 1, 5, "the B tab's rows")), "the B tab lists Bob alone")


def check_pressed_away(app, title, button):
    """The reader's press on a window's button closes the window."""
    window = poll(lambda: frame(app, title), 10, title)
    b = find(window, lambda n: n.name == button and n.getRoleName() in BUTTONS)
    if not check(b is not None, "%s has a button %r" % (title, button)):
        return
    do_action(b, "press")
    check(bool(poll(lambda: frame(app, title) is None, 5, title + " closing")),
          "%r closes %s" % (button, title))


class Stopped(BaseException):  # not caught by the polls
    pass


def stopped(signum, _frame):
    raise Stopped("stopped by signal %d" % signum)


def main():
    probe_path = sys.argv[1]
    # A ctest timeout or a hang still ends every child (the finally below).
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM):
        signal.signal(sig, stopped)
    signal.alarm(120)
    tmp = tempfile.mkdtemp(prefix="kd-atspi-")
    try:
        env, a11y = start_desktop(tmp)
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                                "XDG_RUNTIME_DIR")})
        os.environ["AT_SPI_BUS_ADDRESS"] = a11y
        import pyatspi  # reads the environment above when loaded

        penv = dict(env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                    QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        probe = start([probe_path], penv, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        ready = read_line(probe.stdout.fileno(), 60, "the probe")
        check(ready.startswith("ready "), "probe said " + ready)
        title = ready[len("ready "):]
        facts = {}
        for _ in range(6):
            name, value, lo, hi = read_line(probe.stdout.fileno(), 10, "the probe")[
                len("spinner "):].split("|")
            facts[name] = (float(value), float(lo), float(hi))

        desktop = pyatspi.Registry.getDesktop(0)
        app = poll(lambda: find_app(desktop, "kd_atspi_probe"), 30, "the probe on the bus")
        schedule = poll(lambda: frame(app, "Kestrelday -- SCHEDULE AND TASKS"), 10, "the day view")
        editor = poll(lambda: frame(app, "Kestrelday -- SCHEDULE ITEM"), 10, "the item editor")
        contacts = poll(lambda: frame(app, "Kestrelday -- CONTACT BOOK"), 10, "the contact book")
        for window in (schedule, editor, contacts):
            check(window.getRoleName() in ("frame", "dialog"),
                  "%s reads as a window, not a %s" % (window.name, window.getRoleName()))

        check_status_panels(schedule)
        check_title(editor, title)
        check_spinners(editor, facts)
        check_names(app)
        check_calendar(poll(lambda: frame(app, "Kestrelday -- APPOINTMENT CALENDAR"), 10,
                            "the calendar"))
        check_contact_tabs(contacts)
        check_pressed_away(app, "Kestrelday -- Search", "Close")
        check_pressed_away(app, "Deskslip", "Save & Close")

        probe.stdin.close()
        check(probe.wait(20) == 0, "the probe ended well")
    finally:
        signal.alarm(0)
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, signal.SIG_IGN)
        stop_all()
        shutil.rmtree(tmp, ignore_errors=True)
    print("%d checks failed" % len(failures) if failures else "every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
