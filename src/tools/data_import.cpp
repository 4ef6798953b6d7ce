/*
 * Copies chosen data areas from an outside folder into the program's data folder. RunImport turns
 * the choice into an ordered list of areas and drives one AreaImport over them. For each area,
 * build reads and checks the sources and works out the new contents in memory as a plan; apply
 * then writes that plan file by file, and putBack undoes the files already written if a later one
 * fails. An area that fails does not stop the ones after it.
 */
#include "data_import.h"

#include "store/contact_record.h"
#include "store/deskslip_store.h"
#include "store/file_copy.h"
#include "store/schedule_item.h"
#include "store/storage.h"
#include "store/tasks_notes.h"

#include <algorithm>
#include <system_error>

namespace kd {

namespace fs = std::filesystem;

namespace {

// An import folder holding more than this in one area is not a data folder of
// this program; refusing it keeps a hostile folder from filling the memory.
constexpr std::uint64_t kMaxAreaBytes = 256ull << 20;
constexpr std::size_t kMaxAreaFiles = 4096;

// One target file with its finished new content. oldBytes is filled only when the import appends
// or the area has more than one file; existed tells putBack whether undoing means rewriting or
// removing.
struct Planned {
    fs::path target;
    std::string bytes;
    bool existed = false;
    std::string oldBytes; // kept to put a many-file area back
};

// Only the areas stored as many files have a prefix. Contacts and Deskslips must not come here:
// every name starts with the empty string, so the filter in build would take the whole folder.
const char* prefixOf(ImportArea a) {
    switch (a) {
    case ImportArea::DailyNotes: return "dnote";
    case ImportArea::ToDoLists: return "dtask";
    case ImportArea::Schedule: return "dsch";
    default: return "";
    }
}

// A name a listing may give that is safe to join onto \data: no separator of
// either system, no control character, not a folder reference.
bool plainName(const std::string& n) {
    if (n.empty() || n.size() > 255 || n == "." || n == "..") return false;
    for (unsigned char c : n)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

// Compares whole path components, not text, so /a/bc is not inside /a/b. Both paths must already
// be canonical, or a .. part could pass as inside. The last test makes the folder itself count as
// outside.
bool inside(const fs::path& folder, const fs::path& p) {
    auto f = folder.begin(), q = p.begin();
    for (; f != folder.end(); ++f, ++q)
        if (q == p.end() || *f != *q) return false;
    return q != p.end();
}

// Reads one untrusted source file whole, after checking what it is.
Status readSource(const fs::path& folder, const fs::path& file, std::size_t recSize,
                  std::uint64_t& areaBytes, std::string& bytes) {
    std::error_code ec;
    // symlink_status looks at the entry itself and does not follow a link, which is what lets the
    // link be noticed and its target checked against the folder.
    const fs::file_status st = fs::symlink_status(file, ec);
    if (ec || !fs::exists(st)) return Status::Fail("missing " + file.string());
    if (fs::is_symlink(st)) {
        const fs::path target = fs::canonical(file, ec);
        if (ec || !inside(folder, target))
            return Status::Fail(file.string() + " links outside the import folder");
    }
    const auto size = storage().size(file);
    if (!size) return Status::Fail(file.string() + " is not an ordinary file");
    // Relies on a record size above zero. With records of 100 bytes, 300 passes as three records
    // and 250 is refused.
    if (*size % recSize != 0) return Status::Fail(file.string() + " does not hold whole records");
    // The record limit is tested first, which bounds the size before it is added to areaBytes.
    // areaBytes runs over the files of one area, so many small files meet the byte limit together.
    if (*size / recSize > static_cast<std::uint64_t>(kMaxImportRecords) ||
        areaBytes + *size > kMaxAreaBytes)
        return Status::Fail(file.string() + " is too large for a data file");
    areaBytes += *size;
    if (Status s = storage().readAll(file, bytes); !s) return s;
    if (bytes.size() != *size) return Status::Fail(file.string() + " changed while it was read");
    return Status::Ok();
}

// The current file of \data, whole records only. Missing reads as empty.
Status readCurrent(const fs::path& target, std::size_t recSize, Planned& p) {
    p.existed = storage().size(target).has_value();
    if (!p.existed) {
        // No size came back, so tell a missing file, which reads as empty, from something else of
        // that name, such as a folder, which must not be replaced.
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(target, ec);
        if (fs::exists(st) && !fs::is_symlink(st))
            return Status::Fail(target.string() + " is not an ordinary file");
        p.oldBytes.clear();
        return Status::Ok();
    }
    if (Status s = storage().readAll(target, p.oldBytes); !s) return s;
    // Cuts a partial record off the end: 250 bytes with records of 100 become 200. Appended
    // records would otherwise start in the middle of a record and be read shifted.
    p.oldBytes.resize(p.oldBytes.size() - p.oldBytes.size() % recSize);
    return Status::Ok();
}

fs::path scratchFor(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".kdimport");
}

// Runs one area at a time. progress_ is a reference, so the caller's function must outlive the
// object, and current_ must be set before run because the progress calls pass it on.
class AreaImport {
public:
    AreaImport(const fs::path& data, const fs::path& source, ImportMode mode,
               const ImportProgress& progress)
        : data_(data), source_(source), mode_(mode), progress_(progress) {}

