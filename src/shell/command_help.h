#pragma once

#include <optional>
#include <ostream>

namespace kd {

// --help, -h and --version: the answer on out and exit code 0, before any
// display is needed; nothing for other command lines.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::ostream& out);

} // namespace kd
