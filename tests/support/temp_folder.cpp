/*
 * Gives each test a program folder of its own under the system's temporary folder and undoes
 * everything afterwards. The constructor creates the folder, makes it the working directory,
 * installs the fake clock and resets the file problems; the working directory and the clock are
 * shared by the whole process, so only one such folder can be in use at a time.
 */
#include "temp_folder.h"

#include "store/problems.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace kd::test {

TempProgramFolder::TempProgramFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrelday-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    for (const char* sub : {"data", "config", "backup", "stationery", "vqhelp"})
        std::filesystem::create_directories(root_ / sub);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    setClock(&clock_);
    ResetFileProblems(); // each test is a run of its own
}

TempProgramFolder::~TempProgramFolder() {
    // clock_ dies with this object, so it is taken out of use first.
    setClock(nullptr);
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    // A test may have made these folders read-only, and remove_all could not empty them then. The
    // root comes first, since the others are reached through it. Errors go to ec because a
    // destructor must not throw.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
    for (const char* sub : {"data", "config", "backup"})
        std::filesystem::permissions(root_ / sub, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kd::test
