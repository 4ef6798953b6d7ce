/*
 * Turns the sync options into tab-separated text and back, and keeps that text in the folder's
 * config directory. Saving encodes the struct and has storage replace the file; loading checks
 * presence and size, reads the bytes and decodes them. The decoder takes lines only in the order
 * the encoder writes them: header, interval, collections, then the last result.
 */
#include "sync/sync_options.h"

#include <charconv>

namespace kd::sync {

namespace {

// A field as one line can hold it: tabs, CR and LF become spaces.
std::string flat(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

} // namespace

std::string EncodeSyncOptions(const SyncOptions& o) {
    std::string out = "KESTRELDAY-SYNC-OPTIONS 1\nevery\t" + std::to_string(o.everyMinutes) + "\n";
    for (const std::string& c : o.collections)
        out += "C\t" + flat(c) + "\n";
    // An empty result gets no line and decodes back to an empty string, since the decoder starts
    // from the defaults.
    if (!o.lastResult.empty()) out += "last\t" + flat(o.lastResult) + "\n";
    return out;
}

bool DecodeSyncOptions(std::string_view bytes, SyncOptions& out) {
    out = {};
    constexpr std::string_view head = "KESTRELDAY-SYNC-OPTIONS 1\n";
    // The header test comes first, so back() is never asked of empty bytes. The final LF required
    // here lets each find in the loop succeed.
    if (bytes.substr(0, head.size()) != head || bytes.back() != '\n') return false;
    bytes.remove_prefix(head.size());
    bool every = false, last = false;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || line.find('\r') != std::string_view::npos ||
            line.find('\t', tab + 1) != std::string_view::npos)
            return false;
        const std::string_view key = line.substr(0, tab), value = line.substr(tab + 1);
        if (key == "every" && !every) {
            int n = -1;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // from_chars stops at the first byte it cannot use: "15x" yields 15 with p before the
            // x, so the end must be compared as well.
            if (ec != std::errc() || p != value.data() + value.size() || n < 0 ||
                n > kMaxSyncMinutes)
                return false;
            out.everyMinutes = n;
            every = true;
        } else if (key == "C" && !value.empty() && every && !last) {
            out.collections.emplace_back(value);
        } else if (key == "last" && every && !last) {
            out.lastResult = std::string(value);
            last = true;
        } else {
            return false;
        }
    }
    // The interval line is required; a header alone is refused.
    return every;
}

fs::path SyncOptionsPath(const fs::path& folder) {
    return folder / "config" / "kdsyncopts.txt";
}

Status LoadSyncOptions(const fs::path& folder, SyncOptions& out) {
    out = {};
    const fs::path path = SyncOptionsPath(folder);
    std::optional<std::uint64_t> len;
    if (Status s = storage().length(path, len); !s) return s;
    if (!len) return Status::Ok();
    if (*len > 1u << 20) return Status::Fail(path.string() + " is too large");
    std::string bytes;
    if (Status s = storage().readAll(path, bytes); !s) return s;
    if (!DecodeSyncOptions(bytes, out)) {
        // Lines before the bad one are already stored in out, so they are dropped here.
        out = {};
        return Status::Fail(path.string() + " is damaged");
    }
    return Status::Ok();
}

Status SaveSyncOptions(const fs::path& folder, const SyncOptions& o) {
    return storage().replace(SyncOptionsPath(folder), EncodeSyncOptions(o),
                             folder / "config" / "kdsyncopts.tmp");
}

} // namespace kd::sync
