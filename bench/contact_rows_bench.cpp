// The contact book's list building for 5,000 contacts against one plain read
// of the contact file: a refresh (one checked read of the file, the rows of
// the book shown, sorted by last name) and one letter tab's filter.
//
// Both sides run under the same conditions: the file is in the page cache,
// and each repetition does one plain read (open, fstat, one read into freshly
// taken memory of the file's size, close) and the case's work back to back,
// in turns first and second, so load on the machine falls on both alike.
// Every figure is the median over the repetitions; "ratio_to_read" is the
// work's median over the plain read's. "chunk_read_us" is a read through a
// reused 1 MB buffer that keeps no copy of the file (the cheapest read there
// is, for comparison only).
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
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kd;
using Steady = std::chrono::steady_clock;

constexpr int kContacts = 5000;
constexpr int kLastNameColumn = 2;
constexpr int kRepetitions = 151;
constexpr int kWarmUp = 5;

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

// The whole file in memory from one read, as any reader of it needs.
std::size_t plainRead(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    struct stat st {};
    ::fstat(fd, &st);
    const auto len = static_cast<std::size_t>(st.st_size);
    auto buf = std::make_unique_for_overwrite<char[]>(len);
    std::size_t got = 0;
    for (ssize_t n; got < len && (n = ::read(fd, buf.get() + got, len - got)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(buf.get());
    return got;
}

// The file through one reused 1 MB buffer: nothing of it is kept.
std::size_t chunkRead(const fs::path& p, std::vector<char>& buf) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;)
        total += static_cast<std::size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(buf.data());
    return total;
}

double seconds(Steady::time_point a, Steady::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// What RefreshContactList does before the window: one checked read of the
// file, the rows of one book and letter, the sort by last name.
void RunListCase(benchmark::State& state, int tab) {
    const Folder f(state.range(0) != 0);
    const ContactStore store(f.file(), f.root);
    std::vector<char> chunk(1 << 20);
    (void)plainRead(f.file()); // into the page cache
    std::vector<double> plain, chunked, work, read, rowsTime, sortTime;
    int rows = 0;
    int rep = 0;
    for (auto _ : state) {
        Steady::time_point w[4];
        const auto doWork = [&] {
            w[0] = Steady::now();
            {
                FileBytes bytes;
                if (!store.ReadAllBytes(bytes)) std::abort();
                w[1] = Steady::now();
                ContactRows r = BuildContactRows(std::move(bytes), kMainBook, tab);
                w[2] = Steady::now();
                const std::vector<int> order = SortedOrder(r, kLastNameColumn);
                benchmark::DoNotOptimize(order.data());
                rows = r.size();
            } // the memory is given back inside the time, as the plain read's is
            w[3] = Steady::now();
        };
        Steady::time_point p0, p1;
        const auto doPlain = [&] {
            p0 = Steady::now();
            if (plainRead(f.file()) == 0) std::abort();
            p1 = Steady::now();
        };
        if (rep % 2) {
            doWork();
            doPlain();
        } else {
            doPlain();
            doWork();
        }
        const auto c0 = Steady::now();
        if (chunkRead(f.file(), chunk) == 0) std::abort();
        const auto c1 = Steady::now();
        state.SetIterationTime(seconds(w[0], w[3]));
        if (rep++ < kWarmUp) continue;
        plain.push_back(seconds(p0, p1));
        chunked.push_back(seconds(c0, c1));
        work.push_back(seconds(w[0], w[3]));
        read.push_back(seconds(w[0], w[1]));
        rowsTime.push_back(seconds(w[1], w[2]));
        sortTime.push_back(seconds(w[2], w[3]));
    }
    const double plainMedian = median(plain);
    state.counters["rows"] = rows;
    state.counters["plain_read_us"] = plainMedian * 1e6;
    state.counters["chunk_read_us"] = median(chunked) * 1e6;
    state.counters["store_read_us"] = median(read) * 1e6;
    state.counters["rows_us"] = median(rowsTime) * 1e6;
    state.counters["sort_us"] = median(sortTime) * 1e6;
    state.counters["ratio_to_read"] = median(work) / plainMedian;
}

void BM_RefreshContactList(benchmark::State& state) {
    RunListCase(state, 0);
}
BENCHMARK(BM_RefreshContactList)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kWarmUp + kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A click on the "S" tab: the same work narrowed to one letter.
void BM_TabFilter(benchmark::State& state) {
    RunListCase(state, 1 + ('S' - 'A'));
}
BENCHMARK(BM_TabFilter)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kWarmUp + kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
