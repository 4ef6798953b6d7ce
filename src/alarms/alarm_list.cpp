#include "alarm_list.h"

#include "store/dates.h"
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/text.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>

namespace kd {

namespace {

using IS = ScheduleItem;
constexpr std::size_t kTextRoom = IS::kDescriptionWidth - 6 - 5;
constexpr const char* kNoAlarm = "00:00:00 AM";

std::string_view entryText(std::string_view description, bool recurring) {
    std::string_view text = recurring ? trimRightView(description) : trimView(description);
    // Only a rescheduled text can be longer than the editor allows; cutting it
    // here keeps the record number, which the reminder needs to find its item.
    return text.substr(0, kTextRoom);
}

// Appends the 225-character Description of an entry: text, six spaces, number.
void appendEntryDescription(std::string& out, std::string_view description, int recordNumber,
                            bool recurring) {
    const std::size_t at = out.size();
    out += entryText(description, recurring);
    out += "      ";
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, recordNumber).ptr;
    out.append(digits, end);
    out.resize(at + IS::kDescriptionWidth, ' ');
}

// A stored tag field names key: key, then nothing but blanks.
bool tagIs(std::string_view tag, std::string_view key) {
    return tag.size() >= key.size() && tag.substr(0, key.size()) == key &&
           trimRightView(tag.substr(key.size())).empty();
}

// Calls f(record, number, recurring) for each record of the date's list, in
// list order, until f returns false. Tags are compared on the stored bytes.
// Returns whether every call returned true.
template <class F>
bool forEachEntry(std::string_view key, std::string_view day, std::string_view month,
                  std::string_view recurring, F&& f) {
    constexpr std::size_t R = IS::kSize;
    int n = 0;
    for (std::size_t off = 0; off + R <= month.size(); off += R) {
        ++n;
        const std::string_view rec = month.substr(off, R);
        if (tagIs(rec.substr(IS::kDateTagAt, IS::kDateTagWidth), key) && !f(rec, n, false))
            return false;
    }
    n = 0;
    for (std::size_t off = 0; off + R <= recurring.size(); off += R) {
        ++n;
        const std::string_view rec = recurring.substr(off, R);
        const std::string_view tag = rec.substr(IS::kDateTagAt, IS::kDateTagWidth);
        if ((tag.substr(5, 3) == day || trimView(tag) == "EVERYDAY") && !f(rec, n, true))
            return false;
    }
    return true;
}

// Whether an entry's description is the one appendEntryDescription makes of
// the item's.
bool descriptionIs(std::string_view entry, std::string_view description, int recordNumber,
                   bool recurring) {
    static const std::string kBlanks(IS::kDescriptionWidth, ' ');
    const std::string_view text = entryText(description, recurring);
    char digits[16];
    const std::size_t d = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, recordNumber).ptr - digits);
    const std::size_t len = text.size();
    if (entry.size() != IS::kDescriptionWidth || len + 6 + d > entry.size()) return false;
    const char* e = entry.data();
    return std::memcmp(e, text.data(), len) == 0 && std::memcmp(e + len, kBlanks.data(), 6) == 0 &&
           std::memcmp(e + len + 6, digits, d) == 0 &&
           std::memcmp(e + len + 6 + d, kBlanks.data(), entry.size() - len - 6 - d) == 0;
}

// Whether the list these files give is exactly `list`, found without building
// it: every field of an entry but the description is the record's own.
bool listIs(std::string_view list, std::string_view key, std::string_view day,
            std::string_view month, std::string_view recurring) {
    constexpr std::size_t R = IS::kSize;
    std::size_t at = 0;
    const bool same =
        forEachEntry(key, day, month, recurring, [&](std::string_view rec, int n, bool recurring) {
            if (at + R > list.size()) return false;
            const std::string_view entry = list.substr(at, R);
            at += R;
            if (entry.substr(0, IS::kDescriptionAt) != rec.substr(0, IS::kDescriptionAt) ||
                entry.substr(IS::kSoundFileAt) != rec.substr(IS::kSoundFileAt))
                return false;
            return descriptionIs(entry.substr(IS::kDescriptionAt, IS::kDescriptionWidth),
                                 rec.substr(IS::kDescriptionAt, IS::kDescriptionWidth), n,
                                 recurring);
        });
    return same && at == list.size();
}

