// The day view's row building for a heavy month: 5,000 items in the month
// file and 500 in the recurring file, shown with the installation's display
// hours, measured against one plain read of those two files (the least any
// refresh must do).
#include "floors.h"

#include "schedule/day_rows.h"
#include "store/dates.h"
#include "store/hours_mask.h"
#include "store/initial_settings.h"
#include "store/schedule_store.h"
#include "store/storage.h"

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
        kd::MustSucceed(
            storage().replace(MonthFilePath(root, kDate), month, root / "data" / "m.tmp"));
        kd::MustSucceed(
            storage().replace(RecurringFilePath(root), recurring, root / "data" / "r.tmp"));
        fs::create_directories(root / "config");
        kd::MustSucceed(
            storage().replace(HoursFilePath(root), InitialHoursFile(), root / "config" / "h.tmp"));
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::vector<fs::path> files() const {
        return {MonthFilePath(root, kDate), RecurringFilePath(root)};
    }
};

// What a refresh does with the schedule files: read both once, build the rows.
void BM_LoadDayRows(benchmark::State& state) {
    const int onDate = static_cast<int>(state.range(0));
    const Folder f(onDate);
    const std::string mask = ReadHoursMask(f.root); // 9 AM to 5 PM and Today's Events
    const DayViewOptions options;
    const std::vector<fs::path> files = f.files();
    DayFilesRoom room;
    DayRows shown;
    bench::Stopwatch caseTime, floorTime, streamTime;
    for (auto _ : state) {
        floorTime.start();
        benchmark::DoNotOptimize(bench::PlainReadWhole(files));
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(bench::PlainRead(files));
        streamTime.stop();
        caseTime.start();
        // As the window refreshes: into the room the rows shown do not keep,
        // and the rows shown before are let go.
        shown = BuildDayRows(kDate, mask, room.read(f.root, kDate), options);
        state.SetIterationTime(caseTime.stop() / 1e9);
        benchmark::DoNotOptimize(shown.size());
    }
    state.counters["rows"] = static_cast<double>(shown.size());
    bench::Report(state, "day rows, " + std::to_string(onDate) + " items on the date",
                  "plain read of the two files", caseTime, floorTime, onDate == 5000 ? 2.0 : 0,
                  &streamTime);
}
BENCHMARK(BM_LoadDayRows)->Arg(5000)->Arg(170)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The pure part alone, from bytes already in memory, against the same floor.
void BM_BuildDayRows(benchmark::State& state) {
    const Folder f(5000);
    const std::string mask = ReadHoursMask(f.root);
    auto bytes = std::make_shared<DayFiles>();
    ReadDayFiles(f.root, kDate, *bytes);
    const DayViewOptions options;
    const std::vector<fs::path> files = f.files();
    DayRows shown;
    bench::Stopwatch caseTime, floorTime, streamTime;
    for (auto _ : state) {
        floorTime.start();
        benchmark::DoNotOptimize(bench::PlainReadWhole(files));
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(bench::PlainRead(files));
        streamTime.stop();
        caseTime.start();
        shown = BuildDayRows(kDate, mask, bytes, options);
        state.SetIterationTime(caseTime.stop() / 1e9);
        benchmark::DoNotOptimize(shown.size());
    }
    bench::Report(state, "day rows from bytes in memory, 5000 on the date",
                  "plain read of the two files", caseTime, floorTime, 0, &streamTime);
}
BENCHMARK(BM_BuildDayRows)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The store's read of the two files into the strings of the last read.
void BM_ReadDayFiles(benchmark::State& state) {
    const Folder f(5000);
    DayFiles bytes;
    const std::vector<fs::path> files = f.files();
    bench::Stopwatch caseTime, floorTime, streamTime;
    for (auto _ : state) {
        floorTime.start();
        benchmark::DoNotOptimize(bench::PlainReadWhole(files));
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(bench::PlainRead(files));
        streamTime.stop();
        caseTime.start();
        ReadDayFiles(f.root, kDate, bytes);
        state.SetIterationTime(caseTime.stop() / 1e9);
        benchmark::DoNotOptimize(bytes.month.data());
    }
    bench::Report(state, "the store's read of the two files", "plain read of the two files",
                  caseTime, floorTime, 0, &streamTime);
}
BENCHMARK(BM_ReadDayFiles)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

KD_BENCH_MAIN();
