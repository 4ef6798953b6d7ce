#pragma once

#include "support/fake_clock.h"

#include <filesystem>
#include <string>

namespace kd::test {

// A fresh program folder with its sub-folders, made current for the test and
// removed afterwards. Also installs a fake clock.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path data() const { return root_ / "data"; }
    std::filesystem::path config() const { return root_ / "config"; }
    FakeClock& clock() { return clock_; }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
    FakeClock clock_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

} // namespace kd::test
