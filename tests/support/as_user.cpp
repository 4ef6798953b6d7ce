/*
 * Reruns the current test program for a single case in a child under uid 65534, collecting its
 * output through a pipe to confirm that the case ran.
 */
#include "as_user.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kd::test {

// Returns -1 when the child can't be set up or doesn't exit normally, -2 when it exits with 0
// without one passed test, and 127 when setpriv can't be started.
int RunCaseAsOrdinaryUser(const std::string& caseName) {
    char self[4096];
    // readlink adds no terminator, so one byte is kept free for it.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = '\0';
    const std::string filter = "--gtest_filter=" + caseName;
    int out[2];
    if (::pipe(out) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<const char*> argv = {
            "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
            self,      filter.c_str(),  nullptr};
        ::execvp("setpriv", const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::close(out[1]);
    // Read to the end before waiting: a child blocked on a full pipe would never exit.
    std::string text;
    char buf[4096];
    for (ssize_t k; (k = ::read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(k));
    ::close(out[0]);
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return -1;
    // A filter that matched nothing passes too: the case must have run.
    if (WEXITSTATUS(status) == 0 && text.find("[  PASSED  ] 1 test.") == std::string::npos)
        return -2;
    return WEXITSTATUS(status);
}

} // namespace kd::test
