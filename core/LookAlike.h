// Whether two names could be taken for one another by people reading them in a list: the
// same letters whatever their case or compatibility form, characters of other scripts or
// shapes that look the same, and the order a display that follows writing direction shows.
#pragma once

#include "core/String.h"

#include <array>

namespace Core {

// The keys of one text. Two texts look alike when a key of one equals the same key of the
// other. For each of the two directions a list may be laid out in (left to right, right to
// left) the text is taken in the order it is shown (Unicode's bidirectional algorithm, so
// "123" followed by a Hebrew word and that word followed by "123" show the same), and two
// keys are made of it:
// - by letters: compatibility forms and letter case folded (NFKC casefold, "Alice" and
//   "alice", fullwidth and mathematical letters), then Unicode's confusable skeleton (as
//   ICU's spoof checker computes it: a Cyrillic "а" and "a", "rn" and "m");
// - by shapes: the skeleton first, then the folding and the skeleton again, so that what
//   the skeleton maps to a capital still meets its small letter ("b0b" and "bob", "AIice"
//   and "alice").
// Both also take a Latin small capital for its letter ("ᴀ" for "a"), the small palochka
// ("ӏ") for "l", any run of blank characters (core/ShownText.h's IsBlankCharacter: spaces
// of every width, the blank braille cell ...) for one space, drop a dot above on a letter
// that has one already ("i" and "j"), and take "vv" for "w" and "cl" for "d", which the
// skeleton leaves apart.
class LookAlikeKeys {
public:
    // False for text that is not well-formed UTF-8 or when the spoof checker cannot be
    // opened; the keys are then empty and match nothing.
    bool Make(const String& text);
    bool Matches(const LookAlikeKeys& other) const;

private:
    static constexpr std::size_t kKeyCount = 4;
    std::array<String, kKeyCount> m_Keys;
    bool m_Made = false;
};

// True when ICU's spoof checker, which the keys need, can be opened in this process. The
// answer does not change once asked.
bool IsLookAlikeCheckAvailable();

// True when the two texts look alike (both well-formed and a key in common).
bool LookAlike(const String& first, const String& second);

} // namespace Core
