#include "startup.h"

#include "alarms/alarms_entry.h"
#include "option_bar.h"
#include "platform/launch.h"
#include "platform/single_instance.h"
#include "shell.h"
#include "store/global_config.h"
#include "store/held_item.h"
#include "store/storage.h"
#include "widgets/window_names.h"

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
    QObject::connect(&instance, &SingleInstance::commandLine, &shell,
                     [&shell](const QStringList&, const QString&) { shell.ShowToolbar(); });
}

void RunStartup(Shell& shell, frmOptionBar& bar, const std::filesystem::path& currentFolder) {
    AppState& st = shell.state();
    // The tool bar stays hidden behind the splash until its settings are read.
    bar.hide();
    shell.ShowStartupSplash();
    // The program's folder and its help pages are where it was started.
    st.ProgramFolder = currentFolder;
    st.LocalHelpPage = currentFolder / "vqhelp" / "index.html";
    SetLocalHelpPage(QString::fromStdString(st.LocalHelpPage.string()));
    st.AlarmListPath = st.ProgramFolder / "data" / "today.vqd";
    // The data files as they are now, for the backup on exit.
    st.DataFileSnapshot = DataFileNames(st.ProgramFolder / "data");
    bar.applyStoredSettings();
    st.SelectedDate = Shell::TodayKey();
    // An item the editor held when the last run ended goes back into its file.
    PutBackHeldItem(st.ProgramFolder);
    BuildAlarmList(st);

    // The start-up window chosen in the global tools.
    storage().touch(GlobalConfigPath(st.ProgramFolder));
    switch (ReadGlobalConfig(st.ProgramFolder).StartupScreen) {
    case 1: shell.OpenTodaysSchedule(); break;
    case 2: shell.ViewCalendar(); break;
    case 3: shell.ViewContacts(); break;
    default: break;
    }
    bar.startTimers();
}

} // namespace kd
