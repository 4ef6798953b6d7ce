#pragma once

#include "status.h"
#include "storage.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace kd {

// Changes to several record files, prepared in memory and written together:
// each file whole through a scratch file, so none is ever torn; when one
// write fails, the files already written get their old bytes back. A kill
// between two files leaves some written whole and the rest untouched.
class FileBatch {
public:
    // The whole records of path from a checked read (once per file); later
    // calls give the same, changed, copy. Fails on a file that cannot be read
    // whole or holds more than maxRecords records.
    Status load(const fs::path& path, std::size_t recordSize, std::string*& records,
                int maxRecords = 1000000);

    // Number of files whose bytes changed.
    int changedFiles() const;
    // Writes every changed file through scratch. On a failure the files
    // written so far are put back and the reason is returned, naming each
    // file that could not be put back.
    Status commit(const fs::path& scratch);

private:
    struct File {
        fs::path path;
        std::string original; // as read, partial tail included
        std::string records;
        bool existed = false;
        std::size_t recordSize = 0;
    };
    std::deque<File> files_; // load() hands out pointers into it
};

} // namespace kd
