// The schedule store against its floors (floors.h): each case reports its
// median, the median of the least work it must do and their ratio.
#include "floors.h"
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

// Times three store operations on generated schedule files against plain reads, writes and
// listings of the same data. Each round of a case runs its two floors first and the store call
// last, each under its own stopwatch, and passes just the store call's time to the benchmark
// library. The cases share one folder, made or found when the first of them asks for it. Report
// gets the stopwatches once the loop has ended.
double nsSince(Steady::time_point t0) {
    return std::chrono::duration<double, std::nano>(Steady::now() - t0).count();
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
            // mkdtemp overwrites the X's in place, so the template needs a writable string, and
            // root is taken from it only afterwards.
            std::string tmpl = (fs::temp_directory_path() / "kestrelday-bench-XXXXXX").string();
            if (!::mkdtemp(tmpl.data())) std::abort();
            root = tmpl;
            temporary = true;
        }
        // The recurring file stands for the whole folder: where it exists nothing is generated, so
        // a kept folder is reused as it is.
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
        // With an error_code, remove_all reports a file system error there instead of throwing out
        // of a destructor.
        std::error_code ec;
        if (temporary) fs::remove_all(root, ec);
    }
};

BenchFolder& folder() {
    // Built on the first call, so a run whose filter selects no case generates nothing, and
    // destroyed at normal exit.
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
    kd::bench::Stopwatch caseTime, floorTime, streamTime;
    std::size_t items = 0;
    for (auto _ : state) {
        // Both floors read the file before the store does, so the timed read normally finds it in
        // the page cache.
        floorTime.start();
        benchmark::DoNotOptimize(kd::bench::PlainReadWhole({file}));
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(kd::bench::PlainRead({file}));
        streamTime.stop();
        caseTime.start();
        auto all = kd::ReadAllItems(file);
        // SetIterationTime takes seconds, hence the division: 250,000 ns is passed as 0.00025.
        state.SetIterationTime(caseTime.stop() / 1e9);
        items = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["items"] = static_cast<double>(items);
    kd::bench::Report(state, "read one month file as items", "plain read of the file", caseTime,
                      floorTime, 0, &streamTime);
}
// UseManualTime makes the library report the times set by hand; without it the floors in the loop
// would count as part of the case.
BENCHMARK(BM_ReadMonthFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What the search and the calendar's scan do: list the data folder, then read
// every schedule file whole. The floor lists the folder too.
void BM_ScanAllScheduleFiles(benchmark::State& state) {
    const fs::path data = folder().root / "data";
    // Only the floor's reads use this list, taken once. The case lists the folder again in every
    // round, since listing is part of what it measures.
    const std::vector<fs::path> listed = scheduleFiles(data);
    kd::bench::Stopwatch caseTime, floorTime, streamTime;
    std::size_t items = 0, files = 0;
    for (auto _ : state) {
        floorTime.start();
        benchmark::DoNotOptimize(kd::bench::PlainList(data));
        benchmark::DoNotOptimize(kd::bench::PlainReadWhole(listed));
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(kd::bench::PlainList(data));
        benchmark::DoNotOptimize(kd::bench::PlainRead(listed));
        streamTime.stop();
        caseTime.start();
        // Reset each round, so the counter shows the items of one pass and not a sum over the
        // rounds.
        items = 0;
        const auto list = scheduleFiles(data);
        for (const fs::path& f : list) {
            auto all = kd::ReadAllItems(f);
            items += all.size();
            benchmark::DoNotOptimize(all.data());
        }
        files = list.size();
        state.SetIterationTime(caseTime.stop() / 1e9);
    }
    state.counters["files"] = static_cast<double>(files);
    state.counters["items"] = static_cast<double>(items);
    kd::bench::Report(state, "list and read every schedule file",
                      "plain listing and read of the files", caseTime, floorTime, 0, &streamTime);
}
BENCHMARK(BM_ScanAllScheduleFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

// Removing one record of a 10,000-record file: read it all, write the rest to
// the scratch file, sync, rename. Its floor reads the file and writes and
// syncs the same number of bytes. The record is put back (untimed) after each
// delete so every round starts from 10,000.
void BM_DeleteItemRecord(benchmark::State& state) {
    const fs::path root = folder().root;
    const fs::path file = root / "data" / "dsch011999.vqd";
    const fs::path floorFile = root / "data" / "floor.vqd";
    if (kd::Status s = kd::bench::MakeScheduleFile(file, 10000, 1999, 1, 7); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    // One copy serves every round: the case needs the number of records kept, not their order.
    const ScheduleItem spare = kd::ReadItem(file, 5000);
    // The floor writes 9,999 records' worth of bytes, the size of the file after one delete.
    const std::string rest((10000 - 1) * ScheduleItem::kSize, 'x');
    kd::bench::Stopwatch caseTime, floorTime, streamTime;
    for (auto _ : state) {
        floorTime.start();
        benchmark::DoNotOptimize(kd::bench::PlainReadWhole({file}));
        kd::bench::PlainWriteSync(floorFile, rest);
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(kd::bench::PlainRead({file}));
        kd::bench::PlainWriteSync(floorFile, rest);
        streamTime.stop();
        caseTime.start();
        const kd::DeleteResult r = kd::DeleteItemRecord(root, 5000, file);
        state.SetIterationTime(caseTime.stop() / 1e9);
        // Manual time already leaves the restore out; pausing keeps it out of the library's own
        // clocks too.
        state.PauseTiming();
        // The append runs only after a successful delete; otherwise the file would grow to 10,001
        // records.
        if (r != kd::DeleteResult::Deleted || !kd::AppendItem(file, spare)) {
            state.ResumeTiming();
            state.SkipWithError("delete or restore failed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["records"] = kd::CountItems(file);
    kd::bench::Report(state, "delete one record of 10,000",
                      "read + write + fsync of the same bytes", caseTime, floorTime, 0,
                      &streamTime);
    // The scratch month file has a name scheduleFiles accepts, so if it stayed in a kept folder,
    // later scans would count its records.
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(floorFile, ec);
}
BENCHMARK(BM_DeleteItemRecord)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

KD_BENCH_MAIN();
