// The waterfall stage's raised ledges as its terrain tiles show them: shelves of grey rock
// under a mat of moss (LaterStagesArt.cpp pastes them into the tiles).
#pragma once

#include "tools/content/ContentCanvas.h"
#include "tools/content/StageLayout.h"

#include <cstdint>

namespace Content {

// A picture and where its bottom-left corner lies, in world units.
struct PlacedPicture {
    Canvas canvas;
    float left;
    float bottom;
};

// The rock shelf whose walkable top is `line` (level, left to right). It is drawn from
// world x alone and from `seed`, so the tiles it crosses show one shelf that joins up.
PlacedPicture DrawRockLedge(const StageLine& line, std::uint32_t seed);

} // namespace Content
