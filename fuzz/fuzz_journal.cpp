// A folder's undo journal of random bytes, replayed as at start-up on the
// real file system: it may only ever touch a file of its own folder.
#include "store/storage.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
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
    // Names a journal may try: a link out of the folder and a pipe, neither
    // of which may be written or waited on.
    const fs::path outside = root / "outside";
    std::ofstream(outside) << "outside";
    fs::create_symlink(outside, dir / "link.vqd");
    if (::mkfifo((dir / "pipe.vqd").c_str(), 0600) != 0) std::abort();
    std::ofstream(dir / kJournalName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    (void)fileSystemStorage().recover(dir);
    for (const auto& e : fs::directory_iterator(root))
        if (e.path() != dir && e.path() != outside) std::abort(); // made outside the folder
    std::string kept;
    std::getline(std::ifstream(outside), kept);
    if (kept != "outside" || !fs::is_symlink(dir / "link.vqd") || !fs::is_fifo(dir / "pipe.vqd"))
        std::abort(); // written through the link, or the names changed
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        fs::remove_all(e.path(), ec);
    return 0;
}