    AreaResult run(ImportArea area) {
        AreaResult r;
        r.area = area;
        std::vector<Planned> plan;
        if (Status s = build(area, plan); !s) {
            r.error = s.error();
            return r;
        }
        if (Status s = apply(plan, r.leftAsItWas); !s) {
            r.error = s.error();
            return r;
        }
        r.imported = true;
        return r;
    }

private:
    // Every source of the area read and checked, every result made, nothing written.
    Status build(ImportArea area, std::vector<Planned>& plan) {
        const std::size_t rec = RecordSizeOf(area);
        std::error_code ec;
        if (!fs::is_directory(source_, ec)) return Status::Fail("no folder " + source_.string());
        // Resolved here so that readSource can compare it with resolved link targets; a source
        // folder reached through a link still works.
        const fs::path folder = fs::canonical(source_, ec);
        if (ec) return Status::Fail("cannot open " + source_.string());

        std::vector<std::string> names;
        if (area == ImportArea::Contacts) {
            names = {"addr.vqd"};
        } else if (area == ImportArea::Deskslips) {
            names = {"vqnotes.vqd"};
        } else {
            const std::string prefix = prefixOf(area);
            for (const std::string& n : FilesOf(source_))
                if (n.compare(0, prefix.size(), prefix) == 0) names.push_back(n);
            if (names.size() > kMaxAreaFiles)
                return Status::Fail("too many files in " + source_.string());
        }
        const bool appends = mode_ == ImportMode::Add &&
                             (area == ImportArea::Contacts || area == ImportArea::Deskslips ||
                              area == ImportArea::Schedule);
        std::uint64_t areaBytes = 0;
        int records = 0;
        for (const std::string& n : names) {
            if (!plainName(n)) return Status::Fail("the name " + n + " is not a plain file name");
            Planned p;
            p.target = data_ / n;
            std::string src;
            if (Status s = readSource(folder, source_ / n, rec, areaBytes, src); !s) return s;
            records += static_cast<int>(src.size() / rec);
            // The old bytes are needed to append to, or to put back one file of
            // several when a later one cannot be replaced.
            if (appends || names.size() > 1) {
                if (Status s = readCurrent(p.target, rec, p); !s) return s;
            } else {
                p.existed = storage().size(p.target).has_value();
            }
            p.bytes = appends ? p.oldBytes + src : std::move(src);
            plan.push_back(std::move(p));
        }
        // apply needs this total to scale its steps, so build must run first. With 10 records in 3
        // files, apply reports 3, 6 and 10.
        progressMax_ = records;
        if (progress_) progress_(current_, 0, records);
        return Status::Ok();
    }

    // Writes in plan order. When file i fails, files 0 to i - 1 are the ones already replaced, and
    // those are what putBack undoes.
    Status apply(std::vector<Planned>& plan, bool& leftAsItWas) {
        for (std::size_t i = 0; i < plan.size(); ++i) {
            Planned& p = plan[i];
            if (Status s = storage().replace(p.target, p.bytes, scratchFor(p.target)); !s) {
                leftAsItWas = putBack(plan, i);
                return s;
            }
            // Files stand in for their records: the bar ends with the last file.
            if (progress_)
                progress_(current_,
                          static_cast<int>(static_cast<long long>(progressMax_) *
                                           static_cast<long long>(i + 1) /
                                           static_cast<long long>(plan.size())),
                          progressMax_);
        }
        return Status::Ok();
    }

    // Goes on after a failure so that as many files as possible return to their old state, and
    // reports true only if each one did. With failed at 0 there is nothing to undo and the answer
    // is true.
    static bool putBack(const std::vector<Planned>& plan, std::size_t failed) {
        bool ok = true;
        for (std::size_t j = 0; j < failed; ++j) {
            const Planned& p = plan[j];
            Status s = p.existed ? storage().replace(p.target, p.oldBytes, scratchFor(p.target))
                                 : storage().remove(p.target);
            ok = ok && s.ok();
        }
        return ok;
    }

public:
    ImportArea current_ = ImportArea::Contacts;

private:
    fs::path data_, source_;
    ImportMode mode_;
    const ImportProgress& progress_;
    int progressMax_ = 0;
};

} // namespace

// True for an empty list too, so a caller has to refuse an empty choice itself.
bool ImportReport::ok() const {
    return std::all_of(areas.begin(), areas.end(), [](const AreaResult& a) { return a.imported; });
}

std::size_t RecordSizeOf(ImportArea area) {
    switch (area) {
    case ImportArea::Contacts: return ContactRecord::kSize;
    case ImportArea::Deskslips: return DeskslipRecord::kSize;
    case ImportArea::DailyNotes: return NoteRecord::kSize;
    case ImportArea::ToDoLists: return TaskRecord::kSize;
    case ImportArea::Schedule: return ScheduleItem::kSize;
    }
    // Not zero, because readSource and build divide by the record size.
    return 1;
}

const char* AreaName(ImportArea area) {
    switch (area) {
    case ImportArea::Contacts: return "Contacts";
    case ImportArea::Deskslips: return "Deskslips";
    case ImportArea::DailyNotes: return "Daily notes";
    case ImportArea::ToDoLists: return "To-Do lists";
    case ImportArea::Schedule: return "Schedule items";
    }
    return "";
}

ImportReport RunImport(const fs::path& programFolder, const ImportChoice& choice,
                       const ImportProgress& progress) {
    std::vector<ImportArea> order;
    if (choice.contacts) order.push_back(ImportArea::Contacts);
    if (choice.deskslips) order.push_back(ImportArea::Deskslips);
    if (choice.schedule) {
        order.push_back(ImportArea::DailyNotes);
        order.push_back(ImportArea::ToDoLists);
        order.push_back(ImportArea::Schedule);
    }
    ImportReport report;
    AreaImport imp(programFolder / "data", choice.source, choice.mode, progress);
    for (ImportArea a : order) {
        imp.current_ = a;
        report.areas.push_back(imp.run(a));
    }
    return report;
}

} // namespace kd
