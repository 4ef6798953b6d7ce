/*
 * Turns the sync state and the sync setup into lines of tab-separated text and back, and keeps
 * each in its own file under config. Fields are escaped on the way out, so a raw tab or LF in the
 * file only ever separates. A sync loads the whole state, takes one collection's part out of it
 * with StateOf, and hands the new part to SaveCollectionState, which puts it back and writes the
 * file when that part changed. Decoding is strict: a line it does not know refuses the whole file
 * instead of being skipped.
 */
#include "sync/sync_state.h"

#include "store/digest.h"

#include <charconv>

namespace kd::sync {

namespace {

// The encoder writes this header only, so a version 1 file that was read becomes version 2 when it
// is next saved.
constexpr std::string_view kHeader = "KESTRELDAY-SYNC 2";
constexpr std::string_view kHeaderV1 = "KESTRELDAY-SYNC 1"; // T and E lines only

bool special(char c) {
    return c == '\\' || c == '\t' || c == '\r' || c == '\n';
}

// Writes the separating tab first, then the field with its special bytes escaped. Plain bytes are
// copied in runs: for a, tab, b it appends "a", then "\\t", then "b".
void put(std::string& out, std::string_view field) {
    out += '\t';
    std::size_t plain = 0; // the run of bytes written as they are
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (!special(field[i])) continue;
        out.append(field.substr(plain, i - plain));
        plain = i + 1;
        switch (field[i]) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        // Only LF is left here, since special() lets just these four bytes through.
        default: out += "\\n";
        }
    }
    out.append(field.substr(plain));
}

// The inverse of put for one field, without its tab. With no backslash, find gives npos, so assign
// takes the whole field and the loop never runs.
bool unescape(std::string_view in, std::string& out) {
    std::size_t i = in.find('\\');
    out.assign(in.substr(0, i));
    for (; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // A backslash as the last byte has nothing to escape, so the field is refused.
        if (++i == in.size()) return false;
        switch (in[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        default: return false;
        }
    }
    return true;
}

// Fixed width with leading zeros: 0x1f gives "000000000000001f". parseHex16 accepts no other
// length.
std::string hex16(std::uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4)
        s[static_cast<std::size_t>(i)] = digits[v & 15];
    return s;
}

// The digits are checked first because from_chars alone would take capitals and stop quietly at
// the first bad character. Sixteen hex digits always fit 64 bits.
bool parseHex16(std::string_view s, std::uint64_t& v) {
    if (s.size() != 16) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return std::from_chars(s.data(), s.data() + s.size(), v, 16).ec == std::errc{};
}

} // namespace

std::string EncodeSyncState(const SyncState& state) {
    std::string out(kHeader);
    out += '\n';
    // put starts each field with a tab, so a line is its kind, a tab and the fields. An empty last
    // field leaves a tab at the line's end and is read back as empty.
    auto line = [&out](char kind, std::initializer_list<std::string_view> fields) {
        out += kind;
        for (std::string_view f : fields)
            put(out, f);
        out += '\n';
    };
    for (const SyncToken& t : state.tokens)
        line('T', {t.collection, t.token});
    // hex16's temporary string lives until the call to line returns, so the view of it stays
    // valid.
    for (const SyncEntry& e : state.entries)
        line('E', {e.collection, e.uid, e.key, e.href, e.etag, hex16(e.digest)});
    for (const SyncSkip& k : state.skipped)
        line('S', {k.collection, k.href, k.etag});
    for (const SyncBook& b : state.books)
        line('B', {b.collection, b.book});
    return out;
}

bool DecodeSyncState(std::string_view bytes, SyncState& out, std::string& error) {
    out = {};
    int lineNo = 0;
    bool v1 = false;
    // Empties out as well, so a caller never gets the entries read before the bad line.
    auto fail = [&](const char* why) {
        error = "line " + std::to_string(lineNo) + " of the sync state: " + why;
        out = {};
        return false;
    };
    while (!bytes.empty()) {
        ++lineNo;
        const std::size_t end = bytes.find('\n');
        // The last line needs its LF too, so a file cut off inside a line is refused.
        if (end == std::string_view::npos) return fail("no line end");
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (lineNo == 1) {
            v1 = line == kHeaderV1;
            if (line != kHeader && !v1) return fail("not a sync state of this version");
            continue;
        }
        if (line.size() < 2 || line[1] != '\t') return fail("unknown line");
        std::vector<std::string> fields;
        // Splits before unescaping, so an escaped tab cannot be taken for a separator. The field
        // after the last tab is added even when empty: "a", tab gives two fields.
        for (std::string_view rest = line.substr(2);;) {
            const std::size_t tab = rest.find('\t');
            fields.emplace_back();
            if (!unescape(rest.substr(0, tab), fields.back())) return fail("a bad escape");
            if (tab == std::string_view::npos) break;
            rest.remove_prefix(tab + 1);
        }
        if (line[0] == 'T') {
            if (fields.size() != 2) return fail("a token line needs 2 fields");
            out.tokens.push_back({fields[0], fields[1]});
        } else if (line[0] == 'E') {
            if (fields.size() != 6) return fail("an entry line needs 6 fields");
            SyncEntry e{fields[0], fields[1], fields[2], fields[3], fields[4], 0};
            if (!parseHex16(fields[5], e.digest)) return fail("a bad digest");
            out.entries.push_back(std::move(e));
        } else if (line[0] == 'S' && !v1) {
            if (fields.size() != 3) return fail("a skipped line needs 3 fields");
            out.skipped.push_back({fields[0], fields[1], fields[2]});
        } else if (line[0] == 'B' && !v1) {
            if (fields.size() != 2) return fail("a book line needs 2 fields");
            out.books.push_back({fields[0], fields[1]});
        } else {
            return fail("unknown line");
        }
    }
    // Reached with no lines only for empty input, which is refused here; a missing file is handled
    // by LoadSyncState.
    if (lineNo == 0) return fail("no header");
    return true;
}

