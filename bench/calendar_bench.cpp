// The calendar's highlight scan and one quick-scan hover over a heavy month:
// 2,000 items in the month file and 500 in the recurring file, measured
// against one plain read of the file each of them reads (the month's, whole
// into memory kept between reads; the recurring file never highlights a date
// nor shows in the panel). Each case prints its ratio; the summary at the end
// lists them all.
#include "calendar/month_grid.h"
#include "floors.h"
#include "store/dates.h"
#include "store/schedule_store.h"
#include "store/storage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kd;

constexpr int kMonthItems = 2000;
constexpr int kRecurringItems = 500;
const Date kToday{1999, 3, 10};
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

// A program folder whose March 1999 holds 2,000 items spread over its days,
// with 500 recurring items beside it.
struct Folder {
    fs::path root;
    fs::path month;
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "kd-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        fs::create_directories(root / "data");
        month = MonthFilePath(root, DateKey(kToday));
        files = {month};
        std::string bytes, recurring;
        for (int i = 0; i < kMonthItems; ++i)
            bytes += item(DateKey({1999, 3, 1 + i % 31}), i).encode();
        for (int i = 0; i < kRecurringItems; ++i)
            recurring += item(kTags[i % 8], i).encode();
        kd::MustSucceed(storage().replace(month, bytes, root / "data" / "m.tmp"));
        kd::MustSucceed(
            storage().replace(RecurringFilePath(root), recurring, root / "data" / "r.tmp"));
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The floor shared by the benchmarks: the file read whole into memory
    // kept between calls.
    std::size_t plainRead() const { return bench::PlainReadWhole(files); }
    std::vector<fs::path> files;
};

// Each case's ratios, one a repetition, for the summary at the end.
std::map<std::string, std::vector<double>>& ratios() {
    static std::map<std::string, std::vector<double>> r;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The body and one plain read of the same month file, timed in turn (the
// order swapped every time) after both have warmed the page cache and the
// CPU's caches; the ratio is of the two medians, so a burst of load on the
// shared machine slows one pair, not one side.
template <class Body>
void measure(benchmark::State& state, const Folder& f, const std::string& name, Body body) {
    using clock = std::chrono::steady_clock;
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    for (int i = 0; i < 20; ++i) {
        body();
        benchmark::DoNotOptimize(f.plainRead());
    }
    std::vector<double> bodies, reads;
    bool bodyFirst = true;
    for (auto _ : state) {
        const auto t0 = clock::now();
        if (bodyFirst)
            body();
        else
            benchmark::DoNotOptimize(f.plainRead());
        const auto t1 = clock::now();
        if (bodyFirst)
            benchmark::DoNotOptimize(f.plainRead());
        else
            body();
        const auto t2 = clock::now();
        bodies.push_back(seconds(bodyFirst ? t1 - t0 : t2 - t1));
        state.SetIterationTime(bodies.back());
        reads.push_back(seconds(bodyFirst ? t2 - t1 : t1 - t0));
        bodyFirst = !bodyFirst;
    }
    const double each = median(bodies), read = median(reads);
    state.counters["median_us"] = each * 1e6;
    state.counters["plain_read_us"] = read * 1e6;
    state.counters["ratio_to_read"] = each / read;
    ratios()[name].push_back(each / read);
}

// Five repetitions of 400 pairs each; the time shown is the body's.
void Repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Iterations(400)->Repetitions(5)->UseManualTime();
}

// The one program folder every case reads.
const Folder& folder() {
    static const Folder f;
    return f;
}

// RefreshCalendar under each kind of filter: the grid, one read of the
// month file and its scan. A search text found nowhere scans every text.
const char* const kFilters[] = {"_All dates with items",
                                "_Contains meeting",
                                "_Contains not anywhere",
                                "_Contains ",
                                "Meeting",
                                "meeting"};

void BM_Refresh(benchmark::State& state) {
    const Folder& f = folder();
    const char* filter = kFilters[state.range(0)];
    state.SetLabel(filter);
    CalendarMemory memory;
    MonthCalendar cal(memory, f.root);
    measure(state, f, std::string("refresh \"") + filter + "\"", [&] {
        cal.refresh(filter, true, kToday);
        benchmark::DoNotOptimize(cal.cells());
    });
}
BENCHMARK(BM_Refresh)->DenseRange(0, 5)->Apply(Repeated);

// One hover: the mouse enters another date's cell (two dates in turn, so
// every move is one that reads).
void BM_Hover(benchmark::State& state) {
    const Folder& f = folder();
    CalendarMemory memory;
    MonthCalendar cal(memory, f.root);
    cal.refresh(kFilters[0], true, kToday);
    int next = 5;
    measure(state, f, "hover (quick scan)", [&] {
        benchmark::DoNotOptimize(cal.hover(next));
        next = next == 5 ? 12 : 5;
    });
    state.counters["panel_bytes"] = static_cast<double>(cal.panelText().size());
}
BENCHMARK(BM_Hover)->Apply(Repeated);

// The scan alone, from the month's bytes already in memory.
void BM_MarkDays(benchmark::State& state) {
    const Folder& f = folder();
    std::string bytes;
    kd::MustSucceed(storage().readAll(f.month, bytes));
    const HighlightFilter filter = ParseHighlightFilter(kFilters[state.range(0)]);
    state.SetLabel(kFilters[state.range(0)]);
    measure(state, f, std::string("scan alone \"") + kFilters[state.range(0)] + "\"",
            [&] { benchmark::DoNotOptimize(MarkDays(bytes, filter, 3, 1999)); });
}
BENCHMARK(BM_MarkDays)->DenseRange(0, 5)->Apply(Repeated);

void BM_PlainRead(benchmark::State& state) {
    const Folder& f = folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.plainRead());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMonthItems * 392);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

} // namespace

// Every case's ratio to one plain read: the median of the repetitions, then
// each repetition's, against the goal of 2x.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nratio to one plain read of the month file (goal: at most 2x)\n");
    for (const auto& [name, r] : ratios()) {
        const double m = median(r);
        // The goal is the whole refresh's; the scan alone is shown for where the time goes.
        const char* verdict = name.starts_with("scan") ? "" : m <= 2.0 ? "met" : "MISSED";
        std::printf("  %-40s %5.2fx %-6s (", name.c_str(), m, verdict);
        for (std::size_t i = 0; i < r.size(); ++i)
            std::printf("%s%.2f", i ? " " : "", r[i]);
        std::printf(")\n");
    }
    return 0;
}
