// The schedule store against the plain cost of reading its bytes: every case
// reports, beside its own time, the time of reading the same bytes once with
// plain read(2) ("plain_read_ns") and how many times slower it is ("ratio").
#include "generator.h"

#include "store/schedule_item.h"
#include "store/schedule_store.h"
#include "store/storage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
using kd::ScheduleItem;

double nsSince(Steady::time_point t0) {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - t0).count());
}

// Reads a file whole with open/read/close; the bytes are only counted.
std::size_t plainRead(const fs::path& p, std::vector<char>& buf) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n <= 0) break;
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return total;
}

// The median over repetitions of reading the files once, in nanoseconds.
double plainReadNs(const std::vector<fs::path>& files) {
    std::vector<char> buf(1 << 20);
    std::vector<double> runs;
    for (int rep = 0; rep < 31; ++rep) {
        const auto t0 = Steady::now();
        std::size_t bytes = 0;
        for (const fs::path& f : files)
            bytes += plainRead(f, buf);
        benchmark::DoNotOptimize(bytes);
        runs.push_back(nsSince(t0));
    }
    std::nth_element(runs.begin(), runs.begin() + 15, runs.end());
    return runs[15];
}

void report(benchmark::State& state, double caseNs, double plainNs) {
    state.counters["plain_read_ns"] = plainNs;
    state.counters["ratio"] = plainNs > 0 ? caseNs / plainNs : 0;
}

// The generated folder: KD_BENCH_FOLDER when set (made there if empty, kept
// afterwards), else a temporary one removed at exit.
struct BenchFolder {
    fs::path root;
    bool temporary = false;
    BenchFolder() {
        if (const char* env = std::getenv("KD_BENCH_FOLDER"); env && *env) {
            root = env;
        } else {
            std::string tmpl = (fs::temp_directory_path() / "kestrelday-bench-XXXXXX").string();
            if (!::mkdtemp(tmpl.data())) std::abort();
            root = tmpl;
            temporary = true;
        }
        if (!fs::exists(kd::RecurringFilePath(root))) {
            const auto t0 = Steady::now();
            kd::bench::FolderSummary sum;
            if (kd::Status s = kd::bench::MakeBenchFolder(root, {}, &sum); !s) {
                std::fprintf(stderr, "%s\n", s.error().c_str());
                std::abort();
            }
            std::fprintf(stderr,
                         "bench folder %s: %d month files, %d items, %.1f MB, made in %.1f s\n",
                         root.c_str(), sum.monthFiles, sum.items,
                         static_cast<double>(sum.bytes) / 1e6, nsSince(t0) / 1e9);
        }
    }
    ~BenchFolder() {
        std::error_code ec;
        if (temporary) fs::remove_all(root, ec);
    }
};

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

std::vector<fs::path> scheduleFiles(const fs::path& data) {
    std::vector<fs::path> out;
    for (const kd::DirEntry& e : kd::storage().list(data))
        if (e.isFile && e.name.size() > 8 && e.name.compare(0, 4, "dsch") == 0 &&
            e.name.compare(e.name.size() - 4, 4, ".vqd") == 0)
            out.push_back(data / e.name);
    return out;
}

void BM_ReadMonthFile(benchmark::State& state) {
    const fs::path file = folder().root / "data" / "dsch062013.vqd";
    const double plain = plainReadNs({file});
    double ns = 0;
    std::size_t items = 0;
    for (auto _ : state) {
        const auto t0 = Steady::now();
        auto all = kd::ReadAllItems(file);
        ns += nsSince(t0);
        items = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["items"] = static_cast<double>(items);
    report(state, ns / static_cast<double>(state.iterations()), plain);
}
BENCHMARK(BM_ReadMonthFile)->Unit(benchmark::kMicrosecond);

// What the search and the calendar's scan do: every schedule file, whole.
void BM_ScanAllScheduleFiles(benchmark::State& state) {
    const fs::path data = folder().root / "data";
    const double plain = plainReadNs(scheduleFiles(data));
    double ns = 0;
    std::size_t items = 0, files = 0;
    for (auto _ : state) {
        const auto t0 = Steady::now();
        items = 0;
        const auto list = scheduleFiles(data);
        for (const fs::path& f : list) {
            auto all = kd::ReadAllItems(f);
            items += all.size();
            benchmark::DoNotOptimize(all.data());
        }
        files = list.size();
        ns += nsSince(t0);
    }
    state.counters["files"] = static_cast<double>(files);
    state.counters["items"] = static_cast<double>(items);
    report(state, ns / static_cast<double>(state.iterations()), plain);
}
BENCHMARK(BM_ScanAllScheduleFiles)->Unit(benchmark::kMillisecond);

// Removing one record of a 10,000-record file: read it all, write the rest to
// the scratch file, sync, rename. The record is put back (untimed) after each
// delete so every round starts from 10,000.
void BM_DeleteItemRecord(benchmark::State& state) {
    const fs::path root = folder().root;
    const fs::path file = root / "data" / "dsch011999.vqd";
    if (kd::Status s = kd::bench::MakeScheduleFile(file, 10000, 1999, 1, 7); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    const double plain = plainReadNs({file});
    const ScheduleItem spare = kd::ReadItem(file, 5000);
    double ns = 0;
    for (auto _ : state) {
        const auto t0 = Steady::now();
        const kd::DeleteResult r = kd::DeleteItemRecord(root, 5000, file);
        ns += nsSince(t0);
        state.PauseTiming();
        if (r != kd::DeleteResult::Deleted || !kd::AppendItem(file, spare)) {
            state.ResumeTiming();
            state.SkipWithError("delete or restore failed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["records"] = kd::CountItems(file);
    report(state,
           ns / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())),
           plain);
    std::error_code ec;
    fs::remove(file, ec);
}
BENCHMARK(BM_DeleteItemRecord)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
