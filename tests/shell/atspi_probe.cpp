// The program's windows for a screen reader to read over the accessibility
// bus: Schedule & Tasks, the item editor on a new item, the contact book with
// two contacts, the calendar, a search and a Deskslip, at 9:05 AM on
// 12/21/2026, in a program folder of its own. Prints one line
// "ready <title label's text>" and then a line "spinner <name>|<value>|<min>|<max>"
// for each of the editor's spinners; ends when its standard input closes.
#include "deskslips/deskslips_entry.h"
#include "platform/window_services.h"
#include "schedule/frm_todo.h"
#include "schedule/item_editor.h"
#include "schedule/schedule_entry.h"
#include "schedule/spinner.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "store/contact_store.h"
#include "support/recording.h"
#include "support/temp_folder.h"
#include "widgets/window_names.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace kd;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kd_atspi_probe"));
    QApplication::setQuitOnLastWindowClosed(false);
    InstallWindowRoles();

    test::TempProgramFolder folder;
    folder.clock().set({{2026, 12, 21}, 9, 5, 0});
    RecordingServices rec;
    int code = 0;
    {
        Shell shell;
        AppState& st = shell.state();
        st.ProgramFolder = folder.path();
        st.AlarmListPath = folder.path() / "data" / "today.vqd";
        st.SelectedDate = DateKey(folder.clock().today());
        RegisterWindows(shell);
        const ContactStore contacts(ContactFilePathIn(folder.path()), folder.path());
        for (const auto& [first, last] : {std::pair{"Ann", "Adams"}, std::pair{"Bob", "Baker"}}) {
            ContactRecord c;
            c[ContactRecord::FirstName] = first;
            c[ContactRecord::LastName] = last;
            c[ContactRecord::BookName] = "Main";
            if (!contacts.AppendContact(c)) return 5;
        }

        auto* schedule = shell.windows().instanceAs<frmToDo>(win::Schedule);
        schedule->show();
        schedule->UpdateStatusClock();
        shell.windows().show(win::Contacts);
        shell.windows().show(win::Calendar);
        shell.OpenSearch(1);
        NewDeskslip(shell);
        PrepareNewItem(shell, {st.SelectedDate, 9, true});
        frmAddToDoItem* editor = ItemEditorWindow(shell);
        QTest::keyClicks(editor->findChild<QPlainTextEdit*>("txtDescription"),
                         QStringLiteral("Call the dentist"));
        for (QWidget* w : {static_cast<QWidget*>(schedule), static_cast<QWidget*>(editor)})
            if (!QTest::qWaitForWindowExposed(w, 10000)) return 3;

        std::printf("ready %s\n", qPrintable(editor->findChild<QLabel*>("lblTitle")->text()));
        for (Spinner* s : editor->findChildren<Spinner*>())
            std::printf("spinner %s|%d|%d|%d\n", qPrintable(s->accessibleName()), s->value(),
                        s->minimum(), s->maximum());
        std::fflush(stdout);

        // The reader closes the pipe when done, or dies; either way this ends.
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char buf[64];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) QCoreApplication::quit();
        });
        QTimer::singleShot(120000, &app, [] { QCoreApplication::exit(4); });
        code = QApplication::exec();
        shell.windows().clear();
    }
    return code;
}
