/*
 * Opens no editor window: both entry points only count their calls in one process-wide log and
 * keep the latest call's arguments.
 */
#include "editor_entry.h"

namespace kd {

EditorCallLog& editorCallLog() {
    static EditorCallLog log;
    return log;
}

void EditItem(Shell&, int n, const std::filesystem::path& file, QWidget*) {
    auto& l = editorCallLog();
    ++l.editCalls;
    l.lastRecord = n;
    l.lastFile = file;
}

void PrepareNewItem(Shell&, const NewItemRequest& request, QWidget*) {
    auto& l = editorCallLog();
    ++l.newCalls;
    l.lastNew = request;
}

} // namespace kd
