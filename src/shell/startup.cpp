#include "startup.h"

#include "alarms/alarms_entry.h"
#include "exchange/exchange_entry.h"
#include "folder_follow.h"
#include "option_bar.h"
#include "platform/file_problems.h"
#include "platform/launch.h"
#include "platform/single_instance.h"
#include "shell.h"
#include "store/global_config.h"
#include "store/held_item.h"
#include "store/problems.h"
#include "store/storage.h"
#include "sync/sync_entry.h"
#include "widgets/window_names.h"

#include <QDir>

#include <algorithm>

namespace kd {

std::vector<std::string> DataFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const DirEntry& e : storage().list(folder))
        if (e.isFile && !e.hidden) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

void ServeLaterStarts(SingleInstance& instance, Shell& shell) {
    // kestrelday --sync [--password-stdin] from a script: this copy syncs,
    // and the later start prints how it went.
    instance.setAnswering([&shell](const QStringList& args, SingleInstance::Reply reply) {
        // kestrelday --import-calendar and the like: this copy writes, and the
        // later start prints what it would have printed.
        if (args.value(0) == QLatin1String(kHandedExchange)) {
            std::vector<std::string> line{"kestrelday"};
            for (qsizetype i = 1; i < args.size(); ++i)
                line.push_back(args[i].toLocal8Bit().toStdString());
            const HandedResult r = RunHandedExchange(shell, line);
            reply(r.code, QString::fromLocal8Bit(r.text));
            return true;
        }
        if (args.value(0) != QLatin1String("--sync")) return false;
        if (args.size() == 3 && args[1] == QLatin1String("--password"))
            SetSyncPassword(args[2].toStdString());
        else if (args.size() != 1)
            return false;
        SyncNow(shell.state().ProgramFolder, [reply](const SyncOutcome& out) {
            reply(out.ok ? 0 : 1, QString::fromStdString(out.text));
        });
        return true;
    });
    QObject::connect(&instance, &SingleInstance::commandLine, &shell,
                     [&shell](const QStringList& args, const QString& cwd) {
                         // A login start finding the program running leaves it be.
                         if (args.contains(QLatin1String(kAtLoginSwitch))) return;
                         // A calendar or address book opened from the desktop, named from
                         // where that start was made.
                         if (args.size() == 1 && !args[0].startsWith(QChar('-'))) {
                             std::string named = QDir(cwd).absoluteFilePath(args[0]).toStdString();
                             char program[] = "kestrelday";
                             char* argv[] = {program, named.data()};
                             if (auto file = ExchangeFileArgument(2, argv)) {
                                 OpenImportWindow(shell, *file);
                                 return;
                             }
                         }
                         shell.ShowToolbar();
                     });
}

void RunStartup(Shell& shell, frmOptionBar& bar, const std::filesystem::path& currentFolder,
                bool atLogin) {
    AppState& st = shell.state();
    // The tool bar stays hidden behind the splash until its settings are read.
    bar.hide();
    if (!atLogin) shell.ShowStartupSplash();
    // The program's folder and its help pages are where it was started.
    st.ProgramFolder = currentFolder;
    // A write a kill or an I/O error left unfinished is undone before
    // anything is read.
    for (const char* sub : {"data", "config"})
        if (Status s = storage().recover(currentFolder / sub); !s)
            ReportFileProblem(currentFolder / sub / kJournalName,
                              "could not be undone (" + s.error() + ")",
                              "its folder may hold a half-written record");
    st.LocalHelpPage = currentFolder / "vqhelp" / "index.html";
    SetLocalHelpPage(QString::fromStdString(st.LocalHelpPage.string()));
    st.AlarmListPath = st.ProgramFolder / "data" / "today.vqd";
    // The data files as they are now, for the backup on exit.
    st.DataFileSnapshot = DataFileNames(st.ProgramFolder / "data");
    bar.applyStoredSettings(atLogin);
    st.SelectedDate = Shell::TodayKey();
    // An item the editor held when the last run ended goes back into its file.
    if (Status s = PutBackHeldItem(st.ProgramFolder); !s)
        ReportFileProblem(HeldItemPath(st.ProgramFolder),
                          "could not be put back (" + s.error() + ")",
                          "it stays there for the next start");
    BuildAlarmList(st);

    // The start-up window chosen in the global tools.
    OpenForAccess(GlobalConfigPath(st.ProgramFolder));
    switch (ReadGlobalConfig(st.ProgramFolder).StartupScreen) {
    case 1: shell.OpenTodaysSchedule(); break;
    case 2: shell.ViewCalendar(); break;
    case 3: shell.ViewContacts(); break;
    default: break;
    }
    bar.startTimers();
    // Files other programs change from now on are followed.
    FollowFolderChanges(shell);
    ShowFileProblems(nullptr);
}

} // namespace kd
