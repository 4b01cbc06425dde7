// The tutorial's ground as the level script lays its static collision lines
// (Resources/Scripts/LevelFactory.Lua holds the same table); the tutorial's terrain
// pictures are drawn from it. World units, y up; user ids as in StageLayout.h.
#pragma once

#include "tools/content/StageLayout.h"

#include <cstddef>

namespace Content {

// The hill the hunter wakes on (it is put back at (-750, -101), its outline's bottom 28
// below), the slide down to the meadow, the meadow where the spear comes back to
// (1053, -225), a pit to jump with a deadly floor (80 across: a walking jump at the first
// power level carries the hunter about 115, from a crouch that leaves him no run-up), the far meadow with the pineapple's
// tree and the goal, and the ends of the world beyond what the camera shows
// (x -620..2668, 400 either side).
constexpr StageLine kTutorialLines[] = {
    {-1100, -129, -300, -129, 0}, {-300, -129, -270, -256, 1},  {-270, -256, 1300, -256, 0},
    {1300, -256, 1300, -440, 2},  {1300, -440, 1380, -440, 3},  {1380, -440, 1380, -256, 2},
    {1380, -256, 3700, -256, 0},  {2900, -256, 2900, -100, 10},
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

namespace Content {

// The waterfall stage. The hunter is put back on the ledge it wakes on at (-946, 428), on
// the lower meadow at (-626, -272) and on the upper terrace at (1010, 210); the spear at
// (510, -275) on the meadow or (940, 348) on the shelf above the terrace. The monkeys' tree
// (walls of id 4) stands between the meadow and the pool; vines hang from the terraces;
// the pool under the waterfall is "water"; the goal is on the far meadow. The camera shows
// x -1024..3068 and y up to 1020.
constexpr StageLine kStage1Lines[] = {
    {-1100, 400, -780, 400, 0},   {-780, 400, -740, -304, 1},  {-740, -304, 1000, -304, 0},
    {1000, -304, 1000, -60, 4},   {1080, -60, 1080, -304, 4},  {1000, -304, 1080, -304, 0},
    {1080, -304, 1240, -304, 0},  {1240, -304, 1240, -420, 2}, {1240, -420, 1560, -420, 0},
    {1560, -420, 1560, -304, 2},  {1560, -304, 3700, -304, 0}, {2900, -304, 2900, -120, 10},
    {-1090, 400, -1090, 1100, 2}, {3150, -304, 3150, 1100, 2},
};
// Raised on collision level 1, which the hunter leaves while it climbs, so that it climbs
// through them: the monkeys' branch, the terrace, the shelf, the high ledge, the arches, the
// step above the terrace's left end that the first vine hangs from, and the high ledge's
// piece left of the second vine, where the hunter stands over its top.
constexpr StageLine kStage1RaisedLines[] = {
    {980, 40, 1140, 40, 0},   {500, 182, 1230, 182, 0}, {900, 317, 980, 317, 0},
    {1288, 658, 1640, 658, 0}, {1940, -52, 2080, -52, 0}, {2240, -52, 2380, -52, 0}, {2610, 308, 2800, 308, 0},
    {440, 233, 482, 233, 0},  {498, 233, 600, 233, 0},  {1240, 658, 1272, 658, 0},
};

// The first raised line is the monkeys' branch, drawn as wood with their tree, whose
// picture the level script stands with its centre at (kMonkeyTreeX, kMonkeyTreeY); the
// others are drawn as rock in the terrain.
constexpr std::size_t kStage1BranchLine = 0;
constexpr float kMonkeyTreeX = 1040.0f;
constexpr float kMonkeyTreeY = -44.0f;

constexpr int kStage1TileCount = 6;
constexpr int kStage1TileWidth = 800;
constexpr int kStage1TileHeight = 1200;
constexpr float kStage1TerrainLeft = -1100.0f;
constexpr float kStage1TerrainBottom = -520.0f;

} // namespace Content
