/*
 * Times benchmark cases against plain system-call work on the same files and turns the pairs into
 * ratios. The stopwatch collects one duration per run, and the plain read, list and write
 * functions supply the floor a case is compared with. Report reduces the collected runs to medians
 * and files them in a table private to this file. RunAndSummarise runs the registered benchmarks
 * first and prints that table afterwards, so its exit status can reflect missed goals.
 */
#include "floors.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kd::bench {

double Stopwatch::stop() {
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0_).count();
    // Every stop adds a run, in nanoseconds; callers divide the returned value by 1e9 for
    // SetIterationTime.
    runs_.push_back(ns);
    return ns;
}

double Stopwatch::median() const {
    if (runs_.empty()) return 0;
    // Works on a copy because nth_element reorders its input and runs_ must keep its order in a
    // const method.
    std::vector<double> v = runs_;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    if (v.size() % 2) return *mid;
    // With an even count, the lower middle is the largest value before mid: 4, 1, 3, 2 puts 3 at
    // mid, finds 2 before it and gives 2.5.
    return (*mid + *std::max_element(v.begin(), mid)) / 2;
}

namespace {

std::vector<char>& buffer() {
    static std::vector<char> b(64 << 10); // the size that reads fastest here
    return b;
}

struct Entry {
    std::string what, floor;
    // Times are in nanoseconds; a goal or streamNs of 0 means there is none, and the summary shows
    // "-".
    double caseNs = 0, floorNs = 0, goal = 0, streamNs = 0;
    std::size_t runs = 0;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}

} // namespace

std::size_t PlainRead(const std::vector<fs::path>& files) {
    std::vector<char>& buf = buffer();
    std::size_t total = 0;
    for (const fs::path& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        // A file that does not open adds nothing to the total.
        if (fd < 0) continue;
        for (;;) {
            const ssize_t n = ::read(fd, buf.data(), buf.size());
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    benchmark::DoNotOptimize(buf.data());
    return total;
}

std::size_t PlainReadWhole(const std::vector<fs::path>& files) {
    // Buffers belong to a position in the list and outlive the call, so later runs reuse memory
    // already allocated.
    static std::vector<std::vector<char>> buffers;
    if (buffers.size() < files.size()) buffers.resize(files.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // The spare byte leaves room for the read that reports the end: a 100-byte file gets 101
        // bytes, so the second read asks for 1, gets 0 and no doubling happens.
        if (::fstat(fd, &st) == 0 && buffers[i].size() < static_cast<std::size_t>(st.st_size) + 1)
            buffers[i].resize(static_cast<std::size_t>(st.st_size) + 1);
        std::vector<char>& buf = buffers[i];
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
            // Reached when the file outgrew its fstat size; a full buffer would request 0 bytes,
            // and the resulting 0 would pass for the end of the file.
            if (got == buf.size()) buf.resize(buf.size() * 2);
        }
        ::close(fd);
        total += got;
        benchmark::DoNotOptimize(buf.data());
    }
    return total;
}

std::size_t PlainList(const fs::path& dir) {
    std::size_t n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            benchmark::DoNotOptimize(e->d_name);
            // The count includes the "." and ".." entries when readdir returns them.
            ++n;
        }
        ::closedir(d);
    }
    return n;
}

void PlainWriteSync(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::size_t done = 0;
    // A write may accept only part of the bytes, so the loop continues from where the last one
    // stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
}

void Report(benchmark::State& state, const std::string& what, const std::string& floor,
            const Stopwatch& caseTime, const Stopwatch& floorTime, double goal,
            const Stopwatch* streamTime) {
    const double c = caseTime.median(), f = floorTime.median();
    const double st = streamTime ? streamTime->median() : 0;
    state.counters["case_median_us"] = c / 1e3;
    state.counters["floor_median_us"] = f / 1e3;
    state.counters["ratio"] = f > 0 ? c / f : 0;
    if (goal > 0) state.counters["goal"] = goal;
    if (st > 0) state.counters["ratio_to_streaming"] = c / st;
    Entry e{what, floor, c, f, goal, st, caseTime.runs()};
    // The library runs a case more than once while it sizes the loop; the
    // last run counts.
    auto& all = entries();
    // The case's text is its key, so each case needs its own wording to keep its own row.
    auto it = std::find_if(all.begin(), all.end(), [&](const Entry& x) { return x.what == what; });
    if (it != all.end())
        *it = e;
    else
        all.push_back(e);
}

int RunAndSummarise(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool missed = false;
    std::printf("\n%-46s %9s %9s %7s %5s %9s %7s  %s\n", "case (median of runs)", "case us",
                "floor us", "ratio", "goal", "stream us", "ratio", "floor");
    for (const Entry& e : entries()) {
        const double ratio = e.floorNs > 0 ? e.caseNs / e.floorNs : 0;
        char goal[16] = "-", stream[16] = "-", streamRatio[16] = "-";
        if (e.goal > 0) std::snprintf(goal, sizeof goal, "%gx", e.goal);
        if (e.streamNs > 0) {
            std::snprintf(stream, sizeof stream, "%.1f", e.streamNs / 1e3);
            std::snprintf(streamRatio, sizeof streamRatio, "%.2fx", e.caseNs / e.streamNs);
        }
        // Only a ratio above the goal misses: 500 us over a 200 us floor is 2.5, which fails a
        // goal of 2, while exactly 2 meets it.
        const bool miss = e.goal > 0 && ratio > e.goal;
        missed = missed || miss;
        std::printf("%-46s %9.1f %9.1f %6.2fx %5s %9s %7s  %s%s\n", e.what.c_str(), e.caseNs / 1e3,
                    e.floorNs / 1e3, ratio, goal, stream, streamRatio, e.floor.c_str(),
                    miss ? "  MISSED" : "");
    }
    return missed ? 1 : 0;
}

} // namespace kd::bench
