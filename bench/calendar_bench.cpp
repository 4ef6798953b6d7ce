// The calendar's highlight scan and one quick-scan hover over a heavy month:
// 2,000 items in the month file and 500 in the recurring file, measured
// against one plain read of the file each of them reads (the month's; the
// recurring file never highlights a date nor shows in the panel).
#include "calendar/month_grid.h"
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
        std::string bytes, recurring;
        for (int i = 0; i < kMonthItems; ++i)
            bytes += item(DateKey({1999, 3, 1 + i % 31}), i).encode();
        for (int i = 0; i < kRecurringItems; ++i)
            recurring += item(kTags[i % 8], i).encode();
        storage().replace(month, bytes, root / "data" / "m.tmp");
        storage().replace(RecurringFilePath(root), recurring, root / "data" / "r.tmp");
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::size_t plainRead() const {
        std::string b;
        storage().readAll(month, b);
        return b.size();
    }
};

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

template <class Body> void measure(benchmark::State& state, const Folder& f, Body body) {
    const double read = secondsPerPlainRead(f);
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    for (auto _ : state)
        body();
    const double each = std::chrono::duration<double>(clock::now() - t0).count() /
                        static_cast<double>(state.iterations());
    state.counters["plain_read_us"] = read * 1e6;
    state.counters["ratio_to_read"] = each / read;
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
    const Folder f;
    const char* filter = kFilters[state.range(0)];
    state.SetLabel(filter);
    CalendarMemory memory;
    MonthCalendar cal(memory, f.root);
    measure(state, f, [&] {
        cal.refresh(filter, true, kToday);
        benchmark::DoNotOptimize(cal.cells());
    });
}
BENCHMARK(BM_Refresh)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// One hover: the mouse enters another date's cell (two dates in turn, so
// every move is one that reads).
void BM_Hover(benchmark::State& state) {
    const Folder f;
    CalendarMemory memory;
    MonthCalendar cal(memory, f.root);
    cal.refresh(kFilters[0], true, kToday);
    int next = 5;
    measure(state, f, [&] {
        benchmark::DoNotOptimize(cal.hover(next));
        next = next == 5 ? 12 : 5;
    });
    state.counters["panel_bytes"] = static_cast<double>(cal.panelText().size());
}
BENCHMARK(BM_Hover)->Unit(benchmark::kMicrosecond);

// The scan alone, from the month's bytes already in memory.
void BM_MarkDays(benchmark::State& state) {
    const Folder f;
    std::string bytes;
    storage().readAll(f.month, bytes);
    const HighlightFilter filter = ParseHighlightFilter(kFilters[state.range(0)]);
    state.SetLabel(kFilters[state.range(0)]);
    measure(state, f, [&] { benchmark::DoNotOptimize(MarkDays(bytes, filter, 3, 1999)); });
}
BENCHMARK(BM_MarkDays)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_PlainRead(benchmark::State& state) {
    const Folder f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.plainRead());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMonthItems * 392);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
