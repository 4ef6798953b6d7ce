/*
 * Loads and saves the schedule window's two config files and resolves stationery names to files.
 * The numbered settings go through SlotFile, while the look record is decoded from bytes, changed
 * in part and encoded back as record 1. Nothing is cached here, so each read goes to storage
 * again. A preference save expects settings that were read earlier, because all 30 slots are
 * written back, including those it does not set itself.
 */
#include "store/schedule_settings.h"

#include "store/ansi.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/slot_file.h"

#include <algorithm>
#include <cmath>

namespace kd {

// Slots count from 1 and the array from 0, so slot 30 is values[29]. A number outside 1..30 reads
// as 0, the same as a slot never set.
std::int16_t ScheduleSettings::slot(int n) const {
    return n >= 1 && n <= kSlotCount ? values[static_cast<std::size_t>(n - 1)] : 0;
}

void ScheduleSettings::setSlot(int n, std::int16_t v) {
    if (n >= 1 && n <= kSlotCount) values[static_cast<std::size_t>(n - 1)] = v;
}

// Zero is tested before the clamp, which would otherwise turn an unset slot into 4 instead of 9. A
// stored 2 gives 4 and 60 gives 48.
int ScheduleSettings::textSize() const {
    const int v = slot(TextSize);
    return v == 0 ? 9 : std::clamp(v, 4, 48);
}

int ScheduleSettings::widthDivisor() const {
    const int d = slot(WidthDivisor);
    // Any other value would divide by zero or give a panel wider than the window.
    return d >= 2 && d <= 5 ? d : 3;
}

fs::path ScheduleSettingsPath(const fs::path& programFolder) {
    return programFolder / "config" / "schcfg.vqc";
}

ScheduleSettings ReadScheduleSettings(const fs::path& programFolder) {
    ScheduleSettings s;
    const auto v =
        SlotFile(ScheduleSettingsPath(programFolder)).read(1, ScheduleSettings::kSlotCount);
    // The copy fits because read() returns exactly the count asked for, with zeros where the file
    // gave nothing.
    std::copy(v.begin(), v.end(), s.values.begin());
    return s;
}

std::int16_t ReadScheduleSlot(const fs::path& programFolder, int n) {
    return SlotFile(ScheduleSettingsPath(programFolder)).read(n);
}

Status WriteScheduleSettings(const fs::path& programFolder, const ScheduleSettings& s) {
    return SlotFile(ScheduleSettingsPath(programFolder))
        .write(1, std::vector<std::int16_t>(s.values.begin(), s.values.end()));
}

Status WriteStationerySwitch(const fs::path& programFolder, bool useStationery) {
    return SlotFile(ScheduleSettingsPath(programFolder))
        .write(ScheduleSettings::Stationery, static_cast<std::int16_t>(useStationery ? 1 : 0));
}

// Expects a full 174-byte record: six 16-bit colour values in bytes 0..11, two 30-byte names, then
// 102 reserved bytes. The callers here pad short data with zeros first.
ScheduleLookRecord ScheduleLookRecord::decode(std::string_view rec) {
    ScheduleLookRecord r;
    r.text = {getLe16(rec, 0), getLe16(rec, 2), getLe16(rec, 4)};
    r.background = {getLe16(rec, 6), getLe16(rec, 8), getLe16(rec, 10)};
    r.FontName = getField(rec, kFontAt, kFontWidth);
    r.StationeryName = getField(rec, kStationeryAt, kStationeryWidth);
    r.reserved = getField(rec, kReservedAt, kSize - kReservedAt);
    return r;
}

std::string ScheduleLookRecord::encode() const {
    std::string rec(kSize, '\0');
    putLe16(rec, 0, text.red);
    putLe16(rec, 2, text.green);
    putLe16(rec, 4, text.blue);
    putLe16(rec, 6, background.red);
    putLe16(rec, 8, background.green);
    putLe16(rec, 10, background.blue);
    putField(rec, kFontAt, kFontWidth, FontName);
    putField(rec, kStationeryAt, kStationeryWidth, StationeryName);
    // Cutting or zero-filling the tail to exactly 102 bytes keeps the replace below from changing
    // the record's length, whatever size reserved has.
    std::string tail = reserved.substr(0, kSize - kReservedAt);
    tail.resize(kSize - kReservedAt, '\0');
    rec.replace(kReservedAt, tail.size(), tail);
    return rec;
}

std::string ScheduleLookRecord::fontName() const {
    return trim(FontName);
}
std::string ScheduleLookRecord::stationeryName() const {
    return trim(StationeryName);
}

fs::path ScheduleLookPath(const fs::path& programFolder) {
    return programFolder / "config" / "schcfg2.vqc";
}

bool HoldsOneLookRecord(std::uint64_t len) {
    // len / 174 rounded to the nearest whole, a half going to the even one:
    // 88..260 bytes are one record, 87 (0.5) none and 261 (1.5) two.
    const std::uint64_t whole = len / ScheduleLookRecord::kSize;
    // Doubling the remainder tests for a half without fractions. For 261 bytes, whole is 1 and the
    // remainder 87, so rest2 is 174, a tie; 1 is odd, n becomes 2 and the answer is false.
    const std::uint64_t rest2 = 2 * (len % ScheduleLookRecord::kSize);
    std::uint64_t n = whole;
    if (rest2 > ScheduleLookRecord::kSize || (rest2 == ScheduleLookRecord::kSize && whole % 2 == 1))
        ++n;
    return n == 1;
}

namespace {
// Record 1 with whatever bytes the file has of it; the rest reads as zeros.
// A failed read is reported: writing the zeros back would lose the record.
Status readFirstRecord(const fs::path& path, std::string& bytes) {
    // A missing file is no failure: it gives no bytes, so the caller gets a record of 174 zeros.
    Status s = storage().readAt(path, 0, ScheduleLookRecord::kSize, bytes);
    bytes.resize(ScheduleLookRecord::kSize, '\0');
    return s;
}

// The record when the file holds exactly one; a read error is an error.
Status readLook(const fs::path& programFolder, std::optional<ScheduleLookRecord>& out) {
    out.reset();
    const fs::path path = ScheduleLookPath(programFolder);
    const auto len = storage().size(path);
    // Ok with out left empty tells the caller there is no single record to use, which is different
    // from a failed read below.
    if (!len || !HoldsOneLookRecord(*len)) return Status::Ok();
    std::string bytes;
    if (Status s = readFirstRecord(path, bytes); !s) return s;
    out = ScheduleLookRecord::decode(bytes);
    return Status::Ok();
}
} // namespace

// The status can be dropped because readLook() clears its result first and fills it only after a
// successful read, so a failure also comes back as nothing.
std::optional<ScheduleLookRecord> ReadScheduleLook(const fs::path& programFolder) {
    std::optional<ScheduleLookRecord> r;
    (void)readLook(programFolder, r);
    return r;
}

ScheduleLookRecord ReadScheduleLookOrEmpty(const fs::path& programFolder) {
    if (auto r = ReadScheduleLook(programFolder)) return *r;
    // Zero bytes are decoded because a default-constructed record would carry 100 spaces in
    // reserved.
    return ScheduleLookRecord::decode(std::string(ScheduleLookRecord::kSize, '\0'));
}

Status WriteLookFromDialog(const fs::path& programFolder, Rgb text, Rgb background,
                           std::string_view stationeryName) {
    const fs::path path = ScheduleLookPath(programFolder);
    std::string bytes;
    // Returning here keeps a failed read from replacing the font name and reserved bytes, which
    // this function takes from the file, with zeros.
    if (Status s = readFirstRecord(path, bytes); !s) return s;
    ScheduleLookRecord r = ScheduleLookRecord::decode(bytes);
    r.text = text;
    r.background = background;
    r.StationeryName = std::string(stationeryName);
    return RecordFile(path, ScheduleLookRecord::kSize).overwrite(1, r.encode());
}

Status WriteLookFont(const fs::path& programFolder, std::string_view fontName,
                     const ScheduleLookRecord& windowCopy) {
    std::optional<ScheduleLookRecord> stored;
    if (Status s = readLook(programFolder, stored); !s) return s;
    // The stored record wins over windowCopy, so colours or a stationery name saved by the dialog
    // after that copy was taken are kept.
    ScheduleLookRecord r = stored.value_or(windowCopy);
    r.FontName = trim(fontName);
    return RecordFile(ScheduleLookPath(programFolder), ScheduleLookRecord::kSize)
        .overwrite(1, r.encode());
}

namespace {
// Readers such as bold() test for exactly 1, so true has to be stored as 1 and not as some other
// nonzero value.
std::int16_t flag(bool b) {
    return b ? 1 : 0;
}
} // namespace

void StorePreferences(ScheduleSettings& s, const SchedulePreferences& p) {
    s.setSlot(ScheduleSettings::Height, ToSlot(p.height));
    s.setSlot(ScheduleSettings::Width, ToSlot(p.width));
    s.setSlot(ScheduleSettings::Top, ToSlot(p.top));
    s.setSlot(ScheduleSettings::Left, ToSlot(p.left));
    s.setSlot(ScheduleSettings::ShowCategories, flag(p.showCategories));
    s.setSlot(ScheduleSettings::ShowAlarms, flag(p.showAlarms));
    s.setSlot(ScheduleSettings::ShowExactTimes, flag(p.showExactTimes));
    s.setSlot(ScheduleSettings::Bold, flag(p.bold));
    s.setSlot(ScheduleSettings::ToDoShown, flag(p.toDoShown));
    s.setSlot(ScheduleSettings::NotesShown, flag(p.notesShown));
    s.setSlot(ScheduleSettings::Stationery, flag(p.listHasPicture));
}

PreferenceSaveResult SaveSchedulePreferences(const fs::path& programFolder, ScheduleSettings& s,
                                             const SchedulePreferences& p,
                                             std::string_view fontName,
                                             const ScheduleLookRecord& windowCopy) {
    // The caller's settings are updated before either write, and keep the new values even if
    // saving fails.
    StorePreferences(s, p);
    PreferenceSaveResult r;
    r.settings = WriteScheduleSettings(programFolder, s);
    r.look = WriteLookFont(programFolder, fontName, windowCopy);
    return r;
}

std::optional<std::string> PlainStationeryName(std::string_view name) {
    std::string n = trim(name);
    if (n.empty() || n == "." || n == "..") return std::nullopt;
    // The bytes are taken as unsigned so that accented Windows-1252 letters pass: 0xE9 is 233
    // here, but as a signed char it would be negative and refused as below 0x20.
    for (unsigned char c : n)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return std::nullopt;
    return n;
}

fs::path StationeryFolder(const fs::path& programFolder) {
    return programFolder / "stationery";
}

std::optional<fs::path> StationeryPath(const fs::path& programFolder, std::string_view name) {
    auto plain = PlainStationeryName(name);
    if (!plain) return std::nullopt;
    // The name is record text (Windows-1252); the file system's names are UTF-8.
    const std::string utf8 = ansi::toUtf8(*plain);
    const fs::path file(std::u8string(utf8.begin(), utf8.end()));
    // Joining with an absolute path would discard the folder; the refusal of separators and colons
    // above keeps file a single name beneath it.
    return StationeryFolder(programFolder) / file;
}

std::vector<std::string> ListStationery(const fs::path& programFolder) {
    std::vector<std::string> out;
    // Names are converted to Windows-1252, the form the look record stores and StationeryPath()
    // takes. A folder that cannot be listed gives an empty list.
    for (const DirEntry& e : storage().list(StationeryFolder(programFolder)))
        if (e.isFile && !e.hidden) out.push_back(ansi::fromUtf8(e.name));
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        const std::string la = ansi::lower(a), lb = ansi::lower(b);
        // Unsigned comparison puts 0xE9 after 'z' (0x7A); as a signed char it would sort before
        // every ASCII letter.
        auto byByte = [](unsigned char x, unsigned char y) { return x < y; };
        if (la != lb)
            return std::lexicographical_compare(la.begin(), la.end(), lb.begin(), lb.end(), byByte);
        // Names that differ only in case are ordered by their original bytes, so "A.bmp" comes
        // before "a.bmp" on each run, whatever order the folder was listed in.
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byByte);
    });
    return out;
}

} // namespace kd
