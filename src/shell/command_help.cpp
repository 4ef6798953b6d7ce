/*
 * Answers the two information requests of a command line as text on the given stream and hands
 * back the exit code to end with. Arguments are scanned from left to right and the first match
 * decides, so later ones are not looked at. No other option is checked here.
 */
#include "command_help.h"

#include <string_view>

namespace kd {

namespace {

constexpr const char* kUsage =
    "Usage: kestrelday [--autostart]\n"
    "       kestrelday FILE.ics | FILE.vcf\n"
    "       kestrelday --export-calendar FILE.ics [--from MM-DD-YYYY] [--to MM-DD-YYYY]\n"
    "       kestrelday --export-contacts FILE.vcf [--book NAME]\n"
    "       kestrelday --import-calendar FILE.ics\n"
    "       kestrelday --import-contacts FILE.vcf [--book NAME]\n"
    "       kestrelday --sync-setup URL USER [--password-stdin]\n"
    "       kestrelday --sync [--password-stdin]\n"
    "\n"
    "Without options, starts the organiser (one copy per program folder).\n"
    "A calendar or address book named alone opens the import window.\n"
    "\n"
    "  --autostart         started at login: no splash picture\n"
    "  --export-calendar   writes the schedule, To-Do lists and notes as iCalendar\n"
    "  --export-contacts   writes the contacts (of one address book) as vCard 3.0\n"
    "  --import-calendar   adds what an iCalendar file holds\n"
    "  --import-contacts   adds what a vCard file holds (into the named book)\n"
    "  --sync-setup        keeps the CalDAV/CardDAV server and user for --sync\n"
    "  --sync              syncs once with the server\n"
    "  -h, --help          shows this help\n"
    "  --version           shows the version\n"
    "\n"
    "Exit codes of the exports and imports: 0 done; 1 a file could not be read or\n"
    "written (every file was left as it was); 2 the file or the command line was\n"
    "refused (nothing was written).\n";

} // namespace

// An empty result means the start goes on; a held 0 means the answer is already written. Callers
// must test whether a value is present, not whether it is nonzero.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        // As a string_view, so that == compares characters and not pointers.
        const std::string_view a = argv[i];
        // Matches at any position: "--sync --help" prints the help, and "--version --help" only
        // the version.
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--version") {
            out << "kestrelday " << KD_VERSION << "\n";
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace kd
