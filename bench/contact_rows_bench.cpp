// The contact book's list building for 5,000 contacts against one plain read
// of the contact file: a refresh (one checked read of the file, the rows of
// the book shown, sorted by last name) and one letter tab's filter. Every case
// reports "ratio_to_read", its time over the plain read's.
#include "generator.h"

#include "contacts/contact_rows.h"
#include "store/contact_record.h"
#include "store/contact_store.h"
#include "store/storage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kd;
using Steady = std::chrono::steady_clock;

constexpr int kContacts = 5000;
constexpr int kLastNameColumn = 2;

// A program folder holding only a contact file of 5,000 lifelike contacts;
// allInMain puts every one of them into "Main" (the worst case for a book).
struct Folder {
    fs::path root;
    explicit Folder(bool allInMain) {
        std::string tmpl = (fs::temp_directory_path() / "kd-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        bench::FolderShape shape;
        shape.years = 0;
        shape.recurringItems = 0;
        shape.deskslips = 0;
        shape.contacts = kContacts;
        if (!bench::MakeBenchFolder(root, shape)) std::abort();
        if (allInMain) {
            std::string bytes;
            storage().readAll(file(), bytes);
            for (std::size_t at = 0; at + ContactRecord::kSize <= bytes.size();
                 at += ContactRecord::kSize)
                bytes.replace(at + ContactRecord::kOffset[ContactRecord::BookName],
                              ContactRecord::kWidth[ContactRecord::BookName],
                              "Main" + std::string(26, ' '));
            storage().replace(file(), bytes, root / "tempxxxx");
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path file() const { return ContactFilePathIn(root); }
};

// The median over repetitions of reading the file once with open/read/close.
double plainReadSeconds(const fs::path& p) {
    std::vector<char> buf(1 << 20);
    std::vector<double> runs;
    for (int rep = 0; rep < 41; ++rep) {
        const auto t0 = Steady::now();
        std::size_t total = 0;
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;)
                total += static_cast<std::size_t>(n);
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
        runs.push_back(std::chrono::duration<double>(Steady::now() - t0).count());
    }
    std::nth_element(runs.begin(), runs.begin() + 20, runs.end());
    return runs[20];
}

void report(benchmark::State& state, Steady::time_point t0, double read, int rows) {
    const double each = std::chrono::duration<double>(Steady::now() - t0).count() /
                        static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["plain_read_us"] = read * 1e6;
    state.counters["ratio_to_read"] = each / read;
}

// What RefreshContactList does before the window: one read, the rows, the sort.
void BM_RefreshContactList(benchmark::State& state) {
    const Folder f(state.range(0) != 0);
    const ContactStore store(f.file(), f.root);
    const double read = plainReadSeconds(f.file());
    int rows = 0;
    const auto t0 = Steady::now();
    for (auto _ : state) {
        std::string bytes;
        if (!store.ReadAllBytes(bytes)) std::abort();
        ContactRows r = BuildContactRows(std::move(bytes), kMainBook, 0);
        auto order = SortedOrder(r, kLastNameColumn);
        rows = r.size();
        benchmark::DoNotOptimize(order);
    }
    report(state, t0, read, rows);
}
BENCHMARK(BM_RefreshContactList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A click on the "S" tab: the same work narrowed to one letter.
void BM_TabFilter(benchmark::State& state) {
    const Folder f(state.range(0) != 0);
    const ContactStore store(f.file(), f.root);
    const double read = plainReadSeconds(f.file());
    const int tabS = 1 + ('S' - 'A');
    int rows = 0;
    const auto t0 = Steady::now();
    for (auto _ : state) {
        std::string bytes;
        if (!store.ReadAllBytes(bytes)) std::abort();
        ContactRows r = BuildContactRows(std::move(bytes), kMainBook, tabS);
        auto order = SortedOrder(r, kLastNameColumn);
        rows = r.size();
        benchmark::DoNotOptimize(order);
    }
    report(state, t0, read, rows);
}
BENCHMARK(BM_TabFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The pure part alone, from a copy of bytes already in memory: the rows of
// the book and the sort, without the store's read.
void BM_BuildContactRows(benchmark::State& state) {
    const Folder f(state.range(0) != 0);
    std::string bytes;
    if (!ContactStore(f.file(), f.root).ReadAllBytes(bytes)) std::abort();
    const double read = plainReadSeconds(f.file());
    int rows = 0;
    const auto t0 = Steady::now();
    for (auto _ : state) {
        ContactRows r = BuildContactRows(bytes, kMainBook, 0);
        auto order = SortedOrder(r, kLastNameColumn);
        rows = r.size();
        benchmark::DoNotOptimize(order);
    }
    report(state, t0, read, rows);
}
BENCHMARK(BM_BuildContactRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
