#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The search's match rule on stored Windows-1252 bytes: the search text
// occurs anywhere, letters compared without regard to case by the code
// page's own case pairs (É with é, Š with š, Ÿ with ÿ). A byte the code page
// lacks has no case partner and equals only itself.
namespace kd::search {

// The byte every letter of a case pair compares as.
unsigned char Fold(unsigned char c);

class Needle {
public:
    // text: Windows-1252 bytes, already trimmed of spaces. An empty text
    // matches nothing here (the search stops before it looks).
    explicit Needle(std::string_view text);
    // A search text that holds a character the code page lacks: no stored
    // text can contain it, so it matches nothing.
    static Needle Never();

    bool never() const { return never_; }
    std::size_t size() const { return folded_.size(); }
    // Whether text contains the needle.
    bool in(std::string_view text) const;

    // What a scan of raw record bytes looks for: the whole text, or when a
    // text spans joined fields (it holds a space) its longest run without a
    // space, which must lie inside one field of any match.
    std::string_view whole() const { return folded_; }
    std::string_view piece() const { return piece_; }
    bool hasSpace() const { return hasSpace_; }

private:
    Needle() = default;
    std::string folded_;
    std::string piece_;
    bool hasSpace_ = false;
    bool never_ = false;
};

// The first position at or after from where the folded pattern occurs in hay
// (bytes compared through Fold), or npos. An empty pattern is found at from.
std::size_t FindFolded(std::string_view hay, std::size_t from, std::string_view folded);

} // namespace kd::search
