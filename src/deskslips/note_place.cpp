/*
 * Works out where a stored window rectangle opens. PlaceOnScreens first looks for a screen that
 * shows enough of the window's top strip and then changes nothing; failing that, overlap and
 * distance choose one screen, and the rectangle is cut and shifted onto it.
 */
#include "note_place.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kd {

namespace {

long long overlap(const PlaceRect& a, const PlaceRect& b) {
    const long long w = std::min<long long>(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const long long h = std::min<long long>(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between the centres.
long long distance(const PlaceRect& a, const PlaceRect& b) {
    // Centres are compared doubled, so odd sizes need no halves; the result is four times the
    // squared distance, which is enough for comparing.
    const long long dx = (2LL * a.x + a.w) - (2LL * b.x + b.w);
    const long long dy = (2LL * a.y + a.h) - (2LL * b.y + b.h);
    return dx * dx + dy * dy;
}

} // namespace

int NoteStoredSize(int stored, int least, int fallback) {
    return stored < least ? fallback : stored;
}

PlaceRect PlaceOnScreens(PlaceRect r, const std::vector<PlaceRect>& screens, int grabHeight,
                         int grabWidth) {
    if (screens.empty()) return r;
    const PlaceRect strip{r.x, r.y, r.w, std::min(grabHeight, r.h)};
    const long long need = static_cast<long long>(std::min(grabWidth, r.w)) * strip.h;
    for (const PlaceRect& s : screens) {
        // The whole strip height must show, so the top edge is on the screen.
        if (r.y >= s.y && r.y + strip.h <= s.y + s.h && overlap(strip, s) >= need && need > 0)
            return r;
    }
    const PlaceRect* best = &screens.front();
    long long bestOverlap = -1, bestDistance = LLONG_MAX;
    for (const PlaceRect& s : screens) {
        const long long o = overlap(r, s), d = distance(r, s);
        if (o > bestOverlap || (o == bestOverlap && d < bestDistance)) {
            best = &s;
            bestOverlap = o;
            bestDistance = d;
        }
    }
    PlaceRect out = r;
    // The size is cut before the place, so that clamp's upper bound is not below its lower: on a
    // screen from 0 to 1000, x 900 with w 300 becomes x 700.
    out.w = std::clamp(r.w, 1, std::max(1, best->w));
    out.h = std::clamp(r.h, 1, std::max(1, best->h));
    out.x = std::clamp(r.x, best->x, best->x + best->w - out.w);
    out.y = std::clamp(r.y, best->y, best->y + best->h - out.h);
    return out;
}

} // namespace kd
