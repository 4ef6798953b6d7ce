// kd_make_bench_folder <folder> [template]: fills a program folder with a
// quarter of a century of lifelike data; with a template, its settings and
// help pages are copied in first so the program can be started on it.
#include "generator.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kd_make_bench_folder <folder> [template folder]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    if (argc > 2) {
        std::error_code ec;
        fs::create_directories(root, ec);
        fs::copy(argv[2], root, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 ec);
        if (ec) {
            std::fprintf(stderr, "cannot copy the template: %s\n", ec.message().c_str());
            return 1;
        }
        fs::remove(root / ".made", ec);
    }
    kd::bench::FolderSummary sum;
    if (kd::Status s = kd::bench::MakeBenchFolder(root, {}, &sum); !s) {
        std::fprintf(stderr, "%s\n", s.error().c_str());
        return 1;
    }
    std::printf("%s: %d month files, %d schedule items, %d To-Do and %d note records, "
                "%d contacts, %d Deskslips, %.1f MB\n",
                root.c_str(), sum.monthFiles, sum.items, sum.taskRecords, sum.noteRecords,
                sum.contacts, sum.deskslips, static_cast<double>(sum.bytes) / 1e6);
    return 0;
}
