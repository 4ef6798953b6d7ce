/*
 * Connects the schedule's windows to the rest of the program: it registers how each is created,
 * and forwards edit and new-item requests to the item editor. The factories hold the shell by
 * reference, so it must still exist whenever the registry calls one.
 */
#include "schedule/schedule_entry.h"

#include "alarm_setup.h"
#include "frm_todo.h"
#include "item_editor.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

namespace kd {

void RegisterScheduleWindows(Navigator& shell) {
    WindowRegistry& w = shell.windows();
    w.registerSingle(win::Schedule, [&shell] { return new frmToDo(shell); });
    w.registerSingle(win::ItemEditor, [&shell] { return new frmAddToDoItem(shell); });
    // A child dialog of the editor, so it stays in front of it.
    w.registerSingle(win::AlarmSetup,
                     [&shell] { return new frmAlarm(shell, ItemEditorWindow(shell)); });
}

void EditItem(Navigator& shell, int n, const std::filesystem::path& file, QWidget* caller) {
    // Without an editor window the request is dropped silently, here and in PrepareNewItem.
    if (frmAddToDoItem* editor = ItemEditorWindow(shell)) editor->doEditItem(n, file, caller);
}

void PrepareNewItem(Navigator& shell, const NewItemRequest& request, QWidget* caller) {
    if (frmAddToDoItem* editor = ItemEditorWindow(shell))
        editor->doPrepareNewItem(request.date, request.hour24, request.show, caller);
}

} // namespace kd