// A schedule file whole, cut to whole records. Reading a file that does not
// exist creates it empty, as the random-access open of the record files did.
const std::string& readScheduleFile(const fs::path& path, std::string& bytes) {
    ReadScheduleBytes(path, bytes);
    if (bytes.empty()) OpenForAccess(path);
    return bytes;
}

// Looks at a schedule file just before its bytes are read (bytes a caller
// read are of no known identity). Returns whether it has kept the identity
// seen at an earlier build for kAlarmListSettle: every write that could share
// that identity came before this read.
bool seeBeforeRead(SeenScheduleFile& seen, const fs::path& path, bool handedOver,
                   std::chrono::steady_clock::time_point now) {
    const std::optional<FileIdentity> id = handedOver ? std::nullopt : storage().identity(path);
    if (id && seen.path == path && seen.identity == id) return now - seen.since >= kAlarmListSettle;
    seen = {path, id, now, false};
    return false;
}

// After the read: settled when it had kept its identity long enough and the
// read gave the whole file.
void settleAfterRead(SeenScheduleFile& seen, bool keptLongEnough, std::string_view bytes) {
    seen.settled = keptLongEnough && seen.identity && seen.identity->size == bytes.size();
}

// A settled file that still has the identity it had when the list was built from it.
bool stillSettled(const SeenScheduleFile& seen, const fs::path& path) {
    return seen.settled && seen.path == path && storage().identity(path) == seen.identity;
}

void fillSlots(AppState& state, std::string_view list) {
    const std::size_t records = list.size() / IS::kSize;
    const std::size_t slots =
        std::max(records, static_cast<std::size_t>(AppState::kAlarmSlotsAtLeast));
    state.AlarmSlotCount = static_cast<int>(slots);
    state.AlarmSlots.resize(slots);
    for (std::string& slot : state.AlarmSlots)
        slot = kNoAlarm;
    for (std::size_t i = 0; i < records; ++i) {
        const std::string_view rec = list.substr(i * IS::kSize, IS::kSize);
        if (trimRightView(rec.substr(IS::kAlarmModeAt, IS::kAlarmModeWidth)) != "NONE")
            state.AlarmSlots[i] = std::string(rec.substr(IS::kTimeAt, IS::kTimeWidth));
    }
}

} // namespace

std::string AlarmListText(const ScheduleItem& item, bool recurring) {
    return std::string(entryText(item.Description, recurring));
}

std::filesystem::path AlarmListFile(const AppState& state) {
    if (!state.AlarmListPath.empty()) return state.AlarmListPath;
    return state.ProgramFolder / "data" / "today.vqd";
}

std::string AlarmListBytes(std::string_view dateKey, int weekday, std::string_view monthBytes,
                           std::string_view recurringBytes) {
    const std::string day = WeekdayTag(weekday).substr(5, 3);
    std::size_t entries = 0;
    forEachEntry(dateKey, day, monthBytes, recurringBytes, [&](std::string_view, int, bool) {
        ++entries;
        return true;
    });
    std::string out;
    out.reserve(entries * IS::kSize);
    forEachEntry(dateKey, day, monthBytes, recurringBytes,
                 [&](std::string_view rec, int n, bool recurring) {
                     // Every field as stored but the description.
                     out += rec.substr(0, IS::kDescriptionAt);
                     appendEntryDescription(
                         out, rec.substr(IS::kDescriptionAt, IS::kDescriptionWidth), n, recurring);
                     out += rec.substr(IS::kSoundFileAt);
                     return true;
                 });
    return out;
}

