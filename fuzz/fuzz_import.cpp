// An import folder of random files (names from the areas' prefixes and a few
// hostile ones, random lengths, links in and out of the folder) imported into
// a data folder of random files: nothing outside \data may change, and with no
// failure injected every area ends as it was or fully imported. The import
// checks folders on the real file system, so this target works in a scratch
// folder on disk.
#include "tools/data_import.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace kd;
namespace fs = std::filesystem;

namespace {

const char* const kNames[] = {"addr.vqd",        "vqnotes.vqd",     "dnote122026.vqd",
                              "dtask122026.vqd", "dsch122026.vqd",  "dschEVERYDAY.vqd",
                              "dsch\\..\\x",     "dnote",           "dtask012027.vqd",
                              "dsch012027.vqd",  ".dsch022027.vqd", "readme.txt"};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

// The scratch folder, removed when the run ends.
struct Scratch {
    fs::path path = fs::temp_directory_path() / ("kd-fuzz-import-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& root() {
    static const Scratch s;
    return s.path;
}

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path program = root() / "program";
    const fs::path source = root() / "other";
    const fs::path outside = root() / "outside.vqd";
    fs::remove_all(program);
    fs::remove_all(source);
    fs::create_directories(program / "data");
    fs::create_directories(source);
    const std::string guard(1626 * 3, 'g');
    write(outside, guard);

    // Entries of: selector, two length bytes, content.
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t sel = data[at];
        const std::size_t len = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), 1 << 14);
        at += 3;
        const std::size_t take = std::min(len, size - at);
        const std::string bytes(reinterpret_cast<const char*>(data + at), take);
        at += take;
        const fs::path folder = (sel & 0x80) ? program / "data" : source;
        const fs::path file = folder / kNames[(sel & 0x0F) % kNameCount];
        std::error_code ec;
        fs::remove(file, ec);
        if ((sel & 0x30) == 0x10)
            fs::create_symlink(outside, file, ec);
        else if ((sel & 0x30) == 0x20)
            fs::create_symlink(kNames[(sel >> 2) % kNameCount], file, ec);
        else
            write(file, bytes);
    }

    for (ImportMode mode : {ImportMode::Erase, ImportMode::Add}) {
        ImportChoice c;
        c.schedule = c.contacts = c.deskslips = true;
        c.mode = mode;
        c.source = source;
        const ImportReport r = RunImport(program, c);
        for (const AreaResult& a : r.areas)
            if (!a.imported && !a.leftAsItWas)
                std::abort(); // nothing failed half-way, so nothing may be left half-made
    }
    if (read(outside) != guard) std::abort();
    return 0;
}
