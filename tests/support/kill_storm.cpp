/*
 * Measures what a SIGKILL in the middle of a write leaves behind in a month file. RunKillStorm
 * lays down eleven records, forks a child that rewrites the eleventh and adds and deletes a
 * twelfth without end, kills it after a random delay, recovers the data folder and compares the
 * bytes on disk with those it built beforehand. The child writes through the store or with bare
 * pwrite, and the parent looks at the file only after the child has been reaped.
 */
#include "kill_storm.h"

#include "store/schedule_store.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace kd::test {

namespace {

constexpr int kBase = 10; // records 1..10 never change; 11 is overwritten

ScheduleItem record(const std::string& text) {
    ScheduleItem it;
    it.DateTag = "05-12-1999";
    it.Time = "9:05:00 AM";
    // The padding repeats the last character of the text, so versions A, B and C differ over some
    // 200 bytes and a mix of two shows in a plain comparison.
    it.Description = text + std::string(200, text.back());
    it.SoundFile = "NONE";
    it.Category = "Meeting";
    it.Complete = "0";
    it.AlarmMode = "NONE";
    return it;
}

// Opens without O_CREAT: a file that is gone stays gone, and the write is dropped.
void rawWrite(const fs::path& p, off_t at, const std::string& bytes) {
    int fd = ::open(p.c_str(), O_WRONLY);
    if (fd < 0) return;
    (void)!::pwrite(fd, bytes.data(), bytes.size(), at);
    ::fsync(fd);
    ::close(fd);
}

// A storm over a file that was never laid down counts nothing real.
void layWhole(const fs::path& file, const std::string& bytes, const fs::path& folder) {
    if (!storage().replace(file, bytes, folder / "tempxxx1")) std::abort();
}

[[noreturn]] void churn(const fs::path& folder, const fs::path& file, bool raw) {
    const std::string a = record("A").encode(), b = record("B").encode(), c = record("C").encode();
    for (unsigned i = 0;; ++i) {
        const std::string& v = i % 2 ? b : a;
        // Record n starts at byte (n - 1) * 392: record 11 at 3920, record 12 at 4312. The store's
        // calls take the record number itself, counted from 1.
        if (raw)
            rawWrite(file, kBase * 392, v);
        else
            (void)WriteItem(file, kBase + 1, ScheduleItem::decode(v));
        if (raw)
            rawWrite(file, (kBase + 1) * 392, c);
        else
            (void)AppendItem(file, ScheduleItem::decode(c));
        (void)DeleteItemRecord(folder, kBase + 2, file);
    }
}

} // namespace

StormResult RunKillStorm(const fs::path& folder, int kills, unsigned seed, int maxDelayMicros,
                         bool raw) {
    const fs::path file = MonthFilePath(folder, "05-12-1999");
    std::string base;
    for (int i = 1; i <= kBase; ++i)
        base += record("base " + std::to_string(i)).encode();
    const std::string a = record("A").encode(), b = record("B").encode(), c = record("C").encode();
    layWhole(file, base + a, folder);
    std::mt19937 rng(seed);
    StormResult r;
    for (int k = 0; k < kills; ++k) {
        // The child never comes back from churn, so only the parent runs the rest of the loop.
        const pid_t pid = ::fork();
        if (pid == 0) churn(folder, file, raw);
        ::usleep(static_cast<useconds_t>(rng() % static_cast<unsigned>(maxDelayMicros + 1)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++r.kills;

        (void)storage().recover(folder / "data");
        std::string now;
        (void)storage().readAll(file, now);
        // For example, 4412 bytes are 11 records and 100 bytes over: a partial tail, with whole at
        // 4312.
        if (now.size() % 392) ++r.partialTails;
        const std::size_t whole = now.size() - now.size() % 392;
        if (whole < base.size() + 392 || now.compare(0, base.size(), base) != 0) {
            ++r.lost;
        } else {
            const std::string rec = now.substr(base.size(), 392);
            if (rec != a && rec != b) ++r.torn;
            // A kill between append and delete rightly leaves a twelfth record, which must then
            // hold version C.
            if (whole > base.size() + 392 && now.compare(base.size() + 392, std::string::npos, c, 0,
                                                         whole - base.size() - 392) != 0)
                ++r.lost;
            if (whole > base.size() + 2 * 392) ++r.lost; // more than one appended record
        }
        // Go on from a whole file so every kill is counted on its own.
        if (now != base + a && now != base + b) layWhole(file, base + a, folder);
    }
    return r;
}

} // namespace kd::test
