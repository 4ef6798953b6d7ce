/*
 * Tests one decision at two levels: whether D-Bus needs an address that leads nowhere because no
 * session bus can be found. A table passes addresses and runtime folders straight to
 * NoSessionBusAddress, with a real socket, a plain file and an empty folder on disk. A second test
 * lets PreventSessionBusAutolaunch act on the environment of the test process and reads the result
 * back.
 */
#include "platform/session_bus.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace kd {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path dir;
    Folder() {
        // mkdtemp writes the final name over the X characters, so it needs a writable string; dir
        // stays empty if it fails.
        std::string t = (fs::temp_directory_path() / "kd-bus-XXXXXX").string();
        if (::mkdtemp(t.data())) dir = t;
    }
    ~Folder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// /dev/null is no folder, so nothing can exist below it and a connection to this path fails.
constexpr const char* kNowhere = "unix:path=/dev/null/kestrelday-no-session-bus";

// A listening socket at path, as a running bus leaves it.
int makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The zeroed struct and the one byte held back keep the path terminated.
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << path;
    return fd;
}

TEST(SessionBus, PointsTheAddressAtNothingOnlyWhenNoBusCanBeFound) {
    Folder withBus, plainFile, empty;
    const int fd = makeSocket((withBus.dir / "bus").string());
    std::ofstream(plainFile.dir / "bus") << "not a socket";
    // The cases below keep bare pointers into these strings, so the strings must outlive the
    // table.
    const std::string busDir = withBus.dir.string(), fileDir = plainFile.dir.string(),
                      emptyDir = empty.dir.string();
    struct Case {
        const char* address;
        const char* runtimeDir;
        bool set;
    } const cases[] = {
        {"unix:path=/run/user/1000/bus", nullptr, false}, // a bus named: used as it is
        {"unix:path=/x", emptyDir.c_str(), false},
        {nullptr, busDir.c_str(), false}, // the user's bus socket: libdbus finds it
        {"", busDir.c_str(), false},
        {nullptr, nullptr, true}, // a bare X session or CI
        {"", "", true},
        {nullptr, emptyDir.c_str(), true},
        {nullptr, fileDir.c_str(), true}, // a file named bus is no bus
        {nullptr, "/no/such/folder", true},
    };
    for (const Case& c : cases) {
        const auto address = NoSessionBusAddress(c.address, c.runtimeDir);
        EXPECT_EQ(address.has_value(), c.set)
            << (c.address ? c.address : "(unset)") << " " << (c.runtimeDir ? c.runtimeDir : "");
        if (address) {
            EXPECT_EQ(*address, kNowhere);
        }
    }
    ::close(fd);
}

TEST(SessionBus, TheProcessGetsTheAddressBeforeQtLooks) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("XDG_RUNTIME_DIR");
    PreventSessionBusAutolaunch();
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), kNowhere);
    // A bus given by the session is left alone.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
    PreventSessionBusAutolaunch();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
}

} // namespace
} // namespace kd
