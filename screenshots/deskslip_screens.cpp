// Not a test: puts five notes of the five colours on the desktop, pops up an
// options menu and shows the notes window in both views, and saves a
// screenshot of each into the folder given, for a person to look at.
// Run it under xvfb-run from a program folder (the built template).
#include "deskslips/deskslips_entry.h"
#include "deskslips/frm_note.h"
#include "deskslips/frm_notes.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "store/deskslip_store.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <filesystem>

using namespace kd;

namespace {

void settle() {
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

void shoot(const QString& path) {
    settle();
    QApplication::primaryScreen()->grabWindow(0).save(path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installQtServices();
    InstallSystemClock();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const auto folder = std::filesystem::current_path();
    std::filesystem::remove(DeskslipFilePath(folder));
    const char* texts[] = {"Call the dentist\r\nbefore Friday, ask about the 3rd",
                           "Groceries\r\nmilk, eggs, bread\r\napples",
                           "Birthday: Anna\r\nbuy flowers!", "Ideas\r\n- garden shed\r\n- paint",
                           "Pay the gas bill"};
    for (int i = 0; i < 5; ++i) {
        DeskslipRecord r;
        r.colour = static_cast<std::int16_t>(i + 1);
        r.left = static_cast<std::int16_t>(600 + i * 2700);
        r.top = static_cast<std::int16_t>(600 + (i % 2) * 3300);
        r.width = 4125;
        r.height = 2880;
        r.textSize = i == 2 ? 15 : (i == 4 ? 7 : 10);
        r.lastAccessed = "12/19/26";
        r.text = texts[i];
        kd::MustSucceed(AppendDeskslip(folder, r));
    }
    Shell shell;
    shell.state().ProgramFolder = folder;
    RegisterWindows(shell);
    QList<frmNote*> notes;
    for (int n = 1; n <= 5; ++n)
        notes << qobject_cast<frmNote*>(OpenDeskslip(shell, n));
    shoot(out + "/notes_desktop.png");

    frmNote* last = notes.last();
    last->optionsMenu()->popup(last->mapToGlobal(QPoint(8, 14)));
    last->optionsMenu()->setActiveAction(last->optionsMenu()->actions().at(2));
    shoot(out + "/note_menu.png");
    last->optionsMenu()->hide();
    for (frmNote* n : notes)
        n->close();

    auto* w = qobject_cast<frmNotes*>(shell.windows().show(win::Notes));
    w->move(60, 60);
    shoot(out + "/notes_details.png");
    // The Notes menu with its pictures, dropped from its title.
    if (auto* m = w->findChild<QMenu*>("mnuNotes")) {
        const QAction* title = m->menuAction();
        const QRect at = w->menuBar()->actionGeometry(const_cast<QAction*>(title));
        m->popup(w->menuBar()->mapToGlobal(at.bottomLeft()));
        shoot(out + "/notes_menu.png");
        m->hide();
    }
    w->findChild<QAction*>("mnuLargeIcons")->trigger();
    shoot(out + "/notes_icons.png");
    w->findChild<QAction*>("mnuUseSchPrefs")->trigger();
    shoot(out + "/notes_icons_schedule_look.png");
    return 0;
}
