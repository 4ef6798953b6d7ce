/*
 * Finds a text inside stored bytes without regard to case. Needle folds the search text once, and
 * FindFolded folds the searched bytes through the same tables as it compares, so the searched text
 * is not copied. With SSE2, blocks of sixteen start positions are filtered by two chosen pattern
 * bytes and the remaining positions go through a plain loop; without it that loop does the whole
 * search. Both report the earliest position.
 */
#include "search_text.h"

#include "store/ansi.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kd::search {

namespace {

struct CaseTables {
    std::array<unsigned char, 256> fold{};
    std::array<unsigned char, 256> other{}; // the case partner, or the byte itself
    // How common a folded byte is in stored text, higher for more common:
    // the padding, then letters by their English frequency, digits.
    std::array<unsigned char, 256> common{};
};

// Built on the first call and read-only afterwards; C++ makes other threads wait while a local
// static is being built.
const CaseTables& tables() {
    static const CaseTables t = [] {
        CaseTables c;
        for (int i = 0; i < 256; ++i) {
            const char ch = static_cast<char>(i);
            c.fold[static_cast<std::size_t>(i)] = static_cast<unsigned char>(ansi::toLower(ch));
            const char lo = ansi::toLower(ch), up = ansi::toUpper(ch);
            // 'A' gives 'a', 'a' gives 'A' and '7' gives itself, so testing a byte and its partner
            // covers both cases.
            c.other[static_cast<std::size_t>(i)] =
                static_cast<unsigned char>(lo != ch ? lo : (up != ch ? up : ch));
        }
        const char* const letters = "zqxjkvbpygfwmucldrhsnioate"; // rarest first
        // 'z' gets 20 and 'e' 45; bytes given no value stay 0 and so count as the rarest.
        for (int i = 0; letters[i]; ++i)
            c.common[static_cast<unsigned char>(letters[i])] = static_cast<unsigned char>(20 + i);
        for (int d = '0'; d <= '9'; ++d)
            c.common[static_cast<std::size_t>(d)] = 30;
        c.common[' '] = c.common[0] = 255;
        return c;
    }();
    return t;
}

bool equalFolded(const unsigned char* a, const unsigned char* folded, std::size_t n,
                 const std::array<unsigned char, 256>& fold) {
    for (std::size_t k = 0; k < n; ++k)
        if (fold[a[k]] != folded[k]) return false;
    return true;
}

} // namespace

unsigned char Fold(unsigned char c) {
    return tables().fold[c];
}

Needle::Needle(std::string_view text) {
    const auto& fold = tables().fold;
    folded_.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        folded_[i] = static_cast<char>(fold[static_cast<unsigned char>(text[i])]);
    // A NUL never stands inside a shown text; a text holding one is never found.
    never_ = folded_.empty() || folded_.find('\0') != std::string::npos;
    hasSpace_ = folded_.find(' ') != std::string::npos;
    // Keeps the longest run between spaces, the first one on a tie: "ab cdef gh" gives best 3,
    // bestLen 4 and the piece "cdef".
    std::size_t best = 0, bestLen = 0;
    for (std::size_t i = 0; i < folded_.size();) {
        if (folded_[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t e = folded_.find(' ', i);
        if (e == std::string::npos) e = folded_.size();
        if (e - i > bestLen) {
            best = i;
            bestLen = e - i;
        }
        i = e;
    }
    piece_ = folded_.substr(best, bestLen);
}

Needle Needle::Never() {
    Needle n;
    n.never_ = true;
    return n;
}

bool Needle::in(std::string_view text) const {
    return !never_ && FindFolded(text, 0, folded_) != std::string_view::npos;
}

// The pattern must already be folded: its bytes are compared as they stand, so an unfolded one can
// miss matches.
std::size_t FindFolded(std::string_view hay, std::size_t from, std::string_view folded) {
    const std::size_t m = folded.size(), n = hay.size();
    if (from > n) return std::string_view::npos;
    if (m == 0) return from;
    if (n - from < m) return std::string_view::npos;
    const CaseTables& t = tables();
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
    const auto* p = reinterpret_cast<const unsigned char*>(folded.data());
    const unsigned char first = p[0], last = p[m - 1];
    std::size_t i = from;
#if defined(__SSE2__)
    // Candidates where two of the pattern's bytes both fit (in either case),
    // sixteen positions at a time; only those are compared in full. The two
    // are the ones least common in stored text, so few candidates fail.
    std::size_t x = 0, y = m - 1;
    // One or two bytes are wholly covered by x and y, so they need no choice. For "the" the values
    // are 44, 38 and 45: x becomes 1 and y stays 0.
    if (m > 2) {
        x = 0;
        for (std::size_t k = 1; k < m; ++k)
            if (t.common[p[k]] < t.common[p[x]]) x = k;
        y = x == 0 ? 1 : 0;
        for (std::size_t k = 0; k < m; ++k)
            if (k != x && t.common[p[k]] < t.common[p[y]]) y = k;
    }
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(p[x]));
    const __m128i f2 = _mm_set1_epi8(static_cast<char>(t.other[p[x]]));
    const __m128i l1 = _mm_set1_epi8(static_cast<char>(p[y]));
    const __m128i l2 = _mm_set1_epi8(static_cast<char>(t.other[p[y]]));
    // The furthest byte loaded is at i + m - 1 + 15, which the bound keeps inside hay.
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + y));
        const __m128i ea = _mm_or_si128(_mm_cmpeq_epi8(a, f1), _mm_cmpeq_epi8(a, f2));
        const __m128i eb = _mm_or_si128(_mm_cmpeq_epi8(b, l1), _mm_cmpeq_epi8(b, l2));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(ea, eb)));
        // Bit k of mask stands for position i + k. Taking the lowest bit first gives the earliest
        // match, and mask & (mask - 1) drops that bit when the full comparison fails.
        while (mask) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            if (m <= 2 || equalFolded(h + i + bit, p, m, t.fold)) return i + bit;
            mask &= mask - 1;
        }
    }
#endif
    // Goes on where the blocks stopped, with fewer than sixteen positions left. First and last
    // bytes are tested before the m - 2 between them; for a single byte the middle length is 0.
    for (; i + m <= n; ++i)
        if (t.fold[h[i]] == first && t.fold[h[i + m - 1]] == last &&
            equalFolded(h + i + 1, p + 1, m >= 2 ? m - 2 : 0, t.fold))
            return i;
    return std::string_view::npos;
}

} // namespace kd::search
