#pragma once

#include <string>

namespace kd::test {

// CI runs as root, for whom no file or folder is read-only. A case that needs
// an ordinary user calls this when geteuid() is 0: the test program runs that
// one case again under an unprivileged uid (setpriv), and its exit code comes
// back (0 when the case passed there).
int RunCaseAsOrdinaryUser(const std::string& caseName);

} // namespace kd::test
