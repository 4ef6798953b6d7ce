// The search window's "All Areas" over the generator's 25-year folder (its
// schedules, To-Do lists, notes, 5,000 contacts and 1,000 Deskslips) beside
// `grep -F -i -c` of the same text over the same files, run by this program.
// Each text is timed both ways in alternation and the medians compared (the
// goal: at most 1.5 times grep's time); "stream us" in the summary is a plain
// read of the same files. The search side is everything the window does
// before it draws: the reads, the scan, the rows, their sorting and the
// comparison with the rows shown.
#include "floors.h"
#include "generator.h"
#include "search/search_engine.h"
#include "store/ansi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace kd;

struct BenchFolder {
    fs::path root;
    search::Sources sources;
    std::vector<std::string> files; // what either side reads, as full paths

    BenchFolder() {
        std::string tmpl = (fs::temp_directory_path() / "kd-search-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        if (!bench::MakeBenchFolder(root, {})) std::abort();
        sources.programFolder = root;
        sources.dataFiles = search::ListDataFiles(root / "data");
        for (const std::string& n : sources.dataFiles) {
            const bool schedule = n.rfind("dsch", 0) == 0 && !search::IsReservedScheduleName(n);
            if (schedule || n.rfind("dtask", 0) == 0 || n.rfind("dnote", 0) == 0 ||
                n == "addr.vqd" || n == "vqnotes.vqd")
                files.push_back((root / "data" / n).string());
        }
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

// grep -F -i -c -- text files..., its output thrown away; the C locale, so
// grep folds the bytes as fast as it can.
void runGrep(const std::string& text) {
    const BenchFolder& f = folder();
    std::vector<std::string> args = {"grep", "-F", "-i", "-c", "--", text};
    args.insert(args.end(), f.files.begin(), f.files.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string lc = "LC_ALL=C";
    std::vector<char*> env = {lc.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &fa, nullptr, argv.data(), env.data()) != 0) std::abort();
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// What the window's RunSearch does up to its model holding the rows: the
// search sorted by the first column, then compared with the rows shown (a
// repeated search over unchanged files gives the same rows, so every row is
// compared) and taken only when they differ.
std::size_t runSearch(const std::string& text, std::vector<search::Row>& shown) {
    search::Outcome out =
        search::SearchSorted(search::AllAreas, folder().sources, search::Needle(text), 0);
    if (out.rows != shown) shown = std::move(out.rows);
    return shown.size();
}

// The case and grep in turns in one loop, so a busy machine slows both
// alike; the goal is judged on the medians. A plain read of the same files
// is timed beside them.
void BM_AllAreas(benchmark::State& state, const std::string& text) {
    folder();
    std::vector<fs::path> files(folder().files.begin(), folder().files.end());
    std::vector<search::Row> shown;
    // Warm both sides' caches.
    runGrep(text);
    runSearch(text, shown);
    bench::Stopwatch caseTime, grepTime, readTime;
    std::size_t rows = 0;
    for (auto _ : state) {
        caseTime.start();
        benchmark::DoNotOptimize(rows = runSearch(text, shown));
        caseTime.stop();
        grepTime.start();
        runGrep(text);
        grepTime.stop();
        readTime.start();
        benchmark::DoNotOptimize(bench::PlainRead(files));
        readTime.stop();
    }
    state.counters["rows"] = static_cast<double>(rows);
    bench::Report(state,
                  "search, All Areas, \"" + ansi::toUtf8(text) + "\" (" + std::to_string(rows) +
                      " rows)",
                  "grep -F -i -c of the same text and files", caseTime, grepTime, 1.5, &readTime);
}

BENCHMARK_CAPTURE(BM_AllAreas, rare, std::string("Denver"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllAreas, with_space, std::string("elm street"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllAreas, common, std::string("maria"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllAreas, many_rows, std::string("main"))->Unit(benchmark::kMillisecond);
// About 10,000 rows, and a single letter that lists some 33,000.
BENCHMARK_CAPTURE(BM_AllAreas, ten_thousand_rows, std::string("the"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllAreas, one_letter, std::string("e"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllAreas, accented,
                  std::string("\xC9"
                              "cole"))
    ->Unit(benchmark::kMillisecond);

} // namespace

KD_BENCH_MAIN();
