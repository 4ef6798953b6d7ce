#include "editor_entry.h"

#include "item_editor.h"

namespace kd {

EditorCallLog& editorCallLog() {
    static EditorCallLog log;
    return log;
}

void EditItem(Shell& shell, int n, const std::filesystem::path& file, QWidget* caller) {
    auto& l = editorCallLog();
    ++l.editCalls;
    l.lastRecord = n;
    l.lastFile = file;
    if (frmAddToDoItem* editor = ItemEditorWindow(shell)) editor->doEditItem(n, file, caller);
}

void PrepareNewItem(Shell& shell, const NewItemRequest& request, QWidget* caller) {
    auto& l = editorCallLog();
    ++l.newCalls;
    l.lastNew = request;
    if (frmAddToDoItem* editor = ItemEditorWindow(shell))
        editor->doPrepareNewItem(request.date, request.hour24, request.show, caller);
}

} // namespace kd
