/*
 * Runs exports and imports from the command line and offers the two halves of an import as
 * separate calls. RunCommandLine parses the arguments into Options, then streams an export through
 * writeOutput or calls PrepareImport and, if that succeeds, CommitImport. Preparing gathers the
 * new file contents in the plan's batch, and committing hands that batch to the disk, so a refused
 * input is never committed. The unreadable flag is carried from the reading steps to the end,
 * where it decides the exit code.
 */
#include "exchange/exchange_cli.h"

#include "exchange/contact_exchange.h"
#include "exchange/exchange_text.h"
#include "store/ansi.h"
#include "store/contact_store.h"
#include "store/fields.h"

namespace kd::exchange {

namespace {

// 32 times 2^20, or 33,554,432 bytes; a file of exactly this size is still read. The message
// shifts it back by 20 to print 32.
constexpr std::uint64_t kMaxInput = 32u << 20;

// unreadable is set when the file could not be read, as against missing,
// or read and found to be no file to import.
Status readInput(const fs::path& named, std::string& bytes, bool& unreadable) {
    unreadable = false;
    // The file the user named may be a link (the store opens none): its
    // target is read, and a pipe or a device still is not.
    std::error_code ec;
    fs::path file = fs::canonical(named, ec);
    // canonical fails for a missing file among others; the path as given then goes on, so that the
    // length check words the error.
    if (ec) file = named;
    std::optional<std::uint64_t> len;
    if (Status s = storage().length(file, len); !s)
        return Status::Fail("cannot be read (" + s.error() + ")");
    if (!len) return Status::Fail("cannot be read (no such file)");
    // Checked before reading, so a huge file is never loaded into memory.
    if (*len > kMaxInput)
        return Status::Fail("larger than " + std::to_string(kMaxInput >> 20) + " MB");
    // Set ahead of the read and cleared only after the length agrees, so both returns in between
    // report the file as unreadable.
    unreadable = true;
    if (Status s = storage().readAll(file, bytes); !s) return Status::Fail("cannot be read");
    if (bytes.size() != *len) return Status::Fail("cannot be read whole");
    unreadable = false;
    return Status::Ok();
}

// Next to the target and hidden by its dot: "out/a.vcf" gives "out/.a.vcf.part".
fs::path scratchFor(const fs::path& file) {
    return file.parent_path() / ("." + file.filename().string() + ".part");
}

// An export is as private as the most private file it comes from. produce
// hands the file's bytes to the writer as it makes them.
Status writeOutput(const fs::path& file, const std::vector<fs::path>& sources,
                   const std::function<Status(const Storage::ChunkWriter&)>& produce) {
    // Keeps only the permission bits all sources share, starting from all bits set: 0644 and 0600
    // give 0600. A source without an identity is passed over, and with none at all mode stays
    // empty.
    std::optional<unsigned> mode;
    for (const fs::path& p : sources)
        if (const auto id = storage().identity(p)) mode = mode.value_or(07777) & id->mode;
    return storage().replaceStreamed(file, scratchFor(file), mode, produce);
}

bool prepareContacts(const fs::path& folder, std::string_view bytes, const std::string& book,
                     ImportPlan& plan, std::string& error, bool& ownReadFailed) {
    ContactImport imp;
    std::string bookName;
    // With no book given bookName stays empty, which leaves the choice to each card.
    if (!book.empty())
        bookName = FitField(ToStoreText(book), ContactRecord::kWidth[ContactRecord::BookName]).text;
    if (!ReadVCardFile(bytes, bookName, imp, error)) return false;
    // Points at the batch's own copy of the contact file, so appending to it below is what puts
    // the new contacts into the plan.
    std::string* stored = nullptr;
    if (Status s = plan.batch.load(ContactFilePathIn(folder), ContactRecord::kSize, stored,
                                   ContactStore::kMaxRecords);
        !s) {
        error = s.error();
        // Tells trouble with the program's own files from a bad input file; RunCommandLine turns
        // it into another exit code.
        ownReadFailed = true;
        return false;
    }
    ImportMemory memory;
    if (Status s = memory.load(plan.batch, folder); !s) {
        error = s.error();
        ownReadFailed = true;
        return false;
    }
    // Has to come before the capacity check, so that contacts already stored do not count against
    // the limit a second time.
    DropStoredContacts(*stored, memory, imp);
    if (stored->size() / ContactRecord::kSize + imp.records.size() >
        static_cast<std::size_t>(ContactStore::kMaxRecords)) {
        error = "the contact file cannot hold that many more contacts";
        return false;
    }
    for (const ContactRecord& r : imp.records)
        *stored += r.encode();
    // Copied only now, because dropping the stored contacts changes the counts.
    plan.report = imp.report;
    return true;
}

struct Options {
    std::string op;
    fs::path file;
    std::optional<Date> from, to;
    std::string book;
    // Kept apart from book so that "--book=" with nothing after it is noticed and refused.
    bool bookGiven = false;
};

// false with a message on a malformed command line.
bool parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string a = args[i], value;
        bool hasValue = false;
        // Splits at the first "=", so "--book=A=B" has the value "A=B". An argument that does not
        // start with "--" stays whole.
        if (const std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        if (!IsOption(a)) {
            error = "unknown argument " + args[i];
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // The next argument is taken as the value whatever it looks like, and the loop then
            // steps over it.
            value = args[++i];
        }
        if (IsOperation(a)) {
            if (!o.op.empty()) {
                error = "only one of --export-calendar, --export-contacts, --import-calendar "
                        "and --import-contacts at a time";
                return false;
            }
            o.op = a;
            o.file = value;
        } else if (a == "--book") {
            o.book = value;
            o.bookGiven = true;
        } else {
            // The text must both parse and name a real day. A repeated --from or --to replaces the
            // earlier one.
            const auto d = ParseDateKey(value);
            if (!d || !isValidDate(*d)) {
                error = a + " takes a date as MM-DD-YYYY, not " + value;
                return false;
            }
            (a == "--from" ? o.from : o.to) = d;
        }
    }
    // These checks wait for the end of the loop because options may come before the operation they
    // belong to, as in "--book Work --export-contacts a.vcf".
    if (o.op.empty()) {
        error = "--from, --to and --book go with an export or an import";
        return false;
    }
    if ((o.from || o.to) && o.op != "--export-calendar") {
        error = "--from and --to go with --export-calendar";
        return false;
    }
    if (o.bookGiven && o.op != "--export-contacts" && o.op != "--import-contacts") {
        error = "--book goes with --export-contacts or --import-contacts";
        return false;
    }
    if (o.bookGiven && trim(o.book).empty()) {
        error = "--book needs a name";
        return false;
    }
    return true;
}

} // namespace

