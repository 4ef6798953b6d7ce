// Today's alarm list for a heavy day: 5,000 items on today's date in the month
// file and 500 recurring items (125 of them fall on today). A build that must
// write is measured against a plain read of the two files plus a write and an
// fsync of the list's bytes; a build that finds the list unchanged against the
// plain read alone (see each case for what it does).
#include "floors.h"

#include "alarms/alarm_list.h"
#include "store/app_state.h"
#include "store/dates.h"
#include "store/schedule_store.h"
#include "store/storage.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace kd;

const Date kToday{1998, 9, 30}; // a Wednesday
const char* const kCategories[] = {"Meeting", "Appointment", "To-Do Item", "Personal Item",
                                   "Other"};
const char* const kTags[] = {"EVERYDAY", "EVERYMON", "EVERYTUE", "EVERYWED",
                             "EVERYTHU", "EVERYFRI", "EVERYSAT", "EVERYSUN"};

ScheduleItem item(std::string tag, int i) {
    ScheduleItem it;
    it.DateTag = std::move(tag);
    it.Time = TimeText(i % 24, (i * 7) % 60);
    it.Description = "Item number " + std::to_string(i) + " with a description";
    it.SoundFile = "NONE";
    it.Category = kCategories[i % 5];
    it.Complete = i % 3 ? "0" : "1";
    it.AlarmMode = i % 4 ? "NONE" : "ALL";
    return it;
}

class FixedClock final : public Clock {
public:
    DateTime now() const override { return {kToday, 9, 0, 0}; }
};

struct Folder {
    fs::path root;
    FixedClock clock;
    AppState state;
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "kd-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        fs::create_directories(root / "data");
        setClock(&clock);
        std::string month, recurring;
        for (int i = 0; i < 5000; ++i)
            month += item(DateKey(kToday), i).encode();
        for (int i = 0; i < 500; ++i)
            recurring += item(kTags[i % 8], i).encode();
        kd::MustSucceed(storage().replace(monthFile(), month, root / "data" / "m.tmp"));
        kd::MustSucceed(
            storage().replace(RecurringFilePath(root), recurring, root / "data" / "r.tmp"));
        state.ProgramFolder = root;
        state.AlarmListPath = root / "data" / "today.vqd";
        BuildAlarmList(state);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path monthFile() const { return MonthFilePath(root, DateKey(kToday)); }
    std::vector<fs::path> sources() const { return {monthFile(), RecurringFilePath(root)}; }
    std::string list() const {
        std::string bytes;
        kd::MustSucceed(storage().readAll(state.AlarmListPath, bytes));
        return bytes;
    }
};

// An item of today changed, so the build writes the list.
void BM_AlarmListBuildThatWrites(benchmark::State& state) {
    Folder f;
    const std::string listBytes = f.list();
    const fs::path floorFile = f.root / "data" / "floor.vqd";
    const std::vector<fs::path> sources = f.sources();
    bench::Stopwatch caseTime, floorTime, streamTime;
    ScheduleItem first = ReadItem(f.monthFile(), 1);
    for (auto _ : state) {
        state.PauseTiming();
        first.Complete = first.Complete == "1" ? "0" : "1";
        kd::MustSucceed(WriteItem(f.monthFile(), 1, first));
        state.ResumeTiming();
        floorTime.start();
        benchmark::DoNotOptimize(bench::PlainReadWhole(sources));
        bench::PlainWriteSync(floorFile, listBytes);
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(bench::PlainRead(sources));
        bench::PlainWriteSync(floorFile, listBytes);
        streamTime.stop();
        caseTime.start();
        BuildAlarmList(f.state);
        state.SetIterationTime(caseTime.stop() / 1e9);
    }
    state.counters["list_records"] = static_cast<double>(listBytes.size() / ScheduleItem::kSize);
    bench::Report(state, "alarm list build that writes", "read + write + fsync of the same bytes",
                  caseTime, floorTime, 1.5, &streamTime);
}
BENCHMARK(BM_AlarmListBuildThatWrites)->UseManualTime()->Unit(benchmark::kMillisecond);