void BuildAlarmList(AppState& state, const ReadScheduleFiles& read) {
    const Date today = clock().today();
    const std::string key = DateKey(today);
    const fs::path listPath = AlarmListFile(state);
    const fs::path monthPath = MonthFilePath(state.ProgramFolder, key);
    const fs::path recurringPath = RecurringFilePath(state.ProgramFolder);

    // Nothing to rebuild: the same day, no schedule write by this run, and
    // both schedule files and the list file as the last build left them. A
    // write by another program gives a file another identity (its change time
    // at least), and a write sharing the identity of a file settled from was
    // read before the list was built from it. A run's first build reads.
    const bool unchanged = state.AlarmListBuilds > 0 && state.AlarmListDate == key &&
                           state.AlarmListChanges == ScheduleChanges() && state.AlarmListKnown &&
                           state.AlarmListKnownPath == listPath &&
                           stillSettled(state.AlarmListMonthSeen, monthPath) &&
                           stillSettled(state.AlarmListRecurringSeen, recurringPath) &&
                           storage().identity(listPath) == state.AlarmListFileSeen;
    state.CurrentMonthFile = monthPath;
    state.AlarmListDate = key;
    state.AlarmListChanges = ScheduleChanges();
    ++state.AlarmListBuilds;
    if (unchanged) {
        fillSlots(state, state.AlarmListBytes);
        return;
    }

    const auto now = std::chrono::steady_clock::now();
    std::string ownMonth, ownRecurring;
    const bool handedMonth = read.month && read.monthFile == monthPath;
    const bool monthKept = seeBeforeRead(state.AlarmListMonthSeen, monthPath, handedMonth, now);
    const std::string& month = handedMonth ? *read.month : readScheduleFile(monthPath, ownMonth);
    settleAfterRead(state.AlarmListMonthSeen, monthKept, month);
    const bool recurringKept =
        seeBeforeRead(state.AlarmListRecurringSeen, recurringPath, read.recurring != nullptr, now);
    const std::string& recurring =
        read.recurring ? *read.recurring : readScheduleFile(recurringPath, ownRecurring);
    settleAfterRead(state.AlarmListRecurringSeen, recurringKept, recurring);
    const std::string day = WeekdayTag(weekdayNumber(today)).substr(5, 3);

    // An unchanged list is left alone, so its modification time stays.
    // Nothing but the build writes the list, so the bytes it last wrote or
    // found there are still there while the file keeps its identity and
    // length; a run that has not seen them yet, or a list file changed since,
    // is read.
    const std::optional<FileIdentity> listBefore = storage().identity(listPath);
    const std::optional<std::uint64_t> size = storage().size(listPath);
    if (!state.AlarmListKnown || state.AlarmListKnownPath != listPath ||
        listBefore != state.AlarmListFileSeen) {
        state.AlarmListBytes.clear();
        // A list that cannot be read is built again below.
        if (size && *size > 0 && !storage().readAll(listPath, state.AlarmListBytes))
            state.AlarmListBytes.clear();
    }
    // No entries means no file, not an empty one.
    const bool sameLength =
        size ? *size > 0 && *size == state.AlarmListBytes.size() : state.AlarmListBytes.empty();
    if (sameLength && listIs(state.AlarmListBytes, key, day, month, recurring)) {
        fillSlots(state, state.AlarmListBytes);
        state.AlarmListKnownPath = listPath;
        state.AlarmListKnown = true;
        state.AlarmListFileSeen = listBefore;
        return;
    }

    std::string bytes = AlarmListBytes(key, weekdayNumber(today), month, recurring);
    state.AlarmListKnown = false;
    state.AlarmListBytes.clear();
    // One replacement instead of delete-then-append: a crash leaves the old
    // list or the new one, never half of one.
    const Status s = bytes.empty()
                         ? storage().remove(listPath)
                         : RecordFile(listPath, IS::kSize)
                               .replaceAll(bytes, fs::path(listPath).replace_extension(".tmp"));
    if (!s) {
        // A list that cannot be removed either is used as it stands.
        (void)storage().remove(listPath);
        bytes = RecordFile(listPath, IS::kSize).readAllBytes();
        fillSlots(state, bytes);
        return;
    }
    fillSlots(state, bytes);
    state.AlarmListBytes = std::move(bytes);
    state.AlarmListKnownPath = listPath;
    state.AlarmListKnown = true;
    state.AlarmListFileSeen = storage().identity(listPath);
}

bool AlarmListStale(const AppState& state) {
    return state.AlarmListBuilds == 0 || state.AlarmListDate != DateKey(clock().today()) ||
           state.AlarmListChanges != ScheduleChanges();
}

void BuildAlarmListIfStale(AppState& state, const ReadScheduleFiles& read) {
    if (AlarmListStale(state))
        BuildAlarmList(state, read);
    else
        state.CurrentMonthFile = MonthFilePath(state.ProgramFolder, state.AlarmListDate);
}

} // namespace kd
