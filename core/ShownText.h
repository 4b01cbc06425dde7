// The one rule for text that people see as a name (saves, players, groups): it shows as
// what it is, and two names that look alike can be told to be one.
#pragma once

#include "core/String.h"

namespace Core {

// True for text that shows as what it is, character by character:
// - well-formed UTF-8 (no over-long forms, surrogates or code points past U+10FFFF);
// - no control (Cc), format (Cf), line or paragraph separator (Zl, Zp), private-use (Co),
//   unassigned (Cn) or noncharacter code point, and none of Unicode's default-ignorable
//   code points (U+034F, U+3164, the variation selectors ...), which show nothing;
// - not empty, and neither beginning nor ending with a character that shows nothing: white
//   space (Unicode's White_Space) or U+2800 BRAILLE PATTERN BLANK, an empty cell drawn as a
//   space. So text made only of such characters (blank) is refused too;
// - not beginning with a combining mark (Mn, Mc, Me), which would join onto whatever is
//   shown before the text.
// The categories and properties are the Unicode tables of the ICU library.
bool IsShownText(const String& text);

// `text` in Unicode's composed form (NFC), the form in which names are compared and kept:
// "é" typed as one character or as "e" and a combining accent becomes one text. False for
// text that is not well-formed UTF-8; `composed` is then left as it was.
bool ComposeText(const String& text, String& composed);

// True when `text` passes IsShownText; `shown` then holds its composed form, which passes
// too. Otherwise false and `shown` is left as it was.
bool MakeShownText(const String& text, String& shown);

// Texts that people could take for one another share this key: Unicode's confusable
// skeleton (as ICU's spoof checker computes it), so "аlice" with a Cyrillic "а" and
// "alice" share one, as do a composed and a decomposed "é". Letter case stays: "Alice" and
// "alice" differ. Empty for text that is not well-formed UTF-8.
String GetLookAlikeKey(const String& text);

} // namespace Core
