/*
 * Repeats the running test without root's rights and reports the outcome as this test's own. The
 * parent forks; the child sends its output into a pipe and becomes setpriv, which starts the same
 * executable with a filter for this one test. The parent collects the output, waits for the child
 * and looks for the test's passed line. An environment variable marks the child, so one that is
 * still root fails instead of forking again without end.
 */
#include "ordinary_user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kd::test {

namespace {
constexpr const char* kChildFlag = "KD_TEST_ORDINARY_USER";
constexpr const char* kNobody = "65534";
} // namespace

bool RanAsOrdinaryUser() {
    if (::geteuid() != 0) return false;
    if (std::getenv(kChildFlag)) {
        ADD_FAILURE() << "setpriv left the child running as root";
        return true;
    }
    // Null outside a running test, so this must be called from a test's body or fixture.
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(t->test_suite_name()) + "." + t->name();
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=" + name;

    int out[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "no pipe for the child";
        return true;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv(kChildFlag, "1", 1);
        ::setenv("HOME", "/tmp", 1); // root's home is closed to the child
        const std::string uid = std::string("--reuid=") + kNobody;
        const std::string gid = std::string("--regid=") + kNobody;
        ::execlp("setpriv", "setpriv", uid.c_str(), gid.c_str(), "--clear-groups", "--",
                 exe.c_str(), filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    // The pipe is emptied before waitpid: a child with more output than the pipe holds would block
    // in its write and never exit. The read ends only once every write end is closed, the parent's
    // own included.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A filter that matched nothing passes too: the test must be seen passing.
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        text.find("[       OK ] " + name) != std::string::npos;
    EXPECT_TRUE(passed) << "as uid " << kNobody << " (setpriv, exit status " << status << "):\n"
                        << text;
    return true;
}

} // namespace kd::test
