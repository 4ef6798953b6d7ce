// The command line's exports of the generator's folder (25 years of the
// calendar to .ics, 5,000 contacts to .vcf), each against its floor: the files
// it reads read whole, and a file of the export's size written and synced.
// Goals: 3x for the calendar, 2x for the contacts. The peak of the process
// (VmHWM) after the calendar's export is printed beside it.
#include "floors.h"
#include "generator.h"

#include "exchange/calendar_exchange.h"
#include "exchange/exchange_cli.h"
#include "store/contact_store.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kd;

constexpr int kRepetitions = 21;

struct Folder {
    fs::path root;
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "kd-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        if (!bench::MakeBenchFolder(root, bench::FolderShape{})) std::abort();
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// One folder for both exports, made on first use.
const Folder& folder() {
    static const Folder f;
    return f;
}

void RunExport(benchmark::State& state, const std::string& option,
               const std::vector<fs::path>& reads, const std::string& what, double goal) {
    const Folder& f = folder();
    const fs::path out = f.root / ("export" + option);
    const fs::path floorOut = f.root / "floor.out";
    const std::vector<std::string> args{"kestrelday", option, out.string()};
    const DateTime now{{2026, 12, 21}, 10, 0, 0};
    benchmark::DoNotOptimize(bench::PlainReadWhole(reads)); // into the page cache
    bench::Stopwatch caseTime, floorTime;
    std::string written;
    for (auto _ : state) {
        if (!written.empty()) {
            floorTime.start();
            benchmark::DoNotOptimize(bench::PlainReadWhole(reads));
            bench::PlainWriteSync(floorOut, written);
            floorTime.stop();
        }
        std::ostringstream said, errors;
        caseTime.start();
        const auto code = exchange::RunCommandLine(args, f.root, "UTC", now, said, errors);
        caseTime.stop();
        if (code != 0) {
            std::fprintf(stderr, "%s failed: %s\n", option.c_str(), errors.str().c_str());
            std::abort();
        }
        if (written.empty()) {
            std::ifstream in(out, std::ios::binary);
            written.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    state.counters["output_bytes"] = static_cast<double>(written.size());
    state.counters["peak_kib"] = static_cast<double>(PeakKiB());
    bench::Report(state, what, "read the files, write and sync the output", caseTime, floorTime,
                  goal);
}

void BM_ExportCalendar(benchmark::State& state) {
    RunExport(state, "--export-calendar", exchange::CalendarSourceFiles(folder().root),
              "export of 25 years to .ics", 3.0);
}
BENCHMARK(BM_ExportCalendar)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);

void BM_ExportContacts(benchmark::State& state) {
    RunExport(state, "--export-contacts", {ContactFilePathIn(folder().root)},
              "export of 5,000 contacts to .vcf", 2.0);
}
BENCHMARK(BM_ExportContacts)->Iterations(kRepetitions)->Unit(benchmark::kMillisecond);

} // namespace

KD_BENCH_MAIN()
