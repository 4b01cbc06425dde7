// The summit stage's ground as the level script lays its static collision lines
// (Resources/Scripts/LevelFactory.Lua holds the same tables); its terrain pictures are
// drawn from them. World units, y up; user ids as in StageLayout.h, and 9 kills at every
// power level.
#pragma once

#include "tools/content/StageLayout.h"

namespace Content {

// The camp the hunter wakes at and is put back to (-702, -365, its outline's bottom 28
// below), the rise to the meadow where the spear lies and comes back to (44, -275), the
// summit where the golden bird patrols, the cliff's face at x 1700 and the far side of the
// gorge at x 2400, the deadly depths below, and the world's left end. The camera shows
// x -1024..3072 and y -500..1024, down to -1800 once the hunter has the golden bird's power.
constexpr StageLine kStage2Lines[] = {
    {-1100, -393, -420, -393, 0}, {-420, -393, -160, -309, 0}, {-160, -309, 700, -309, 0},
    {700, -309, 900, -250, 0},    {900, -250, 1700, -250, 0},  {1700, -250, 1700, -1800, 2},
    {2400, -1800, 2400, 1100, 2}, {1700, -1800, 2400, -1800, 9},
    {-1090, -393, -1090, 1100, 2},
};

// The sea of clouds the hunter lands on at the foot of the cliff: the goal, on collision
// level 1, which the hunter leaves once the credits are over and falls through.
constexpr StageLine kStage2GoalLines[] = {{1700, -1100, 2400, -1100, 10}};
constexpr float kStage2GoalY = -1100.0f;

// Before the golden bird's power the hunter is held back from the cliff's edge by a wall
// on collision level 5 (which the power closes to it); the spear by one on level 2.
constexpr StageLine kStage2HunterBarrier = {1620, -250, 1620, 1100, 2};
constexpr StageLine kStage2SpearBarrier = {1660, -250, 1660, 1100, 2};

// The terrain pictures: tile i covers world x from kStage2TerrainLeft + i * width and
// world y from kStage2TerrainBottom up; the far side's peak stands above them.
constexpr int kStage2TileCount = 6;
constexpr int kStage2TileWidth = 800;
constexpr int kStage2TileHeight = 1600;
constexpr float kStage2TerrainLeft = -1100.0f;
constexpr float kStage2TerrainBottom = -1800.0f;
constexpr float kStage2CliffX = 1700.0f;
constexpr float kStage2FarSideX = 2400.0f;

} // namespace Content
