/*
 * Packs Deskslips into fixed-size records and reads, appends, overwrites, deletes and imports them
 * by number. Single-record work goes through RecordFile, while delete and import build the new
 * file in memory and replace the old one in one go. Every function takes the program folder and
 * derives the paths from it, so no state is kept between calls.
 */
#include "deskslip_store.h"

#include "fields.h"
#include "record_file.h"

namespace kd {

namespace {
constexpr std::size_t kRec = DeskslipRecord::kSize;

// The whole file from one checked read, cut to whole records.
Status readRecords(const fs::path& path, std::string& bytes) {
    if (Status s = storage().readAll(path, bytes); !s) return s;
    // A file of 2500 bytes has a tail of 440, so 2060 bytes, two records, remain.
    bytes.resize(bytes.size() - bytes.size() % kRec);
    return Status::Ok();
}
} // namespace

// Six numbers fill bytes 0 to 11, the reserved field 12 to 19, the date 20 to 29 and the text 30
// to 1029. Text longer than its field is cut.
std::string DeskslipRecord::encode() const {
    std::string r(kSize, '\0');
    putLe16(r, 0, colour);
    putLe16(r, 2, top);
    putLe16(r, 4, left);
    putLe16(r, 6, width);
    putLe16(r, 8, height);
    putLe16(r, 10, textSize);
    std::string res = reserved.substr(0, kReservedSize);
    // Brought to exactly eight bytes, since a replacement of another length would shift the date
    // and text.
    res.resize(kReservedSize, '\0');
    r.replace(12, kReservedSize, res);
    putField(r, 20, kDateWidth, lastAccessed);
    putField(r, 30, kTextWidth, trim(text));
    return r;
}

// Trimming drops blanks and zero bytes, while encode() pads with spaces. Decoding and encoding
// again can therefore change the padding, so use the raw bytes to tell whether a record changed.
DeskslipRecord DeskslipRecord::decode(std::string_view b) {
    DeskslipRecord d;
    d.colour = getLe16(b, 0);
    d.top = getLe16(b, 2);
    d.left = getLe16(b, 4);
    d.width = getLe16(b, 6);
    d.height = getLe16(b, 8);
    d.textSize = getLe16(b, 10);
    // Not trimmed, so that a read followed by a write keeps these bytes.
    d.reserved = getField(b, 12, kReservedSize);
    d.lastAccessed = trim(getField(b, 20, kDateWidth));
    d.text = trim(getField(b, 30, kTextWidth));
    return d;
}

bool IsNoteColour(int code) {
    return code >= 1 && code <= 5;
}

fs::path DeskslipFilePath(const fs::path& programFolder) {
    return programFolder / "data" / "vqnotes.vqd";
}

fs::path DeskslipScratchPath(const fs::path& programFolder) {
    return programFolder / "data" / "nTemp";
}

namespace {
RecordFile deskslipFile(const fs::path& programFolder) {
    return RecordFile(DeskslipFilePath(programFolder), kRec);
}
} // namespace

int CountDeskslips(const fs::path& programFolder) {
    return deskslipFile(programFolder).count();
}

Status ReadAllDeskslips(const fs::path& programFolder, std::vector<DeskslipRecord>& out) {
    out.clear();
    std::string bytes;
    if (Status s = readRecords(DeskslipFilePath(programFolder), bytes); !s) return s;
    out.reserve(bytes.size() / kRec);
    // The length is a multiple of the record size here, so each slice is a full record.
    for (std::size_t off = 0; off < bytes.size(); off += kRec)
        out.push_back(DeskslipRecord::decode(std::string_view(bytes).substr(off, kRec)));
    return Status::Ok();
}

Status ReadDeskslip(const fs::path& programFolder, int n, DeskslipRecord& out, std::string* raw) {
    if (n < 1) return Status::Fail("no Deskslip " + std::to_string(n));
    std::string bytes;
    // The upper limit is left to readExisting(). On failure neither out nor raw has been touched.
    if (Status s = deskslipFile(programFolder).readExisting(n, bytes); !s) return s;
    out = DeskslipRecord::decode(bytes);
    if (raw) *raw = std::move(bytes);
    return Status::Ok();
}

Status AppendDeskslip(const fs::path& programFolder, const DeskslipRecord& rec, int* n) {
    // A copy is changed, so a record taken from an existing note does not bring that note's
    // reserved bytes along, and the caller's stays as it was.
    DeskslipRecord r = rec;
    r.reserved.assign(DeskslipRecord::kReservedSize, '\0');
    int written = 0;
    const Status s = deskslipFile(programFolder).append(r.encode(), written);
    if (n) *n = written;
    return s;
}

// Unlike an append, this stores the reserved bytes of rec, so rec should start from ReadDeskslip()
// if they are to survive.
Status WriteDeskslip(const fs::path& programFolder, int n, const DeskslipRecord& rec) {
    const RecordFile file = deskslipFile(programFolder);
    if (n < 1 || n > file.count()) return Status::Fail("no Deskslip " + std::to_string(n));
    return file.overwrite(n, rec.encode());
}

Status DeleteDeskslip(const fs::path& programFolder, int n) {
    const fs::path path = DeskslipFilePath(programFolder);
    const fs::path scratch = DeskslipScratchPath(programFolder);
    (void)storage().remove(scratch); // left from an interrupted delete; replace() overwrites it
    // The whole file, a partial tail included: what is not a record is not
    // ours to drop.
    std::string bytes;
    Status s = storage().readAll(path, bytes);
    // Tested only after a good read, so a read error is returned as it is and not replaced by a
    // wrong-number message.
    if (s && (n < 1 || static_cast<std::size_t>(n) > bytes.size() / kRec))
        s = Status::Fail("no Deskslip " + std::to_string(n));
    if (s) {
        // Record 2 is bytes 1030 to 2059; what follows moves down, with any partial tail still
        // last.
        bytes.erase(static_cast<std::size_t>(n - 1) * kRec, kRec);
        s = deskslipFile(programFolder).replaceAll(bytes, scratch);
    }
    (void)storage().remove(scratch); // gone after a rename; never left after a failure
    return s;
}

Status AppendDeskslipFile(const fs::path& programFolder, const fs::path& source, int* added) {
    if (!storage().size(source)) return Status::Fail("no Deskslip file " + source.string());
    std::string extra;
    if (Status s = readRecords(source, extra); !s) return s;
    const fs::path path = DeskslipFilePath(programFolder);
    std::string bytes;
    // Both files are cut to whole records, so the imported ones start on a record boundary.
    // Nothing has been written yet if either read fails.
    if (Status s = readRecords(path, bytes); !s) return s;
    bytes += extra;
    Status s = deskslipFile(programFolder).replaceAll(bytes, DeskslipScratchPath(programFolder));
    // Counts the imported records alone, and is set only once the replacement succeeded.
    if (s && added) *added = static_cast<int>(extra.size() / kRec);
    return s;
}

} // namespace kd
