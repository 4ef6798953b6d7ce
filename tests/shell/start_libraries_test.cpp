// What the real program maps once it has started on a new program folder: the
// sound, the exchange and the sync (and the libraries only they need) wait
// for their first use. Runs on a real X server (xvfb-run), the program under
// test started as the user would start it.
#include "sync/sync_options.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kd::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The libraries of the parts loaded on first use.
const std::vector<std::string> kLoadedOnUse = {
    "libkestrelday_sound.so", "libkestrelday_exchange.so", "libkestrelday_sync.so",
    "libQt6Multimedia.so",    "libqt6keychain.so",         "libical.so",
    "libQt6Network.so",
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process's CPU time in clock ticks (utime + stime).
long cpuTicks(pid_t pid) {
    const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f;
    long ticks = 0;
    for (int i = 3; fields >> f && i <= 15; ++i)
        if (i >= 14) ticks += std::atol(f.c_str());
    return ticks;
}

struct Started {
    bool mapped = false;
    std::string maps;
};

// Starts the program in folder with args, waits for its first window on the
// screen and for the start-up to go quiet, and reads its memory map.
Started startAndMap(const fs::path& folder, const std::vector<std::string>& args) {
    Started out;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return out;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) _exit(126);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::vector<char*> argv{const_cast<char*>(KD_PROGRAM)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(KD_PROGRAM, argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!out.mapped && std::chrono::steady_clock::now() < deadline) {
        pollfd p{xcb_get_file_descriptor(x), POLLIN, 0};
        ::poll(&p, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) out.mapped = true;
            std::free(e);
        }
    }
    // Quiet: no CPU time spent for half a second.
    for (long before = -1; std::chrono::steady_clock::now() < deadline;) {
        const long now = cpuTicks(pid);
        if (now == before) break;
        before = now;
        std::this_thread::sleep_for(500ms);
    }
    out.maps = readAll("/proc/" + std::to_string(pid) + "/maps");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    xcb_disconnect(x);
    return out;
}

struct Folder {
    fs::path root;
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "kd-start-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        fs::copy(KD_TEMPLATE_DIR, root, fs::copy_options::recursive);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

struct Case {
    const char* what;
    std::vector<std::string> args;
    int syncEveryMinutes;          // 0: no periodic sync
    std::vector<std::string> seen; // of kLoadedOnUse, mapped after the start
};

TEST(StartLibraries, TheStartMapsOnlyWhatItsWindowsNeed) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under xvfb-run";
    const std::vector<Case> cases = {
        {"a plain start", {}, 0, {}},
        {"a start at login", {"--autostart"}, 0, {}},
        // The periodic sync needs its module at once: the check sees a module.
        {"a start with a periodic sync",
         {},
         60,
         {"libkestrelday_sync.so", "libqt6keychain.so", "libical.so", "libQt6Network.so"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Folder folder;
        if (c.syncEveryMinutes) {
            sync::SyncOptions o;
            o.everyMinutes = c.syncEveryMinutes;
            ASSERT_TRUE(sync::SaveSyncOptions(folder.root, o));
        }
        const Started s = startAndMap(folder.root, c.args);
        ASSERT_TRUE(s.mapped) << "no window came up";
        ASSERT_NE(s.maps.find("libQt6Widgets"), std::string::npos);
        for (const std::string& lib : kLoadedOnUse) {
            const bool want = std::find(c.seen.begin(), c.seen.end(), lib) != c.seen.end();
            EXPECT_EQ(s.maps.find(lib) != std::string::npos, want) << lib;
        }
    }
}

} // namespace
} // namespace kd::test
