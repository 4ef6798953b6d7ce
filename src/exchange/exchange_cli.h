#pragma once

#include "exchange/calendar_exchange.h"
#include "exchange/exchange_args.h"
#include "exchange/import_report.h"
#include "store/dates.h"
#include "store/status.h"
#include "store/storage.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The exchange as the command line and the import window drive it.
namespace kd::exchange {

// An import read and checked in full, not yet written.
struct PreparedImport {
    FileKind kind = FileKind::Unknown;
    fs::path file;
    ImportPlan plan;
    // The failure was ours (the file or the program folder could not be
    // read), not the file's.
    bool unreadable = false;
    const ImportReport& report() const { return plan.report; }
};

// Reads file (a calendar or an address book by kind) and plans its records
// into the program folder's files. book (UTF-8) puts every contact there.
// False with a message on a file that cannot be read (out.unreadable) or is
// not valid.
bool PrepareImport(const fs::path& programFolder, const fs::path& file, FileKind kind,
                   const std::string& book, const std::string& localZone, PreparedImport& out,
                   std::string& error);
// Writes what was prepared; nothing is left half-written.
Status CommitImport(const fs::path& programFolder, PreparedImport& prepared);

// The exit codes of the command line.
inline constexpr int kExitOk = 0, kExitFailed = 1, kExitBadInput = 2;

// Runs --export-calendar, --export-contacts, --import-calendar or
// --import-contacts with their options; nothing when args hold none of them.
// now is the local time (for DTSTAMP).
std::optional<int> RunCommandLine(const std::vector<std::string>& args,
                                  const fs::path& programFolder, const std::string& localZone,
                                  const DateTime& now, std::ostream& out, std::ostream& err);

} // namespace kd::exchange
