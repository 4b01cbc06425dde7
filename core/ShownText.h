// The one rule for text that people see as a name (saves, players, groups): it shows as
// what it is. Whether two such names look alike is core/LookAlike.h.
#pragma once

#include "core/String.h"

#include <cstdint>

namespace Core {

// True for a character that takes room and draws nothing, so people read it as a space:
// Unicode's white space, the blank braille cell (U+2800), the Hangul fillers (U+115F,
// U+1160, U+3164, U+FFA0), the blank hieroglyph cells (U+13441, U+13442) and the null
// notehead (U+1D159).
bool IsBlankCharacter(std::uint32_t point);

// True for text that shows as what it is, character by character:
// - well-formed UTF-8 (no over-long forms, surrogates or code points past U+10FFFF);
// - no control (Cc), format (Cf), line or paragraph separator (Zl, Zp), private-use (Co),
//   unassigned (Cn) or noncharacter code point, and none of Unicode's default-ignorable
//   code points (U+034F, U+3164, the variation selectors ...), which show nothing. Emoji
//   sequences are the exception, as they draw one picture: a presentation selector
//   (U+FE0E, U+FE0F) right after an emoji ("\u2764\uFE0F", the keycap "1\uFE0F\u20E3"),
//   and a zero-width joiner between two emoji (a family, a rainbow flag); so are the
//   joiners scripts need: a zero-width joiner or non-joiner right after a virama
//   (canonical combining class 9; the Sinhala "\u0DC1\u0DCA\u200D\u0DBB\u0DD3"), and a non-joiner
//   between two letters that join (Joining_Type dual, left or right, past transparent
//   marks; the Persian "\u0645\u062D\u0645\u062F\u200C\u0631\u0636\u0627");
// - no combining mark of a script (its Script neither Inherited nor Common) but on a
//   letter whose scripts include one of the mark's: elsewhere it draws nothing or a stray
//   sign (U+2D7F, U+16FE4 after a Latin letter);
// - at most 4 combining marks in a row on one character, counted in the decomposed form
//   (NFD, so "é" carries one), which would otherwise draw over the lines above and below;
// - not empty, and neither beginning nor ending with a blank character (IsBlankCharacter:
//   white space, U+2800 BRAILLE PATTERN BLANK ...). So text made only of such characters
//   (blank) is refused too;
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

} // namespace Core
