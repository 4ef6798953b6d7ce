// One record overwritten in place, as the store does it (undo journal: old
// bytes kept and synced, record written and synced, journal removed and the
// folder synced), against whole-file replacement (scratch written and synced,
// renamed, folder synced) and a bare pwrite + fsync that a kill can tear. A
// 20 KB month file of 392-byte records and an 8 MB file of 1626-byte contact
// records, both on the disk of the build folder. Last, the index card's save
// of one contact through the contact store, in a file of as many contacts.
#include "store/contact_store.h"
#include "store/record_file.h"
#include "store/storage.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    std::size_t recordSize;
    int records;
};
constexpr Case kMonth{"month_20KB", 392, 52};
constexpr Case kContacts{"contacts_8MB", 1626, 5160};

fs::path makeFile(const Case& c) {
    const fs::path dir = fs::current_path() / "overwrite-bench";
    fs::create_directories(dir);
    const fs::path p = dir / (std::string(c.name) + ".vqd");
    std::string bytes(c.recordSize * static_cast<std::size_t>(c.records), 'r');
    kd::MustSucceed(kd::fileSystemStorage().replace(p, bytes, dir / "scratch"));
    return p;
}

void journaled(benchmark::State& state, const Case& c) {
    const fs::path p = makeFile(c);
    kd::RecordFile f(p, c.recordSize);
    std::string rec(c.recordSize, 'a');
    int n = 0;
    for (auto _ : state) {
        rec[0] = static_cast<char>('a' + n % 26);
        if (!f.overwrite(c.records / 2 + n++ % 3, rec)) state.SkipWithError("write failed");
    }
}

void replaced(benchmark::State& state, const Case& c) {
    const fs::path p = makeFile(c);
    kd::RecordFile f(p, c.recordSize);
    std::string bytes;
    kd::MustSucceed(f.readWhole(bytes));
    int n = 0;
    for (auto _ : state) {
        // The read of the file is part of the cost of replacing it.
        if (!f.readWhole(bytes)) state.SkipWithError("read failed");
        bytes[static_cast<std::size_t>(c.records / 2) * c.recordSize] =
            static_cast<char>('a' + n++ % 26);
        if (!f.replaceAll(bytes, p.parent_path() / "scratch")) state.SkipWithError("write failed");
    }
}

void bare(benchmark::State& state, const Case& c) {
    const fs::path p = makeFile(c);
    std::string rec(c.recordSize, 'b');
    for (auto _ : state) {
        const int fd = ::open(p.c_str(), O_WRONLY);
        (void)!::pwrite(fd, rec.data(), rec.size(),
                        static_cast<off_t>(c.records / 2 * c.recordSize));
        ::fsync(fd);
        ::close(fd);
    }
}

// The record read with its bytes, then written only while it still holds them.
void contactSave(benchmark::State& state) {
    const fs::path dir = fs::current_path() / "overwrite-bench" / "program";
    fs::create_directories(dir / "data");
    const kd::ContactStore store(kd::ContactFilePathIn(dir), dir);
    std::string bytes;
    for (int i = 0; i < kContacts.records; ++i) {
        kd::ContactRecord c;
        c[kd::ContactRecord::FirstName] = "First" + std::to_string(i);
        c[kd::ContactRecord::LastName] = "Last";
        c[kd::ContactRecord::BookName] = kd::kMainBook;
        bytes += c.encode();
    }
    kd::MustSucceed(kd::fileSystemStorage().replace(store.path(), bytes, store.scratch()));
    int n = 0;
    for (auto _ : state) {
        const int at = kContacts.records / 2 + n % 3;
        kd::ContactRecord held;
        std::string raw;
        if (!store.ReadContact(at, held, &raw)) state.SkipWithError("read failed");
        held[kd::ContactRecord::LastName] = "Last" + std::to_string(n++ % 26);
        if (store.WriteContactIfUnchanged(at, raw, held) != kd::ContactStore::WriteResult::Written)
            state.SkipWithError("write failed");
    }
}

BENCHMARK_CAPTURE(journaled, month_20KB, kMonth)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(replaced, month_20KB, kMonth)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bare, month_20KB, kMonth)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(journaled, contacts_8MB, kContacts)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(replaced, contacts_8MB, kContacts)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bare, contacts_8MB, kContacts)->Unit(benchmark::kMicrosecond);
BENCHMARK(contactSave)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
