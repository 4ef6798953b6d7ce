#include "folder_follow.h"

#include "alarms/alarms_entry.h"
#include "platform/folder_watch.h"
#include "platform/services.h"
#include "store/contact_store.h"
#include "store/deskslip_store.h"
#include "store/hours_mask.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "widgets/data_windows.h"
#include "widgets/navigator.h"

#include <algorithm>
#include <initializer_list>

namespace kd {

namespace {

namespace fs = std::filesystem;

bool anyOf(const std::vector<fs::path>& files, std::initializer_list<fs::path> wanted) {
    return std::any_of(files.begin(), files.end(), [&wanted](const fs::path& f) {
        return std::find(wanted.begin(), wanted.end(), f) != wanted.end();
    });
}

} // namespace

void FollowFolderChanges(Navigator& shell) {
    FolderWatchService* watch = services().folderWatch;
    if (!watch) return;
    const fs::path& folder = shell.state().ProgramFolder;
    watch->watch(
        {folder / "data", folder / "config"},
        [&shell](const std::vector<fs::path>& files) { FolderFilesChanged(shell, files); });
}

void FolderFilesChanged(Navigator& shell, const std::vector<fs::path>& changed) {
    AppState& st = shell.state();
    const fs::path& folder = st.ProgramFolder;
    // The watch names files under the folder as it was given; the stores
    // build the same names.
    std::vector<fs::path> files;
    for (const fs::path& f : changed)
        files.push_back(f.lexically_normal());
    const auto named = [&folder](const fs::path& p) { return p.lexically_normal(); };
    const fs::path recurring = named(RecurringFilePath(folder));

    // Built from the files: a build that finds them as it left them reads
    // nothing, and today.vqd, which the build writes, is not among these.
    if (anyOf(files, {named(MonthFilePath(folder, Navigator::TodayKey())), recurring}))
        BuildAlarmList(st);

    const std::string& day = st.SelectedDate;
    if (!day.empty() &&
        anyOf(files,
              {named(MonthFilePath(folder, day)), recurring, named(TaskFilePath(folder, day)),
               named(NoteFilePath(folder, day)), named(HoursFilePath(folder))})) {
        // What was typed is written first, then everything is read again, as
        // for a sync.
        TellDataWindows(QEvent::WindowDeactivate, {"frmToDo"});
        TellDataWindows(QEvent::WindowActivate, {"frmToDo"});
    }
    const bool schedule = std::any_of(files.begin(), files.end(), [&folder](const fs::path& f) {
        return f.parent_path() == (folder / "data").lexically_normal() &&
               f.filename().string().starts_with("dsch");
    });
    if (schedule) TellDataWindows(QEvent::WindowActivate, {"frmAppointments"});
    if (anyOf(files, {named(ContactFilePathIn(folder))}))
        TellDataWindows(QEvent::WindowActivate, {"frmAddressBook"});
    if (anyOf(files, {named(DeskslipFilePath(folder))}))
        TellDataWindows(QEvent::WindowActivate, {"frmNotes"});
}

} // namespace kd
