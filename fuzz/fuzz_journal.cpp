// A folder's undo journal of random bytes, replayed as at start-up on the
// real file system: it may only ever touch a file of its own folder.
#include "store/storage.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace kd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A scratch folder of its own, gone when the run ends.
    static const struct Scratch {
        fs::path root;
        Scratch() {
            std::string t = (fs::temp_directory_path() / "kd-fuzz-journal-XXXXXX").string();
            if (!::mkdtemp(t.data())) std::abort();
            root = t;
            fs::create_directories(root / "data");
        }
        ~Scratch() {
            std::error_code ec;
            fs::remove_all(root, ec);
        }
    } scratch;
    const fs::path& root = scratch.root;
    const fs::path dir = root / "data";
    std::ofstream(dir / kJournalName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    (void)fileSystemStorage().recover(dir);
    for (const auto& e : fs::directory_iterator(root))
        if (e.path() != dir) std::abort(); // something outside the folder was made
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        fs::remove_all(e.path(), ec);
    return 0;
}
