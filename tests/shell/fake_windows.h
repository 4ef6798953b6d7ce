#pragma once

#include "shell/shell.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

namespace kd::test {

// Stand-ins for the program's windows: plain widgets under the registry's
// names, counting how often each was made. What each saw of the shared state
// when it was made is kept by the optional hook.
class FakeWindows {
public:
    using Hook = std::function<void(const QString& name)>;
    explicit FakeWindows(Shell& shell, Hook onMake = {});

    int made(const QString& name) const { return made_.value(name); }
    int madeInAll() const;
    bool shown(const QString& name) const;

    static const QStringList& singleNames();
    static const QStringList& perRequestNames();

private:
    Shell& shell_;
    QHash<QString, int> made_;
    Hook onMake_;
};

} // namespace kd::test
