/*
 * Finds, reads and rewrites one date's record in month files of fixed-size records, one kind for
 * task lists and one for notes. The date key gives both the month file and the value looked up in
 * each record's date field. Loading takes the last record of the date and cuts its fields out.
 * Saving reads the whole file, picks that record or the number after the last one, fills in the
 * fields and writes only when the bytes differ.
 */
#include "store/tasks_notes.h"

#include "store/fields.h"
#include "store/record_file.h"

namespace kd {

namespace {

// Only the key's first two and last four characters enter the name: a key starting with 03 and
// ending in 2024 gives dtask032024.vqd for the stem dtask. A key shorter than four characters is
// used whole as the year part.
fs::path monthFile(const fs::path& folder, const char* stem, std::string_view key) {
    std::string k(key);
    std::string mm = k.substr(0, 2);
    std::string yyyy = k.size() >= 4 ? k.substr(k.size() - 4) : k;
    return folder / "data" / (stem + mm + yyyy + ".vqd");
}

// n counts from 1 and must name a record inside bytes: record 3 of size 710 starts at 2 * 710 =
// 1420. A start past the end makes substr throw.
std::string_view recordAt(std::string_view bytes, std::size_t size, int n) {
    return bytes.substr(static_cast<std::size_t>(n - 1) * size, size);
}

// Writes rec as record n of a file whose current bytes are `bytes`, unless
// that record already holds exactly these bytes.
Status writeRecord(const fs::path& path, std::size_t size, std::string_view bytes, int n,
                   const std::string& rec) {
    const int count = static_cast<int>(bytes.size() / size);
    // n may be count + 1 for a record not there yet; testing n <= count first keeps recordAt
    // inside bytes.
    if (n <= count && recordAt(bytes, size, n) == rec) return Status::Ok();
    return RecordFile(path, size).overwrite(n, rec);
}

} // namespace

fs::path TaskFilePath(const fs::path& programFolder, std::string_view dateKey) {
    return monthFile(programFolder, "dtask", dateKey);
}

fs::path NoteFilePath(const fs::path& programFolder, std::string_view dateKey) {
    return monthFile(programFolder, "dnote", dateKey);
}

int LastRecordOfDate(std::string_view bytes, std::size_t size, std::string_view key) {
    // The division leaves a partial tail out: 1500 bytes at 710 each count as 2 records.
    const int count = static_cast<int>(bytes.size() / size);
    for (int n = count; n >= 1; --n)
        if (trim(recordAt(bytes, size, n).substr(0, 10)) == key) return n;
    return 0;
}

DayTasks LoadDayTasks(const fs::path& programFolder, std::string_view dateKey) {
    DayTasks t;
    const std::string bytes =
        RecordFile(TaskFilePath(programFolder, dateKey), TaskRecord::kSize).readAllBytes();
    const int n = LastRecordOfDate(bytes, TaskRecord::kSize, dateKey);
    if (n == 0) return t;
    std::string_view rec = recordAt(bytes, TaskRecord::kSize, n);
    for (int i = 1; i <= kToDoEntries; ++i) {
        // Entry 1 starts at 10 + 99 = 109 and entry 6 ends just before 703; marks 1 to 6 sit at
        // 704 to 709.
        t.entries[i - 1] = trim(rec.substr(TaskRecord::entryAt(i), TaskRecord::kEntryWidth));
        t.done[i - 1] = rec[TaskRecord::markAt(i)] == '1';
    }
    return t;
}

std::string LoadDayNote(const fs::path& programFolder, std::string_view dateKey) {
    const std::string bytes =
        RecordFile(NoteFilePath(programFolder, dateKey), NoteRecord::kSize).readAllBytes();
    const int n = LastRecordOfDate(bytes, NoteRecord::kSize, dateKey);
    if (n == 0) return {};
    return trim(
        recordAt(bytes, NoteRecord::kSize, n).substr(NoteRecord::kNoteAt, NoteRecord::kNoteWidth));
}

Status SaveDayNote(const fs::path& programFolder, std::string_view dateKey, std::string_view note) {
    const fs::path path = NoteFilePath(programFolder, dateKey);
    std::string bytes;
    // A missing file is ok with no bytes, so the first note of a month becomes record 1.
    if (Status s = storage().readAll(path, bytes); !s) return s;
    bytes.resize(bytes.size() - bytes.size() % NoteRecord::kSize);
    const int count = static_cast<int>(bytes.size() / NoteRecord::kSize);
    const int found = LastRecordOfDate(bytes, NoteRecord::kSize, dateKey);
    const int b = found ? found : count + 1;

    const std::string text = trim(note);
    // Emptying a note that has a record goes on: the record stays, with an empty text put in.
    if (text.empty() && !found) return Status::Ok();
    // Starting from the stored record carries its reserved bytes through.
    std::string rec = found ? std::string(recordAt(bytes, NoteRecord::kSize, b))
                            : std::string(NoteRecord::kSize, ' ');
    putField(rec, NoteRecord::kDateAt, NoteRecord::kDateWidth, dateKey);
    putField(rec, NoteRecord::kNoteAt, NoteRecord::kNoteWidth, text);
    return writeRecord(path, NoteRecord::kSize, bytes, b, rec);
}

Status SaveDayTasks(const fs::path& programFolder, std::string_view dateKey,
                    const DayTasks& tasks) {
    const fs::path path = TaskFilePath(programFolder, dateKey);
    std::string bytes;
    if (Status s = storage().readAll(path, bytes); !s) return s;
    bytes.resize(bytes.size() - bytes.size() % TaskRecord::kSize);
    const int count = static_cast<int>(bytes.size() / TaskRecord::kSize);
    const int found = LastRecordOfDate(bytes, TaskRecord::kSize, dateKey);
    const int a = found ? found : count + 1;

    std::size_t typed = 0;
    // Only the first 99 characters of an entry count, the part a record can hold.
    for (const std::string& e : tasks.entries)
        typed += trim(e.substr(0, TaskRecord::kEntryWidth)).size();
    if (typed == 0 && !found) return Status::Ok(); // marks alone make no record

    std::string rec = found ? std::string(recordAt(bytes, TaskRecord::kSize, a))
                            : std::string(TaskRecord::kSize, ' ');
    putField(rec, TaskRecord::kDateAt, TaskRecord::kDateWidth, dateKey);
    for (int i = 1; i <= kToDoEntries; ++i) {
        putField(rec, TaskRecord::entryAt(i), TaskRecord::kEntryWidth, tasks.entries[i - 1]);
        rec[TaskRecord::markAt(i)] = tasks.done[i - 1] ? '1' : '0';
    }
    return writeRecord(path, TaskRecord::kSize, bytes, a, rec);
}

} // namespace kd