// Nothing changed since the last build of this run, and the schedule files
// have kept their identity long enough for a read to settle them: the build
// looks at the identity of the two files and the list (an open and an fstat
// each) and reads nothing. What it takes to get there is done once first:
// waiting out the settle time and one build that reads and compares.
void BM_AlarmListBuildUnchanged(benchmark::State& state) {
    Folder f;
    std::this_thread::sleep_for(kAlarmListSettle + std::chrono::milliseconds(100));
    BuildAlarmList(f.state);
    if (!f.state.AlarmListMonthSeen.settled || !f.state.AlarmListRecurringSeen.settled)
        state.SkipWithError("the schedule files did not settle");
    const std::vector<fs::path> sources = f.sources();
    const auto stamp = fs::last_write_time(f.state.AlarmListPath);
    bench::Stopwatch caseTime, floorTime, streamTime;
    for (auto _ : state) {
        floorTime.start();
        benchmark::DoNotOptimize(bench::PlainReadWhole(sources));
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(bench::PlainRead(sources));
        streamTime.stop();
        caseTime.start();
        BuildAlarmList(f.state);
        state.SetIterationTime(caseTime.stop() / 1e9);
    }
    if (fs::last_write_time(f.state.AlarmListPath) != stamp)
        state.SkipWithError("the unchanged list was rewritten");
    bench::Report(state, "alarm list build, unchanged, files settled",
                  "plain read of the two files", caseTime, floorTime, 2.0, &streamTime);
}
BENCHMARK(BM_AlarmListBuildUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Nothing changed, but a schedule file got its identity less than the settle
// time ago (or its bytes were handed over): the build reads both files and
// compares them in place with the list it knows.
void BM_AlarmListBuildUnchangedCompared(benchmark::State& state) {
    Folder f;
    const std::vector<fs::path> sources = f.sources();
    const auto stamp = fs::last_write_time(f.state.AlarmListPath);
    bench::Stopwatch caseTime, floorTime, streamTime;
    for (auto _ : state) {
        state.PauseTiming();
        f.state.AlarmListMonthSeen.since = std::chrono::steady_clock::now();
        state.ResumeTiming();
        floorTime.start();
        benchmark::DoNotOptimize(bench::PlainReadWhole(sources));
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(bench::PlainRead(sources));
        streamTime.stop();
        caseTime.start();
        BuildAlarmList(f.state);
        state.SetIterationTime(caseTime.stop() / 1e9);
    }
    if (fs::last_write_time(f.state.AlarmListPath) != stamp)
        state.SkipWithError("the unchanged list was rewritten");
    bench::Report(state, "alarm list build, unchanged, files not settled",
                  "plain read of the two files", caseTime, floorTime, 0, &streamTime);
}
BENCHMARK(BM_AlarmListBuildUnchangedCompared)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The first build of a run (the start-up) on an unchanged day: the list on
// disk has to be read to know it is unchanged, so its floor reads it too.
void BM_AlarmListFirstBuildUnchanged(benchmark::State& state) {
    Folder f;
    std::vector<fs::path> files = f.sources();
    files.push_back(f.state.AlarmListPath);
    bench::Stopwatch caseTime, floorTime, streamTime;
    for (auto _ : state) {
        state.PauseTiming();
        f.state.AlarmListKnown = false;
        f.state.AlarmListBytes.clear();
        state.ResumeTiming();
        floorTime.start();
        benchmark::DoNotOptimize(bench::PlainReadWhole(files));
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(bench::PlainRead(files));
        streamTime.stop();
        caseTime.start();
        BuildAlarmList(f.state);
        state.SetIterationTime(caseTime.stop() / 1e9);
    }
    bench::Report(state, "alarm list first build of a run, unchanged",
                  "plain read of the two files and the list", caseTime, floorTime, 0, &streamTime);
}
BENCHMARK(BM_AlarmListFirstBuildUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

KD_BENCH_MAIN();
