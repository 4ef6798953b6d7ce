// The program's start on a new program folder (a copy of the template) under
// a display server of the benchmark's own (Xvfb), against a bare Qt Widgets
// program showing one plain window (bare_window.cpp), started alternately in
// the same loop: the time from exec to the first window mapped on the
// screen, and the peak resident memory (VmHWM) once that window is up and the
// program has had a moment to settle. Goals: 1.15x and 1.2x the bare program.
#include "floors.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRepetitions = 41;
// How long a started program is left to settle before its peak is read.
constexpr auto kSettle = 300ms;

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "startup bench: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

// An Xvfb of its own on a free display, ended with the benchmark.
class Display {
public:
    Display() {
        int fds[2];
        if (::pipe(fds) != 0) die("pipe");
        pid_ = ::fork();
        if (pid_ < 0) die("fork");
        if (pid_ == 0) {
            ::close(fds[0]);
            // Ends with the benchmark, however it ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // Not the benchmark's output: a reader of it would wait for the
            // server too.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) die("Xvfb did not start");
        name_ = ":" + number;
    }
    ~Display() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

long PeakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

struct Run {
    double ns = 0;
    long peakKiB = 0;
};

// Starts program in folder, times it to its first mapped top-level window,
// reads its peak after the settle and ends it.
Run Start(const Display& display, const std::string& program, const fs::path& folder,
          const fs::path& runtime) {
    // The server tells its number a moment before it takes connections.
    xcb_connection_t* x = nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        x = xcb_connect(display.name().c_str(), nullptr);
        if (!xcb_connection_has_error(x)) break;
        xcb_disconnect(x);
        x = nullptr;
        std::this_thread::sleep_for(50ms);
    }
    if (!x) {
        std::fprintf(stderr, "startup bench: cannot reach the display %s\n",
                     display.name().c_str());
        std::exit(2);
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    // The selection is in place before the program starts.
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) die("fork");
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) _exit(126);
        ::setenv("DISPLAY", display.name().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    bool mapped = false;
    const auto deadline = t0 + 30s;
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
        pollfd p{xcb_get_file_descriptor(x), POLLIN, 0};
        ::poll(&p, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) mapped = true;
            free(e);
        }
    }
    run.ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    if (!mapped) {
        std::fprintf(stderr, "startup bench: %s showed no window\n", program.c_str());
        std::exit(2);
    }
    std::this_thread::sleep_for(kSettle);
    run.peakKiB = PeakKiB(pid);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    xcb_disconnect(x);
    return run;
}

struct Scratch {
    fs::path root;
    Scratch() {
        std::string tmpl = (fs::temp_directory_path() / "kd-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) die("mkdtemp");
        root = tmpl;
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        fs::create_directories(root / "bare");
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A new program folder for each start: the first start's own work (a
    // copy of the template) is what is timed every time.
    fs::path freshFolder(int n) const {
        const fs::path f = root / ("folder" + std::to_string(n));
        fs::copy(KD_TEMPLATE_DIR, f, fs::copy_options::recursive);
        return f;
    }
};

void BM_FirstWindow(benchmark::State& state) {
    const Display display;
    const Scratch scratch;
    kd::bench::Stopwatch caseTime, floorTime, casePeak, floorPeak;
    int n = 0;
    // One start of each first, unmeasured: the files into the page cache.
    Start(display, KD_BARE_PROGRAM, scratch.root / "bare", scratch.root / "runtime");
    Start(display, KD_PROGRAM, scratch.freshFolder(n++), scratch.root / "runtime");
    for (auto _ : state) {
        const fs::path folder = scratch.freshFolder(n++);
        const Run bare =
            Start(display, KD_BARE_PROGRAM, scratch.root / "bare", scratch.root / "runtime");
        const Run ours = Start(display, KD_PROGRAM, folder, scratch.root / "runtime");
        floorTime.add(bare.ns);
        caseTime.add(ours.ns);
        floorPeak.add(bare.peakKiB * 1e3);
        casePeak.add(ours.peakKiB * 1e3);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    kd::bench::Report(state, "start-up to first window", "bare Qt window", caseTime, floorTime,
                      1.15);
    kd::bench::Report(state, "peak RSS after start-up (KiB)", "bare Qt window (KiB)", casePeak,
                      floorPeak, 1.2);
}
BENCHMARK(BM_FirstWindow)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

KD_BENCH_MAIN()
