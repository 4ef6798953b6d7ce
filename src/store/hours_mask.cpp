/*
 * Loads and stores one 25-character field at the front of a fixed-length record. Reading goes
 * through RecordFile, which gives zeros for a failed read; writing fetches the whole record first,
 * changes the field and puts the record back, so that a failed read stops the write.
 */
#include "store/hours_mask.h"

#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_item.h"

namespace kd {

fs::path HoursFilePath(const fs::path& programFolder) {
    return programFolder / "config" / "glob.vqc";
}

std::string ReadHoursMask(const fs::path& programFolder) {
    const std::string rec =
        RecordFile(HoursFilePath(programFolder), ScheduleItem::kSize).read(kHoursRecord);
    return trimRight(getField(rec, ScheduleItem::kDateTagAt, ScheduleItem::kDateTagWidth));
}

Status WriteHoursMask(const fs::path& programFolder, std::string_view mask) {
    const RecordFile file(HoursFilePath(programFolder), ScheduleItem::kSize);
    // Read through storage() to see a read error: writing over record 4 after
    // a failed read would lose its other 367 bytes.
    std::string rec;
    // Records count from 1, so record 4 starts at byte 3 * 392 = 1176.
    const std::uint64_t at = static_cast<std::uint64_t>(kHoursRecord - 1) * ScheduleItem::kSize;
    if (Status s = storage().readAt(file.path(), at, ScheduleItem::kSize, rec); !s) return s;
    // A record held only in part is replaced by zeros, not patched.
    if (rec.size() < ScheduleItem::kSize) rec.assign(ScheduleItem::kSize, '\0');
    putField(rec, ScheduleItem::kDateTagAt, ScheduleItem::kDateTagWidth, mask);
    return file.overwrite(kHoursRecord, rec);
}

bool DefaultHourTicked(int k) {
    return k == 1 || (k >= 10 && k <= 18);
}

} // namespace kd
