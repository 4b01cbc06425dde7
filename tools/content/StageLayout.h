// The first stage's ground as the level script lays its static collision lines
// (Resources/Scripts/LevelFactory.Lua holds the same table): the terrain pictures are drawn
// from these lines, so what the hunter walks on is what the player sees. World units, y up.
#pragma once

namespace Content {

struct StageLine {
    float x0, y0, x1, y1;
    int userId;  // 0 ground, 1 slide, 2 wall, 3 deadly, 10 goal
};

// Left to right along the surface; walls and the goal after it.
constexpr StageLine kStage0Lines[] = {
    // The camp on the hill, the slope and the meadow with the mound the spear lies on.
    {-1100, -144, -640, -144, 0}, {-640, -144, -240, -300, 0}, {-240, -300, -60, -300, 0},
    {-60, -300, 40, -268, 0},     {40, -268, 220, -268, 0},    {220, -268, 320, -300, 0},
    {320, -300, 1200, -300, 0},
    // The ledge: a wall on each side (the bull dies against the right one).
    {1200, -300, 1200, -160, 2},  {1200, -160, 1460, -160, 0}, {1460, -160, 1460, -285, 2},
    // The bull's plain, the knoll, and the plain up to the chasm.
    {1460, -285, 2880, -285, 0},  {2880, -285, 2920, -275, 0}, {2920, -275, 2950, -258, 0},
    {2950, -258, 2975, -238, 0},  {2975, -238, 2995, -224, 0}, {2995, -224, 3015, -218, 0},
    {3015, -218, 3140, -218, 0},  {3140, -218, 3170, -226, 0}, {3170, -226, 3200, -244, 0},
    {3200, -244, 3225, -266, 0},  {3225, -266, 3250, -285, 0}, {3250, -285, 3740, -285, 0},
    // The chasm: steep sides the hunter slides down, a deadly floor.
    {3740, -285, 3760, -480, 1},  {3760, -480, 4000, -480, 3}, {4000, -480, 4020, -285, 1},
    // The far side, the shrine's gate (the goal) and the ends of the world.
    {4020, -285, 5200, -285, 0},  {4760, -285, 4760, -120, 10},
    {-1090, -144, -1090, 400, 2}, {5090, -285, 5090, 400, 2},
};

// The terrain pictures: kStage0TileCount tiles of kStage0TileWidth x kStage0TileHeight,
// tile i covering world x from kStage0TerrainLeft + i * width, world y from
// kStage0TerrainBottom up.
constexpr int kStage0TileCount = 8;
constexpr int kStage0TileWidth = 800;
constexpr int kStage0TileHeight = 320;
constexpr float kStage0TerrainLeft = -1100.0f;
constexpr float kStage0TerrainBottom = -410.0f;

} // namespace Content