// Copies, so changing the part leaves the state alone. Without a token or book line that field
// stays as constructed.
CollectionState StateOf(const SyncState& state, const std::string& collection) {
    CollectionState part;
    for (const SyncEntry& e : state.entries)
        if (e.collection == collection) part.entries.push_back(e);
    for (const SyncSkip& k : state.skipped)
        if (k.collection == collection) part.skipped.push_back(k);
    for (const SyncToken& t : state.tokens)
        if (t.collection == collection) part.token = t.token;
    for (const SyncBook& b : state.books)
        if (b.collection == collection) part.book = b.book;
    return part;
}

// Replaces all the collection's lines; those of other collections keep their order and these go to
// the end. The collection argument must not refer to a string inside state, because the erasing
// below would move or destroy it.
void ReplaceCollection(SyncState& state, const std::string& collection,
                       const CollectionState& part) {
    auto of = [&](const auto& x) { return x.collection == collection; };
    std::erase_if(state.tokens, of);
    std::erase_if(state.entries, of);
    std::erase_if(state.skipped, of);
    std::erase_if(state.books, of);
    if (!part.token.empty()) state.tokens.push_back({collection, part.token});
    for (SyncEntry e : part.entries) {
        // Set on the copy, so entries of the part need not carry the collection themselves.
        e.collection = collection;
        state.entries.push_back(std::move(e));
    }
    for (SyncSkip k : part.skipped) {
        k.collection = collection;
        state.skipped.push_back(std::move(k));
    }
    if (!part.book.empty()) state.books.push_back({collection, part.book});
}

// The state in memory takes the new part even when nothing is written, or when the write fails. A
// write holds the whole state, other collections included.
Status SaveCollectionState(const fs::path& folder, SyncState& state, const CollectionState& before,
                           const std::string& collection, const CollectionState& part) {
    const bool same = part == before;
    ReplaceCollection(state, collection, part);
    return same ? Status::Ok() : SaveSyncState(folder, state);
}

fs::path SyncStatePath(const fs::path& folder) {
    return folder / "config" / "kdsync.txt";
}

Status LoadSyncState(const fs::path& folder, SyncState& out) {
    out = {};
    const fs::path path = SyncStatePath(folder);
    std::optional<std::uint64_t> len;
    if (Status s = storage().length(path, len); !s) return s;
    // No file yet is not an error: the state stays empty.
    if (!len) return Status::Ok();
    if (*len > kMaxSyncStateBytes) return Status::Fail(path.string() + " is too large");
    std::string bytes;
    if (Status s = storage().readAll(path, bytes); !s) return s;
    if (bytes.size() != *len) return Status::Fail(path.string() + " cannot be read whole");
    std::string error;
    if (!DecodeSyncState(bytes, out, error)) return Status::Fail(path.string() + ": " + error);
    return Status::Ok();
}

Status SaveSyncState(const fs::path& folder, const SyncState& state) {
    return storage().replace(SyncStatePath(folder), EncodeSyncState(state),
                             folder / "config" / "kdsync.tmp");
}

fs::path SyncSetupPath(const fs::path& folder) {
    return folder / "config" / "kdsyncsetup.txt";
}

Status LoadSyncSetup(const fs::path& folder, SyncSetup& out) {
    out = {};
    const fs::path path = SyncSetupPath(folder);
    std::optional<std::uint64_t> len;
    if (Status s = storage().length(path, len); !s) return s;
    if (!len) return Status::Ok();
    std::string bytes;
    if (*len > 1u << 20) return Status::Fail(path.string() + " is too large");
    if (Status s = storage().readAll(path, bytes); !s) return s;
    constexpr std::string_view head = "KESTRELDAY-SYNC-SETUP 1\n";
    // The separators are checked before anything is cut out: after the header come one tab and one
    // LF, the LF as last byte. With "u", tab, "bob", LF after the 24-byte header, the size is 30
    // and the tab is at 25, so the user has 30 - 25 - 2 = 3 bytes.
    const std::size_t tab = bytes.find('\t', head.size());
    if (bytes.compare(0, head.size(), head) != 0 || bytes.empty() || bytes.back() != '\n' ||
        tab == std::string::npos || bytes.find('\n', head.size()) != bytes.size() - 1 ||
        bytes.find('\t', tab + 1) != std::string::npos ||
        !unescape(std::string_view(bytes).substr(head.size(), tab - head.size()), out.url) ||
        !unescape(std::string_view(bytes).substr(tab + 1, bytes.size() - tab - 2), out.user)) {
        // The address may already be filled in when the user's name fails to unescape.
        out = {};
        return Status::Fail(path.string() + " is damaged");
    }
    return Status::Ok();
}

Status SaveSyncSetup(const fs::path& folder, const SyncSetup& setup) {
    std::string bytes = "KESTRELDAY-SYNC-SETUP 1\n";
    std::string line;
    put(line, setup.url);
    put(line, setup.user);
    // Drops the tab put wrote before the address, since this line has no kind letter.
    bytes += line.substr(1) + "\n";
    // The server's address and the user's name are nobody else's to read.
    return storage().replaceWithMode(SyncSetupPath(folder), bytes,
                                     folder / "config" / "kdsyncsetup.tmp", 0600);
}

// Depends on the bytes alone, so a digest kept in a file can be compared in a later run.
std::uint64_t RecordDigest(std::string_view bytes) {
    return Fnv1a(bytes);
}

} // namespace kd::sync