bool PrepareImport(const fs::path& folder, const fs::path& file, FileKind kind,
                   const std::string& book, const std::string& zone, PreparedImport& out,
                   std::string& error) {
    out = PreparedImport{};
    out.kind = kind;
    out.file = file;
    std::string bytes;
    if (Status s = readInput(file, bytes, out.unreadable); !s) {
        error = s.error();
        return false;
    }
    const bool ok = kind == FileKind::Calendar
                        ? PrepareCalendarImport(folder, bytes, zone, out.plan, error)
                        : prepareContacts(folder, bytes, book, out.plan, error, out.unreadable);
    // Drops a half-made plan, so that nothing of it can be committed; kind, file and unreadable
    // stay for the caller's message.
    if (!ok) out.plan = ImportPlan{};
    return ok;
}

Status CommitImport(const fs::path& folder, PreparedImport& p) {
    // An import that changes nothing returns before any folder is made.
    if (p.plan.batch.changedFiles() == 0) return Status::Ok();
    for (const char* sub : {"data", "config"})
        if (Status s = storage().makeDirs(folder / sub); !s) return s;
    return p.plan.batch.commit(folder / (p.kind == FileKind::Contacts ? "tempxxxx" : "tempxxx1"));
}

std::optional<int> RunCommandLine(const std::vector<std::string>& args, const fs::path& folder,
                                  const std::string& zone, const DateTime& now, std::ostream& out,
                                  std::ostream& err) {
    // No value means that the command line asks for no exchange and the caller should go on; any
    // other return is an exit code.
    if (!NamesAnOption(args)) return std::nullopt;

    Options o;
    std::string error;
    if (!parse(args, o, error)) {
        err << "kestrelday: " << error << "\n";
        return kExitBadInput;
    }
    const std::string name = o.file.string();

    if (o.op == "--export-calendar") {
        CalendarExport cal;
        // A failure to read the folder is told without the file's name, one
        // to write the file with it.
        Status read = Status::Ok();
        const Status s =
            writeOutput(o.file, CalendarSourceFiles(folder), [&](const Storage::ChunkWriter& w) {
                // ExportCalendarTo returns one status for both kinds of failure. Keeping the
                // writer's own here shows which side failed.
                Status fromWriter = Status::Ok();
                read = ExportCalendarTo(
                    folder, {o.from, o.to}, UtcStamp(now, zone),
                    [&](std::string_view piece) {
                        fromWriter = w(piece);
                        return fromWriter;
                    },
                    cal);
                if (!fromWriter) {
                    Status failed = fromWriter;
                    // A failed write is not a failed read: clearing read sends the error to the
                    // message that names the output file.
                    read = Status::Ok();
                    return failed;
                }
                return read;
            });
        // Tested before s, because a read failure was also returned to writeOutput and would
        // otherwise be told with the output file's name.
        if (!read) {
            err << "kestrelday: " << read.error() << "\n";
            return kExitFailed;
        }
        if (!s) {
            err << "kestrelday: " << name << ": " << s.error() << "\n";
            return kExitFailed;
        }
        out << "Exported " << Counted(cal.events, {"event", "events"}) << ", "
            << Counted(cal.todos, {"to-do", "to-dos"}) << " and "
            << Counted(cal.notes, {"note", "notes"}) << " to " << name << "\n";
        return kExitOk;
    }
    if (o.op == "--export-contacts") {
        std::string records;
        ContactStore store(ContactFilePathIn(folder), folder);
        // All records are read before the output is begun, so a failure here leaves an existing
        // output file as it was.
        if (Status s = store.ReadAllBytes(records); !s) {
            err << "kestrelday: " << s.error() << "\n";
            return kExitFailed;
        }
        int count = 0;
        // Converted because the export compares it with the book names as the records store them.
        const std::string book = o.bookGiven ? ToStoreText(o.book) : "";
        if (Status s = writeOutput(o.file, {ContactFilePathIn(folder)},
                                   [&](const Storage::ChunkWriter& w) {
                                       return ContactsToVCardFileTo(records, book, w, &count);
                                   });
            !s) {
            err << "kestrelday: " << name << ": " << s.error() << "\n";
            return kExitFailed;
        }
        out << "Exported " << Counted(count, {"contact", "contacts"}) << " to " << name << "\n";
        return kExitOk;
    }

    PreparedImport prepared;
    const FileKind kind = o.op == "--import-calendar" ? FileKind::Calendar : FileKind::Contacts;
    if (!PrepareImport(folder, o.file, kind, o.book, zone, prepared, error)) {
        err << "kestrelday: " << name << ": " << error << "; nothing was imported\n";
        // An unreadable file or a failed read of the program's own contacts is a failure; a file
        // that was read and refused is bad input.
        return prepared.unreadable ? kExitFailed : kExitBadInput;
    }
    if (Status s = CommitImport(folder, prepared); !s) {
        err << "kestrelday: " << s.error() << "; nothing was imported\n";
        return kExitFailed;
    }
    // Printed only after the commit has succeeded, so the counts tell of contacts or entries that
    // are stored.
    out << "Imported from " << name << ": " << prepared.report().summary() << "\n";
    for (const std::string& line : prepared.report().detailLines())
        out << line << "\n";
    return kExitOk;
}

} // namespace kd::exchange
