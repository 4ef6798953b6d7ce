/*
 * Fills a shell's window registry with plain placeholder widgets and counts how often each name is
 * made. The constructor registers one factory per name; when the registry calls a factory, it
 * raises the count, runs the hook and only then builds the widget. The query methods read those
 * counts and ask the registry what is visible now.
 */
#include "fake_windows.h"

#include "widgets/window_names.h"

namespace kd::test {

const QStringList& FakeWindows::singleNames() {
    static const QStringList n{win::OptionBar, win::Schedule,    win::Calendar, win::Contacts,
                               win::Notes,     win::GlobalTools, win::Exit};
    return n;
}

const QStringList& FakeWindows::perRequestNames() {
    static const QStringList n{win::Search, win::DesktopNote, win::Reminder};
    return n;
}

FakeWindows::FakeWindows(Shell& shell, Hook onMake) : shell_(shell), onMake_(std::move(onMake)) {
    // The inner lambda keeps this, so the object must outlive every use of its factories.
    auto factory = [this](const QString& name) {
        return [this, name]() -> QWidget* {
            ++made_[name];
            if (onMake_) onMake_(name);
            auto* w = new QWidget;
            w->setObjectName(name);
            w->resize(120, 80);
            return w;
        };
    };
    for (const QString& n : singleNames())
        shell_.windows().registerSingle(n, factory(n));
    for (const QString& n : perRequestNames())
        shell_.windows().registerPerRequest(n, factory(n));
}

int FakeWindows::madeInAll() const {
    int n = 0;
    for (int v : made_)
        n += v;
    return n;
}

bool FakeWindows::shown(const QString& name) const {
    if (QWidget* w = shell_.windows().existing(name)) return w->isVisible();
    // Per-request windows may share a name, so one visible match among them is enough.
    for (QWidget* w : shell_.windows().openPerRequest())
        if (w->objectName() == name && w->isVisible()) return true;
    return false;
}

} // namespace kd::test
