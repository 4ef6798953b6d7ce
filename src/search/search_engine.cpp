#include "search_engine.h"

#include "contact_source.h"
#include "store/deskslip_store.h"
#include "store/fields.h"
#include "store/problems.h"
#include "store/record_file.h"
#include "store/schedule_item.h"
#include "store/tasks_notes.h"
#include "store/text.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <unordered_map>

namespace kd::search {

struct RowSource {
    FileBytes bytes;  // the file's whole records
    std::string file; // the file's path where rows name it; a given row's filename
    std::string text; // a given row's description
    bool given = false;
};

struct KeptFiles {
    std::unordered_map<std::string, std::weak_ptr<RowSource>> files; // by full path
};

std::shared_ptr<KeptFiles> NewKeptFiles() {
    return std::make_shared<KeptFiles>();
}

struct RowMaker {
    static Row make(Kind k, const std::shared_ptr<RowSource>& src, std::size_t rec,
                    std::size_t recordSize, std::size_t entry = 0) {
        Row r;
        r.kind = k;
        r.recNum = static_cast<int>(rec) + 1;
        r.src_ = src;
        r.at_ = rec * recordSize;
        r.entry_ = static_cast<std::uint8_t>(entry);
        return r;
    }
};

namespace {

constexpr std::size_t npos = std::string_view::npos;

struct AreaInfo {
    const char* text;
    int picture;
};
constexpr std::array<AreaInfo, kAreaCount> kAreas = {{{"All Areas", 1},
                                                      {"Scheduled Items", 4},
                                                      {"To Do Items", 5},
                                                      {"Daily Notes", 6},
                                                      {"Contacts", 3},
                                                      {"Deskslips", 7}}};

struct KindInfo {
    Kind kind;
    const char* text;
    int picture;
};
constexpr std::array<KindInfo, 5> kKinds = {{{Kind::ScheduledItem, " Scheduled Item", 4},
                                             {Kind::ToDoItem, " To Do Item", 5},
                                             {Kind::DailyNote, " Daily Note", 6},
                                             {Kind::Contact, " Contact", 2},
                                             {Kind::Deskslip, " Deskslip", 7}}};

const KindInfo& info(Kind k) {
    return kKinds[static_cast<std::size_t>(k)];
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string_view field(std::string_view rec, FieldSpan f) {
    return rec.substr(f.at, f.width);
}

// The file's bytes from one read, cut to whole records; false (the file
// noted as unreadable) when it cannot be read. A missing file has none. Each
// problem is also noted for the user, once a run.
bool readRecords(const fs::path& path, std::size_t recordSize, FileBytes& bytes, Outcome& out) {
    bytes.clear();
    if (Status s = storage().readAllInto(path, bytes); !s) {
        bytes.clear();
        ReportUnreadable(path, s, kNotSearched);
        out.unreadable.push_back({path.string(), s.error()});
        return false;
    }
    if (const std::size_t tail = bytes.size() % recordSize) {
        ReportFileProblem(path, "ends in a partial record (" + std::to_string(tail) + " bytes)",
                          kReadAsFarAsWhole);
        out.partial.push_back(path.string());
        bytes.truncate(bytes.size() - tail);
    }
    return true;
}

// Finds pat in the records of bytes wherever it lies wholly inside one of
// the fields; onHit(record index from 0, field index) answers where to look
// on. Hits across a field's edge or in other fields are passed over.
template <class OnHit>
void scanFields(std::string_view bytes, std::size_t recordSize, const FieldSpan* fields,
                std::size_t fieldCount, std::string_view pat, OnHit&& onHit) {
    const std::size_t m = pat.size();
    std::size_t pos = 0;
    while ((pos = FindFolded(bytes, pos, pat)) != npos) {
        const std::size_t rec = pos / recordSize, off = pos % recordSize;
        std::size_t k = 0;
        while (k < fieldCount &&
               !(off >= fields[k].at && off + m <= fields[k].at + fields[k].width))
            ++k;
        pos = k < fieldCount ? onHit(rec, k) : pos + 1;
    }
}

std::vector<std::string> filesStarting(const Sources& src, std::string_view prefix) {
    std::vector<std::string> names;
    for (const std::string& n : src.dataFiles)
        if (startsWith(n, prefix)) names.push_back(n);
    return names;
}

// The trimmed fields joined by single spaces, into buf.
std::string_view joinInto(std::string& buf, std::string_view rec, const FieldSpan* fields,
                          std::size_t count) {
    buf.clear();
    for (std::size_t k = 0; k < count; ++k) {
        if (k) buf += ' ';
        buf += trimView(field(rec, fields[k]));
    }
    return buf;
}

// FirstLine without copying: the trimmed text up to its first line break.
std::string_view firstLine(std::string_view text) {
    text = trimView(text);
    std::size_t i = 0;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n')
        ++i;
    return text.substr(0, i);
}

// The pieces joined, in one allocation.
std::string cat(std::initializer_list<std::string_view> parts) {
    std::size_t n = 0;
    for (std::string_view p : parts)
        n += p.size();
    std::string out;
    out.reserve(n);
    for (std::string_view p : parts)
        out += p;
    return out;
}

constexpr FieldSpan kDescription{ScheduleItem::kDescriptionAt, ScheduleItem::kDescriptionWidth};
constexpr FieldSpan kCategory{ScheduleItem::kCategoryAt, ScheduleItem::kCategoryWidth};
// The text field follows the six numbers, the reserved bytes and the date.
constexpr FieldSpan kSlipText{DeskslipRecord::kSize - DeskslipRecord::kTextWidth,
                              DeskslipRecord::kTextWidth};
constexpr FieldSpan kNote{NoteRecord::kNoteAt, NoteRecord::kNoteWidth};

FieldSpan toDoEntry(std::size_t k) {
    return {TaskRecord::entryAt(static_cast<int>(k) + 1), TaskRecord::kEntryWidth};
}

std::size_t recordSize(Kind k) {
    switch (k) {
    case Kind::ScheduledItem: return ScheduleItem::kSize;
    case Kind::ToDoItem: return TaskRecord::kSize;
    case Kind::DailyNote: return NoteRecord::kSize;
    case Kind::Contact: return ContactSearchLayout().recordSize;
    case Kind::Deskslip: return DeskslipRecord::kSize;
    }
    return 0;
}

// A row's text from its record.
std::string describe(Kind k, std::string_view r, std::size_t entry) {
    switch (k) {
    case Kind::ToDoItem:
        return cat({trimView(r.substr(0, TaskRecord::kDateWidth)), " - ",
                    trimView(field(r, toDoEntry(entry)))});
    case Kind::ScheduledItem: {
        // FirstLine of description, space, category, from the two trimmed
        // fields without joining them.
        const std::string_view d = trimView(field(r, kDescription));
        const std::string_view c = trimView(field(r, kCategory));
        const std::string_view dl = firstLine(d), cl = firstLine(c);
        const bool both = !d.empty() && dl.size() == d.size() && !c.empty();
        return cat({trimView(r.substr(ScheduleItem::kDateTagAt, ScheduleItem::kDateTagWidth)),
                    " / ", r.substr(ScheduleItem::kTimeAt, ScheduleItem::kTimeWidth), " - ",
                    d.empty() ? cl : dl, both ? " " : "", both ? cl : ""});
    }
    case Kind::Contact: {
        const ContactLayout& L = ContactSearchLayout();
        return cat({trimView(field(r, L.firstName)), " ", trimView(field(r, L.lastName))});
    }
    case Kind::DailyNote:
        return cat(
            {trimView(r.substr(0, NoteRecord::kDateWidth)), " - ", trimView(field(r, kNote))});
    case Kind::Deskslip: return std::string(firstLine(field(r, kSlipText)));
    }
    return {};
}

// The bytes of each file a search reads, for its rows to hold: read into a
// scratch source used again from file to file while no row holds it. A row
// whose record an earlier search's rows still hold, byte for byte, shares
// those bytes instead, so a repeated search keeps nothing new and its rows
// compare with the earlier ones at once.
class FileSources {
public:
    explicit FileSources(const Sources& src) : kept_(src.kept.get()) {}

    // Where the next file is read into.
    RowSource& scratch() {
        earlier_.reset();
        if (!scratch_ || scratch_.use_count() > 1) scratch_ = std::make_shared<RowSource>();
        return *scratch_;
    }
    // After a read into scratch(): the file's path.
    void settle(const std::string& path) {
        path_ = path;
        earlier_.reset();
        if (!kept_) return;
        if (const auto it = kept_->files.find(path); it != kept_->files.end())
            earlier_ = it->second.lock();
    }
    std::string_view bytes() const { return scratch_->bytes.view(); }
    // The source a row of the record at `at` holds.
    const std::shared_ptr<RowSource>& forRecord(std::size_t at, std::size_t size) {
        if (earlier_ && at + size <= earlier_->bytes.size() &&
            earlier_->bytes.view().substr(at, size) == bytes().substr(at, size))
            return earlier_;
        return scratch_;
    }
    // After the scan: bytes fresh rows hold are kept for later searches.
    void done() {
        if (kept_ && scratch_.use_count() > 1) kept_->files[path_] = scratch_;
        earlier_.reset();
    }

private:
    KeptFiles* kept_;
    std::shared_ptr<RowSource> scratch_, earlier_;
    std::string path_;
};

// Records whose joined fields hold the needle: a needle without a space lies
// inside one field, so a raw hit inside a field is a match; one with a space
// is looked for by its longest piece and confirmed on the joined text.
template <class OnMatch>
void scanJoined(std::string_view bytes, std::size_t recordSize, const FieldSpan* fields,
                std::size_t count, const Needle& needle, OnMatch&& onMatch) {
    const bool confirm = needle.hasSpace();
    std::string buf;
    scanFields(bytes, recordSize, fields, count, confirm ? needle.piece() : needle.whole(),
               [&](std::size_t rec, std::size_t) {
                   const std::string_view r = bytes.substr(rec * recordSize, recordSize);
                   if (!confirm || needle.in(joinInto(buf, r, fields, count))) onMatch(rec, r);
                   return (rec + 1) * recordSize;
               });
}

} // namespace

std::string AreaItemText(int area) {
    if (area < 1 || area > kAreaCount) return {};
    return std::string("    ") + kAreas[static_cast<std::size_t>(area - 1)].text + "    ";
}

int AreaPicture(int area) {
    return area >= 1 && area <= kAreaCount ? kAreas[static_cast<std::size_t>(area - 1)].picture : 0;
}

int AreaOfText(std::string_view trimmed) {
    for (std::size_t i = 0; i < kAreas.size(); ++i)
        if (trimmed == kAreas[i].text) return static_cast<int>(i) + 1;
    return 0;
}

int ChosenArea(int searchArea) {
    return searchArea >= 1 && searchArea <= kAreaCount ? searchArea : AllAreas;
}

const char* KindText(Kind k) {
    return info(k).text;
}

bool KindOfText(std::string_view trimmed, Kind& out) {
    for (const KindInfo& k : kKinds)
        if (trimmed == std::string_view(k.text).substr(1)) {
            out = k.kind;
            return true;
        }
    return false;
}

int KindPicture(Kind k) {
    return info(k).picture;
}

std::vector<std::string> ListDataFiles(const fs::path& dataFolder) {
    std::vector<std::string> names;
    for (const DirEntry& e : storage().list(dataFolder))
        if (e.isFile) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

bool IsReservedScheduleName(std::string_view name) {
    return name == "dschann.vqd" || name == "dschhol.vqd" || name == "dschbir.vqd";
}

std::string SearchTextOf(std::string_view typed) {
    const std::size_t b = typed.find_first_not_of(' ');
    if (b == npos) return {};
    return std::string(typed.substr(b, typed.find_last_not_of(' ') - b + 1));
}

void SearchToDo(const Sources& src, const Needle& needle, Outcome& out) {
    constexpr std::size_t R = TaskRecord::kSize;
    std::array<FieldSpan, kToDoEntries> entries{};
    for (std::size_t k = 0; k < entries.size(); ++k)
        entries[k] = toDoEntry(k);
    FileSources files(src);
    for (const std::string& name : filesStarting(src, "dtask")) {
        const fs::path path = src.programFolder / "data" / name;
        if (!readRecords(path, R, files.scratch().bytes, out)) continue;
        files.settle(path.string());
        const std::string_view bytes = files.bytes();
        out.searched += static_cast<std::int64_t>(kToDoEntries * (bytes.size() / R));
        if (needle.never()) continue;
        // Each entry is its own candidate, so a needle with spaces is looked
        // for whole inside the entry's field.
        scanFields(bytes, R, entries.data(), entries.size(), needle.whole(),
                   [&](std::size_t rec, std::size_t k) {
                       out.rows.push_back(
                           RowMaker::make(Kind::ToDoItem, files.forRecord(rec * R, R), rec, R, k));
                       return rec * R + entries[k].at + entries[k].width;
                   });
        files.done();
    }
}

void SearchSchedule(const Sources& src, const Needle& needle, Outcome& out) {
    constexpr std::size_t R = ScheduleItem::kSize;
    const std::array<FieldSpan, 2> fields = {kDescription, kCategory};
    FileSources files(src);
    for (const std::string& name : filesStarting(src, "dsch")) {
        if (IsReservedScheduleName(name)) continue;
        const fs::path path = src.programFolder / "data" / name;
        RowSource& s = files.scratch();
        if (!readRecords(path, R, s.bytes, out)) continue;
        s.file = path.string();
        files.settle(s.file);
        const std::string_view bytes = files.bytes();
        out.searched += static_cast<std::int64_t>(2 * (bytes.size() / R));
        if (needle.never()) continue;
        scanJoined(bytes, R, fields.data(), fields.size(), needle,
                   [&](std::size_t rec, std::string_view r) {
                       // A record never written (first byte zero) is counted, not listed.
                       if (r[0] == '\0') return;
                       out.rows.push_back(RowMaker::make(Kind::ScheduledItem,
                                                         files.forRecord(rec * R, R), rec, R));
                   });
        files.done();
    }
}

void SearchContacts(const Sources& src, const Needle& needle, Outcome& out) {
    const ContactLayout& L = ContactSearchLayout();
    const std::string file = ContactFileOf(src.programFolder).string();
    FileSources files(src);
    RowSource& s = files.scratch();
    if (Status st = ReadContactBytes(src.programFolder, s.bytes); !st) {
        out.unreadable.push_back({file, st.error()});
        return;
    }
    s.file = file;
    files.settle(file);
    const std::string_view bytes = files.bytes();
    // The store reads whole records and notes a partial tail itself.
    if (auto len = storage().size(ContactFileOf(src.programFolder)); len && *len % L.recordSize)
        out.partial.push_back(file);
    out.searched += static_cast<std::int64_t>(kContactSearchFields * (bytes.size() / L.recordSize));
    if (needle.never()) return;
    scanJoined(bytes, L.recordSize, L.searched.data(), L.searched.size(), needle,
               [&](std::size_t rec, std::string_view) {
                   const std::size_t R = L.recordSize;
                   out.rows.push_back(
                       RowMaker::make(Kind::Contact, files.forRecord(rec * R, R), rec, R));
               });
    files.done();
}

void SearchNotes(const Sources& src, const Needle& needle, Outcome& out) {
    constexpr std::size_t R = NoteRecord::kSize;
    FileSources files(src);
    for (const std::string& name : filesStarting(src, "dnote")) {
        const fs::path path = src.programFolder / "data" / name;
        if (!readRecords(path, R, files.scratch().bytes, out)) continue;
        files.settle(path.string());
        const std::string_view bytes = files.bytes();
        out.searched += static_cast<std::int64_t>(bytes.size() / R);
        if (needle.never()) continue;
        scanFields(bytes, R, &kNote, 1, needle.whole(), [&](std::size_t rec, std::size_t) {
            out.rows.push_back(
                RowMaker::make(Kind::DailyNote, files.forRecord(rec * R, R), rec, R));
            return (rec + 1) * R;
        });
        files.done();
    }
}

void SearchDeskslips(const Sources& src, const Needle& needle, Outcome& out) {
    constexpr std::size_t R = DeskslipRecord::kSize;
    const fs::path path = DeskslipFilePath(src.programFolder);
    FileSources files(src);
    if (!readRecords(path, R, files.scratch().bytes, out)) return;
    files.settle(path.string());
    const std::string_view bytes = files.bytes();
    out.searched += static_cast<std::int64_t>(bytes.size() / R);
    if (needle.never()) return;
    scanFields(bytes, R, &kSlipText, 1, needle.whole(), [&](std::size_t rec, std::size_t) {
        out.rows.push_back(RowMaker::make(Kind::Deskslip, files.forRecord(rec * R, R), rec, R));
        return (rec + 1) * R;
    });
    files.done();
}

bool StillFound(const Sources& src, const Row& row, const Needle& needle) {
    Outcome out;
    switch (row.kind) {
    case Kind::ScheduledItem: {
        const Sources one{src.programFolder, {fs::path(row.filename()).filename().string()}};
        SearchSchedule(one, needle, out);
        break;
    }
    case Kind::Contact: SearchContacts(src, needle, out); break;
    case Kind::Deskslip: SearchDeskslips(src, needle, out); break;
    case Kind::ToDoItem:
    case Kind::DailyNote: return true;
    }
    return std::find(out.rows.begin(), out.rows.end(), row) != out.rows.end();
}

Row::Row(Kind k, std::string description, int rec, std::string filename) : kind(k), recNum(rec) {
    auto s = std::make_shared<RowSource>();
    s->text = std::move(description);
    s->file = std::move(filename);
    s->given = true;
    src_ = std::move(s);
}

std::string Row::description() const {
    if (!src_) return {};
    if (src_->given) return src_->text;
    return describe(kind, src_->bytes.view().substr(at_, recordSize(kind)), entry_);
}

std::string Row::filename() const {
    if (!src_) return {};
    if (src_->given) return src_->file;
    switch (kind) {
    case Kind::ToDoItem:
        return std::string(trimView(src_->bytes.view().substr(at_, TaskRecord::kDateWidth)));
    case Kind::DailyNote:
        return std::string(trimView(src_->bytes.view().substr(at_, NoteRecord::kDateWidth)));
    case Kind::ScheduledItem:
    case Kind::Contact: return src_->file;
    case Kind::Deskslip: return {};
    }
    return {};
}

bool operator==(const Row& a, const Row& b) {
    if (a.kind != b.kind || a.recNum != b.recNum) return false;
    if (a.src_ == b.src_ && a.at_ == b.at_ && a.entry_ == b.entry_) return true;
    // The same record bytes of the same file give the same texts (a search
    // repeated over unchanged files); other bytes may still give them.
    if (a.src_ && b.src_ && !a.src_->given && !b.src_->given && a.entry_ == b.entry_ &&
        a.src_->file == b.src_->file) {
        const std::size_t R = recordSize(a.kind);
        if (a.src_->bytes.view().substr(a.at_, R) == b.src_->bytes.view().substr(b.at_, R))
            return true;
    }
    return a.filename() == b.filename() && a.description() == b.description();
}

std::string ColumnText(const Row& row, int column) {
    switch (column) {
    case 0: return KindText(row.kind);
    case 1: return row.description();
    case 2: return std::to_string(row.recNum);
    case 3: return row.filename();
    default: return {};
    }
}

void SortRows(std::vector<Row>& rows, int column) {
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    if (column == 0) {
        // Five texts: each kind's place among them, folded, then the rows
        // gathered kind by kind in the order they came.
        static const std::array<std::size_t, kKinds.size()> rank = [] {
            std::array<std::pair<std::string, std::size_t>, kKinds.size()> keys;
            for (std::size_t i = 0; i < kKinds.size(); ++i) {
                std::string k = kKinds[i].text;
                for (char& c : k)
                    c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
                keys[i] = {std::move(k), i};
            }
            std::stable_sort(keys.begin(), keys.end());
            std::array<std::size_t, kKinds.size()> r{};
            for (std::size_t i = 0; i < keys.size(); ++i)
                r[keys[i].second] = i;
            return r;
        }();
        for (std::size_t want = 0; want < kKinds.size(); ++want)
            for (Row& r : rows)
                if (rank[static_cast<std::size_t>(r.kind)] == want) sorted.push_back(std::move(r));
        rows = std::move(sorted);
        return;
    }
    // Each key folded once, then the rows put in the keys' order.
    std::vector<std::pair<std::string, std::size_t>> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string k = ColumnText(rows[i], column);
        for (char& c : k)
            c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
        keys[i] = {std::move(k), i};
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& k : keys)
        sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

Outcome SearchSorted(int area, const Sources& src, const Needle& needle, int column) {
    Outcome out = Search(area, src, needle);
    SortRows(out.rows, column);
    return out;
}

Outcome Search(int area, const Sources& src, const Needle& needle) {
    Outcome out;
    switch (area) {
    case AllAreas:
        SearchToDo(src, needle, out);
        SearchSchedule(src, needle, out);
        SearchContacts(src, needle, out);
        SearchNotes(src, needle, out);
        SearchDeskslips(src, needle, out);
        break;
    case ScheduledItems: SearchSchedule(src, needle, out); break;
    case ToDoItems: SearchToDo(src, needle, out); break;
    case DailyNotes: SearchNotes(src, needle, out); break;
    case Contacts: SearchContacts(src, needle, out); break;
    case Deskslips: SearchDeskslips(src, needle, out); break;
    default: break;
    }
    return out;
}

} // namespace kd::search
