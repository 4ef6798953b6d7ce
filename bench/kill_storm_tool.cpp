// The long kill storm: kills a child at random instants while it overwrites a
// record across a page boundary, appends and deletes, recovers the folder as
// start-up does, and counts torn records, partial tails and lost records.
// kd_kill_storm [kills=10000] [max delay in microseconds=3000] [--raw]
// --raw does the overwrite and append with a bare pwrite, to show the tears
// the store's journal prevents.
#include "support/kill_storm.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    int kills = 10000, delay = 3000;
    bool raw = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0)
            raw = true;
        else if (positional++ == 0)
            kills = std::atoi(argv[i]);
        else
            delay = std::atoi(argv[i]);
    }
    namespace fs = std::filesystem;
    std::string t = (fs::current_path() / "kill-storm-XXXXXX").string();
    if (!::mkdtemp(t.data())) return 2;
    const fs::path root = t;
    fs::create_directories(root / "data");
    fs::current_path(root);
    const auto t0 = std::chrono::steady_clock::now();
    const kd::test::StormResult r = kd::test::RunKillStorm(root, kills, 1, delay, raw);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %d kills in %.1f s, %d torn records, %d partial tails, %d lost records\n",
                raw ? "bare pwrite" : "store", r.kills, s, r.torn, r.partialTails, r.lost);
    fs::current_path(root.parent_path());
    fs::remove_all(root);
    return r.torn || r.partialTails || r.lost ? 1 : 0;
}
