#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Problems with stored files met while the program runs: the stores collect
// them as values, the window layer shows them to the user. Each (file, what)
// pair is kept once per run, so a file read a hundred times is named once.
namespace kd {

struct FileProblem {
    std::filesystem::path file;
    std::string what; // "cannot be read (Permission denied)"
    std::string done; // "defaults used"
    // "<file>: <what>; <done>."
    std::string text() const;
};

// What the program did about a problem.
inline constexpr const char* kReadAsFarAsWhole = "read as far as it is whole";
inline constexpr const char* kDefaultsUsed = "defaults used";
inline constexpr const char* kShownEmpty = "nothing shown from it";
inline constexpr const char* kNotChanged = "the file was not changed";
inline constexpr const char* kChangeNotSaved = "the change is not in it";

// Notes a problem unless the same one was noted before in this run.
void ReportFileProblem(const std::filesystem::path& file, std::string what, std::string done);
// The problems noted since the last call, in the order they were met.
std::vector<FileProblem> TakeFileProblems();
// Forgets everything, so a problem is noted again (tests; a new program folder).
void ResetFileProblems();

} // namespace kd
