// The day view's row building for a heavy month: 5,000 items in the month
// file and 500 in the recurring file, measured against one plain read of
// those two files' bytes (the least any refresh must do).
#include "schedule/day_rows.h"
#include "store/dates.h"
#include "store/schedule_store.h"
#include "store/storage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace kd;

const std::string kDate = "09-30-1998";
const char* const kCategories[] = {"Meeting", "Appointment", "To-Do Item", "Personal Item",
                                   "Other"};
const char* const kTags[] = {"EVERYDAY", "EVERYMON", "EVERYTUE", "EVERYWED",
                             "EVERYTHU", "EVERYFRI", "EVERYSAT", "EVERYSUN"};

ScheduleItem item(std::string tag, int i) {
    ScheduleItem it;
    it.DateTag = std::move(tag);
    it.Time = TimeText(i % 24, (i * 7) % 60);
    it.Description =
        "Item number " + std::to_string(i) + " with a description\r\nand a second line";
    it.SoundFile = "NONE";
    it.Category = kCategories[i % 5];
    it.Complete = i % 3 ? "0" : "1";
    it.AlarmMode = i % 4 ? "NONE" : "ALL";
    return it;
}

// A program folder whose September 1998 holds 5,000 items, `onDate` of them
// on the benchmarked date and the rest spread over the other days.
struct Folder {
    fs::path root;
    explicit Folder(int onDate) {
        std::string tmpl = (fs::temp_directory_path() / "kd-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        fs::create_directories(root / "data");
        std::string month, recurring;
        for (int i = 0; i < 5000; ++i) {
            std::string tag = kDate;
            if (i >= onDate) tag = DateKey({1998, 9, 1 + i % 29});
            month += item(tag, i).encode();
        }
        for (int i = 0; i < 500; ++i)
            recurring += item(kTags[i % 8], i).encode();
        storage().replace(MonthFilePath(root, kDate), month, root / "data" / "m.tmp");
        storage().replace(RecurringFilePath(root), recurring, root / "data" / "r.tmp");
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::size_t plainRead() const {
        std::string a, b;
        storage().readAll(MonthFilePath(root, kDate), a);
        storage().readAll(RecurringFilePath(root), b);
        return a.size() + b.size();
    }
};

const std::string kMask(24, '1');

double secondsPerPlainRead(const Folder& f) {
    using clock = std::chrono::steady_clock;
    for (int i = 0; i < 20; ++i)
        benchmark::DoNotOptimize(f.plainRead());
    const int n = 400;
    const auto t0 = clock::now();
    for (int i = 0; i < n; ++i)
        benchmark::DoNotOptimize(f.plainRead());
    return std::chrono::duration<double>(clock::now() - t0).count() / n;
}

// What a refresh does: read both files once and build the rows.
void BM_LoadDayRows(benchmark::State& state) {
    const Folder f(static_cast<int>(state.range(0)));
    const double read = secondsPerPlainRead(f);
    const DayViewOptions options;
    std::size_t rows = 0;
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    for (auto _ : state) {
        auto r = LoadDayRows(f.root, kDate, kMask, options);
        rows = r.size();
        benchmark::DoNotOptimize(r);
    }
    const double each = std::chrono::duration<double>(clock::now() - t0).count() /
                        static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["plain_read_us"] = read * 1e6;
    state.counters["ratio_to_read"] = each / read;
}
BENCHMARK(BM_LoadDayRows)->Arg(5000)->Arg(170)->Unit(benchmark::kMicrosecond);

// The pure part alone, from bytes already in memory.
void BM_BuildDayRows(benchmark::State& state) {
    const Folder f(static_cast<int>(state.range(0)));
    std::string month, recurring;
    storage().readAll(MonthFilePath(f.root, kDate), month);
    storage().readAll(RecurringFilePath(f.root), recurring);
    const double read = secondsPerPlainRead(f);
    const DayViewOptions options;
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildDayRows(kDate, kMask, month, recurring, options));
    const double each = std::chrono::duration<double>(clock::now() - t0).count() /
                        static_cast<double>(state.iterations());
    state.counters["ratio_to_read"] = each / read;
}
BENCHMARK(BM_BuildDayRows)->Arg(5000)->Arg(170)->Unit(benchmark::kMicrosecond);

void BM_PlainRead(benchmark::State& state) {
    const Folder f(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.plainRead());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (5000 + 500) * 392);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
