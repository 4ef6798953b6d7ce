/*
 * Keeps count of the entries earlier imports brought in, so that a repeated import can pass over
 * them. load() must come first: it fills known_ from the file and points bytes_ at the text held
 * for the batch. take() then uses up the remembered counts, while add() appends lines to that
 * text, which reaches the disk only with the batch.
 */
#include "exchange/import_memory.h"

#include "exchange/exchange_text.h"

#include <charconv>

namespace kd::exchange {

namespace {

constexpr std::string_view kHeader = "KESTRELDAY-IMPORT 1";
constexpr int kMaxBytes = 64 << 20;

// Tabs and line feeds separate fields and lines, so they must not appear raw in a uid, and '%'
// must not be mistaken for an escape: "a b%" becomes "a%20b%25". Bytes from 0x80 up pass
// unchanged.
std::string escaped(std::string_view uid) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : uid) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c == 0x7F || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Strict: a raw byte that escaped() would have encoded is refused, and so is an escape cut short,
// such as "%4" at the end.
bool unescaped(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x21 || c == 0x7F) return false;
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size()) return false;
        const int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

} // namespace

fs::path ImportMemoryPath(const fs::path& folder) {
    return folder / "config" / "kdimport.txt";
}

std::string ImportMemoryLine(const EntryKey& key) {
    return std::string(1, key.kind) + '\t' + escaped(key.uid) + '\t' + Hex64(key.digest) + '\n';
}

// Equal lines add up to a count in keys. On failure keys is left empty, never half filled; empty
// input succeeds with no keys.
bool DecodeImportMemory(std::string_view bytes, std::map<EntryKey, int>& keys, std::string& error) {
    keys.clear();
    int lineNo = 0;
    auto fail = [&](const char* why) {
        error = "line " + std::to_string(lineNo) + " of config/kdimport.txt: " + why;
        keys.clear();
        return false;
    };
    while (!bytes.empty()) {
        ++lineNo;
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) return fail("no line end");
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (lineNo == 1) {
            if (line != kHeader) return fail("not an import memory of this version");
            continue;
        }
        // The kind is one character, so the first tab must be at 1. In "E", tab, "ab", tab the
        // second tab is at 4 and the uid is the 2 characters from 2; an empty uid has it at 2.
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab1 != 1 || (line[0] != 'E' && line[0] != 'C') || tab2 == std::string_view::npos)
            return fail("unknown line");
        EntryKey key{line[0], {}, 0};
        if (!unescaped(line.substr(2, tab2 - 2), key.uid)) return fail("a bad escape");
        const std::string_view digest = line.substr(tab2 + 1);
        // from_chars alone would also take fewer digits or capitals, so length and alphabet are
        // checked first.
        if (digest.size() != 16 || digest.find_first_not_of("0123456789abcdef") != digest.npos ||
            std::from_chars(digest.data(), digest.data() + 16, key.digest, 16).ec != std::errc{})
            return fail("a bad digest");
        ++keys[key];
    }
    return true;
}

Status ImportMemory::load(FileBatch& batch, const fs::path& folder) {
    known_.clear();
    if (Status s = batch.load(ImportMemoryPath(folder), 1, bytes_, kMaxBytes); !s) return s;
    if (bytes_->empty()) return Status::Ok();
    std::string error;
    if (!DecodeImportMemory(*bytes_, known_, error)) return Status::Fail(error);
    return Status::Ok();
}

// With a count of 2, two calls return true and the third returns false, so a third equal entry
// counts as new.
bool ImportMemory::take(const EntryKey& key) {
    const auto it = known_.find(key);
    if (it == known_.end() || it->second == 0) return false;
    --it->second;
    return true;
}

// known_ is left alone, so a second equal entry in the same file is not taken for one imported
// earlier.
void ImportMemory::add(const EntryKey& key) {
    if (!bytes_) return;
    if (bytes_->empty()) *bytes_ = std::string(kHeader) + '\n';
    *bytes_ += ImportMemoryLine(key);
}

// The prefix has 3 characters and the ending 11, so more than 14 means something stands between
// them.
bool IsOwnUid(std::string_view uid) {
    return uid.size() > 14 && uid.substr(0, 3) == "kd-" && uid.ends_with("@kestrelday");
}

} // namespace kd::exchange
