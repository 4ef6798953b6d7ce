// The Deskslip file and the notes window's settings of random bytes: every
// record read, one read for rewriting, written back, deleted, and a second
// file of the same bytes appended.
#include "memory_storage.h"
#include "store/deskslip_store.h"
#include "store/notes_settings.h"

#include <cstdlib>

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryStorage files;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    files.put(DeskslipFilePath(fuzz::kFolder), bytes);
    files.put(NotesSettingsPath(fuzz::kFolder), bytes.substr(0, 12));
    files.put(fuzz::kFolder / "import" / "vqnotes.vqd", bytes);
    (void)WriteNotesSettings(fuzz::kFolder, ReadNotesSettings(fuzz::kFolder));

    std::vector<DeskslipRecord> all;
    if (!ReadAllDeskslips(fuzz::kFolder, all)) std::abort(); // memory never fails
    if (static_cast<int>(all.size()) != CountDeskslips(fuzz::kFolder)) std::abort();
    const int n = static_cast<int>(size % 4);
    DeskslipRecord one;
    if (ReadDeskslip(fuzz::kFolder, n, one)) {
        // A record written back as read keeps its stored bytes.
        if (one.encode().size() != DeskslipRecord::kSize) std::abort();
        (void)WriteDeskslip(fuzz::kFolder, n, one);
        (void)DeleteDeskslip(fuzz::kFolder, n);
    }
    (void)AppendDeskslipFile(fuzz::kFolder, fuzz::kFolder / "import" / "vqnotes.vqd");
    (void)AppendDeskslip(fuzz::kFolder, one);
    return 0;
}
