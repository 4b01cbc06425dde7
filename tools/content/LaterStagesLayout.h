// The tutorial's ground as the level script lays its static collision lines
// (Resources/Scripts/LevelFactory.Lua holds the same table); the tutorial's terrain
// pictures are drawn from it. World units, y up; user ids as in StageLayout.h.
#pragma once

#include "tools/content/StageLayout.h"

namespace Content {

// The hill the hunter wakes on (it is put back at (-750, -101), its outline's bottom 28
// below), the slide down to the meadow, the meadow where the spear comes back to
// (1053, -225), a pit to jump with a deadly floor, the far meadow with the pineapple's
// tree and the goal, and the ends of the world beyond what the camera shows
// (x -620..2668, 400 either side).
constexpr StageLine kTutorialLines[] = {
    {-1100, -129, -300, -129, 0}, {-300, -129, -270, -256, 1},  {-270, -256, 1300, -256, 0},
    {1300, -256, 1300, -440, 2},  {1300, -440, 1420, -440, 3},  {1420, -440, 1420, -256, 2},
    {1420, -256, 3700, -256, 0},  {2900, -256, 2900, -100, 10},
    {-1090, -129, -1090, 400, 2}, {3150, -256, 3150, 400, 2},
};

// The terrain pictures: tile i covers world x from kTutorialTerrainLeft + i * width and
// world y from kTutorialTerrainBottom up.
constexpr int kTutorialTileCount = 6;
constexpr int kTutorialTileWidth = 800;
constexpr int kTutorialTileHeight = 420;
constexpr float kTutorialTerrainLeft = -1100.0f;
constexpr float kTutorialTerrainBottom = -520.0f;

} // namespace Content
