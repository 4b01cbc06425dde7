// A small block-letter font for the summit stage's credit pages and closing words: each
// glyph 5 dots wide and 7 high, every dot drawn as a soft round bead so the letters read
// as carved light rather than pixels. Capitals, digits and a little punctuation.
#pragma once

#include "tools/content/ContentCanvas.h"

#include <string>

namespace Content {

// Width in pixels of `text` drawn with dots `dot` apart.
float DotTextWidth(const std::string& text, float dot);

// `text` with its baseline at y `baseline`, centred on x `centre`; lower case is drawn as
// capitals and unknown characters as blanks.
void DrawDotText(Canvas& canvas, const std::string& text, float centre, float baseline, float dot, Rgba colour);

} // namespace Content
