/*
 * Prepares a note's text for its uses: counting it, fitting it to the record, and showing it as
 * text, title or caption. The title and caption go through NoteShownText, so control characters do
 * not reach them; the record keeps its own bytes.
 */
#include "note_text.h"

#include "store/fields.h"
#include "store/text.h"

namespace kd {

// "a", CR LF, "b", LF counts 1 + 2 + 1 + 2 = 6.
int NoteStoredLength(std::string_view s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            n += 2;
            ++i;
        } else {
            n += (s[i] == '\r' || s[i] == '\n') ? 2 : 1;
        }
    }
    return n;
}

std::string NoteTextForRecord(std::string_view stored) {
    std::string t = trim(stored);
    if (t.size() > static_cast<std::size_t>(kNoteStoredLimit)) {
        std::size_t cut = kNoteStoredLimit;
        // With CR at index 999 and LF at 1000 the cut moves to 999, and the whole break goes.
        if (t[cut - 1] == '\r' && t[cut] == '\n') --cut;
        t.resize(cut);
        // The cut may have bared spaces at the end.
        t = trim(t);
    }
    return t;
}

std::string NoteShownText(std::string_view stored) {
    std::string t(stored);
    for (char& c : t) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 32 && c != '\r' && c != '\n' && c != '\t') || u == 127) c = ' ';
    }
    return t;
}

std::string NoteTitle(std::string_view stored) {
    return FirstLine(NoteShownText(stored));
}

std::string NoteCaption(bool isNew, std::string_view storedText, std::string_view lastAccessed,
                        std::string_view todayKey) {
    std::string title = isNew ? "" : NoteTitle(storedText);
    if (title.empty()) title = "New Deskslip";
    std::string date = isNew ? "" : trim(NoteShownText(lastAccessed));
    if (date.empty()) date = todayKey;
    return " " + title + "      [last accessed " + date + "]";
}

int TextSizeItem(int points) {
    switch (points) {
    case 7: return 1;
    case 10: return 2;
    case 15: return 3;
    default: return 0;
    }
}

int TextSizePoints(int item) {
    static const int k[] = {10, 7, 10, 15};
    return item >= 1 && item <= 3 ? k[item] : 10;
}

} // namespace kd
