// The contact book's list building for 5,000 contacts against one plain read
// of the contact file (the floor: the file read whole into memory): a refresh
// (one checked read of the file, the rows of the book shown, sorted by last
// name) and one letter tab's filter. Goal: at most 3x the floor. The refresh
// also prints its three steps apart (store_read_us, rows_us, sort_us).
#include "floors.h"
#include "generator.h"

#include "contacts/contact_rows.h"
#include "store/contact_record.h"
#include "store/contact_store.h"
#include "store/storage.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kd;

constexpr int kContacts = 5000;
constexpr int kLastNameColumn = 2;
constexpr int kRepetitions = 151;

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
            kd::MustSucceed(storage().readAll(file(), bytes));
            for (std::size_t at = 0; at + ContactRecord::kSize <= bytes.size();
                 at += ContactRecord::kSize)
                bytes.replace(at + ContactRecord::kOffset[ContactRecord::BookName],
                              ContactRecord::kWidth[ContactRecord::BookName],
                              "Main" + std::string(26, ' '));
            kd::MustSucceed(storage().replace(file(), bytes, root / "tempxxxx"));
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path file() const { return ContactFilePathIn(root); }
};

// What RefreshContactList does before the window: one checked read of the
// file, the rows of one book and letter, the sort by last name.
void RunListCase(benchmark::State& state, int tab, const std::string& what) {
    const Folder f(state.range(0) != 0);
    const ContactStore store(f.file(), f.root);
    const std::vector<fs::path> files{f.file()};
    benchmark::DoNotOptimize(bench::PlainReadWhole(files)); // into the page cache
    bench::Stopwatch caseTime, floorTime, streamTime, readTime, rowsTime, sortTime;
    int rows = 0;
    for (auto _ : state) {
        floorTime.start();
        benchmark::DoNotOptimize(bench::PlainReadWhole(files));
        floorTime.stop();
        streamTime.start();
        benchmark::DoNotOptimize(bench::PlainRead(files));
        streamTime.stop();
        caseTime.start();
        {
            readTime.start();
            FileBytes bytes;
            if (!store.ReadAllBytes(bytes)) std::abort();
            readTime.stop();
            rowsTime.start();
            ContactRows r = BuildContactRows(std::move(bytes), kMainBook, tab);
            rowsTime.stop();
            sortTime.start();
            const std::vector<int> order = SortedOrder(r, kLastNameColumn);
            sortTime.stop();
            benchmark::DoNotOptimize(order.data());
            rows = r.size();
        } // the rows' memory is given back inside the time
        state.SetIterationTime(caseTime.stop() / 1e9);
    }
    state.counters["rows"] = rows;
    state.counters["store_read_us"] = readTime.median() / 1e3;
    state.counters["rows_us"] = rowsTime.median() / 1e3;
    state.counters["sort_us"] = sortTime.median() / 1e3;
    bench::Report(state, what + (state.range(0) ? ", all in Main" : ", a third in Main"),
                  "plain read of the contact file", caseTime, floorTime, 3.0, &streamTime);
}

void BM_RefreshContactList(benchmark::State& state) {
    RunListCase(state, 0, "contact list refresh");
}
BENCHMARK(BM_RefreshContactList)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A click on the "S" tab: the same work narrowed to one letter.
void BM_TabFilter(benchmark::State& state) {
    RunListCase(state, 1 + ('S' - 'A'), "contact tab filter S");
}
BENCHMARK(BM_TabFilter)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

KD_BENCH_MAIN()
