#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Each case is timed against its floor: the least work any implementation of
// it must do (a plain read of the files it reads, plus a write and an fsync of
// what it writes). Case and floor run alternately in the same loop, so a busy
// machine slows both alike, and both are summarised by the median of their
// repetitions. The ratio of the medians is the figure that counts.
namespace kd::bench {

namespace fs = std::filesystem;

class Stopwatch {
public:
    void start() { t0_ = std::chrono::steady_clock::now(); }
    // Nanoseconds since start(), also kept as one repetition.
    double stop();
    // A repetition measured elsewhere (a child's time, or any other figure
    // to take the median of: a size in KiB kept times 1000 reads as KiB in
    // the summary's microsecond columns).
    void add(double ns) { runs_.push_back(ns); }
    double median() const;
    std::size_t runs() const { return runs_.size(); }

private:
    std::chrono::steady_clock::time_point t0_;
    std::vector<double> runs_;
};

// The floors. Each reads with open/read/close into a buffer kept between calls.
// Reads every file through a 64 KiB buffer, keeping none of it: the least a
// reader that streams could do. Returns the bytes read.
std::size_t PlainRead(const std::vector<fs::path>& files);
// Reads every file whole into memory (one buffer per file, kept between calls
// and sized to the file): the least a reader that holds the bytes must do.
std::size_t PlainReadWhole(const std::vector<fs::path>& files);
// The names of a folder's entries with opendir/readdir.
std::size_t PlainList(const fs::path& dir);
// Writes bytes to a new file at path (truncating it) and syncs it.
void PlainWriteSync(const fs::path& path, std::string_view bytes);

// Puts the medians, their ratio and the goal (0: none) into the case's
// counters and keeps them for the summary printed at the end of the run. The
// goal is judged against floorTime, where the files are read whole into
// memory; streamTime, when given, is the same floor reading through a small
// buffer instead, and its ratio is printed beside it.
void Report(benchmark::State& state, const std::string& what, const std::string& floor,
            const Stopwatch& caseTime, const Stopwatch& floorTime, double goal,
            const Stopwatch* streamTime = nullptr);

// Runs the registered benchmarks, then prints every ratio against its goal.
// Returns 1 when a goal was missed.
int RunAndSummarise(int argc, char** argv);

} // namespace kd::bench

#define KD_BENCH_MAIN()                                                                            \
    int main(int argc, char** argv) {                                                              \
        return kd::bench::RunAndSummarise(argc, argv);                                             \
    }
