/*
 * Builds the help menu and the global menu for a window's menu bar. Each entry is an action with
 * an object name and a stored callable that runs when it is picked, mostly calling into the
 * Navigator. The menus keep plain pointers or references to the Navigator and the help owner, so
 * both must stay alive as long as entries can be picked.
 */
#include "widgets/global_menu.h"

#include "platform/launch.h"
#include "widgets/navigator.h"
#include "widgets/pictures.h"

#include <QMenu>
#include <QMenuBar>

namespace kd {

QAction* MenuItem(QMenu* m, const char* name, const QString& caption, std::function<void()> act) {
    QAction* a = m->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    // The menu is the connection's context, so the stored callable goes away with it. act must not
    // be empty: calling an empty std::function throws.
    QObject::connect(a, &QAction::triggered, m, [act = std::move(act)] { act(); });
    return a;
}

QMenu* AddHelpMenu(QMenuBar* bar, Navigator& shell, QWidget* owner, const HelpMenuNames& names) {
    QMenu* help = bar->addMenu(names.caption);
    help->setObjectName(QString::fromLatin1(names.menu));
    MenuItem(help, names.help, QStringLiteral("   Help using Kestrelday"),
             [owner] { OpenLocalHelp(owner); });
    MenuItem(help, names.web, QStringLiteral("   Kestrelday Help on the Web"),
             [owner] { OpenOnlineHelp(owner); });
    help->addSeparator();
    MenuItem(help, names.about, QStringLiteral("   About Kestrelday 4.0"),
             [&shell] { shell.ShowAbout(); });
    return help;
}

// Nothing is connected here; the caller works with the returned action and its check mark.
QAction* MenuSwitch(QMenu* m, const char* name, const QString& caption) {
    QAction* a = m->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    return a;
}

QMenu* AddGlobalMenu(QMenuBar* bar, Navigator& shell, const GlobalMenuOptions& o) {
    // The bar is made the parent because adding an existing menu to a bar does not hand over its
    // ownership.
    auto* m = new QMenu(o.caption, bar);
    m->setObjectName(QStringLiteral("mnuVQ"));
    // The picture number selects an icon and is unrelated to the entry's position: View Contacts
    // uses 10 between 3 and 4.
    auto item = [&](const char* name, const char* caption, int picture, std::function<void()> act) {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(pictures::GlobalMenuIcon(picture));
        // Shows the icon even where the platform's default hides icons in menus.
        a->setIconVisibleInMenu(true);
        QObject::connect(a, &QAction::triggered, m, [act = std::move(act)] { act(); });
    };
    Navigator* s = &shell;
    // Copied by value, since the options may be gone by the time an entry is picked.
    const int area = o.searchArea;
    // A caller can supply its own way to make a schedule item; without one the Navigator's is
    // used.
    auto newItem = o.newScheduleItem ? o.newScheduleItem
                                     : std::function<void()>([s] { s->NewScheduleItem(); });

    item("mnuGlShowToolbar", "   Show Desktop Toolbar", 0, [s] { s->ShowToolbar(); });
    m->addSeparator();
    item("mnuGlNewContact", "   Add a NEW Contact", 1, [s] { s->NewContact(); });
    item("mnuGlNewScheduleItem", "   Add a NEW Schedule Item", 2, newItem);
    item("mnuGlNewDeskslip", "   Add a NEW Deskslip", 3, [s] { s->NewDeskslip(); });
    m->addSeparator();
    item("mnuGlViewContacts", "   View Contacts", 10, [s] { s->ViewContacts(); });
    item("mnuGlViewCalendar", "   View Calendar", 4, [s] { s->ViewCalendar(); });
    // The doubled ampersand shows as a single one; alone it would mark a shortcut letter.
    item("mnuGlViewSchedule", "   View Schedule && Tasks", 5, [s] { s->OpenTodaysSchedule(); });
    item("mnuGlViewDeskslips", "   View Deskslips", 6, [s] { s->ViewDeskslips(); });
    m->addSeparator();
    item("mnuGlGlobalTools", "   Global Tools && Configuration", 7, [s] { s->OpenGlobalTools(); });
    m->addSeparator();
    item("mnuGlSearch", "   Search", 8, [s, area] { s->OpenSearch(area); });
    m->addSeparator();
    item("mnuGlExitKestrelday", "   Exit Kestrelday", 9, [s] { s->AskExit(); });

    bar->addMenu(m);
    return m;
}

} // namespace kd
