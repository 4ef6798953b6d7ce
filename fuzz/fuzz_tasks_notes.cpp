// The To-Do and note files of a month: loaded, then saved back over themselves.
#include "memory_storage.h"
#include "store/tasks_notes.h"

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string key = size > 0 && data[0] & 1 ? "12-21-2026" : bytes.substr(0, 10);
    files.put(TaskFilePath(fuzz::kFolder, key), bytes);
    files.put(NoteFilePath(fuzz::kFolder, key), bytes);
    const DayTasks tasks = LoadDayTasks(fuzz::kFolder, key);
    const std::string note = LoadDayNote(fuzz::kFolder, key);
    (void)SaveDayTasks(fuzz::kFolder, key, tasks);
    (void)SaveDayNote(fuzz::kFolder, key, note + "x");
    return 0;
}
