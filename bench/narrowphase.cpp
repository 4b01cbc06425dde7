// Shape tests in a layer's frame update. A small object (a 4-unit segment facing down and
// a circle of radius 1) crosses a thin static wall in a single frame at rising speeds: the
// counter "tunnelled" is the share of frames in which it got through without a contact,
// which must be 0 within the sub-step cap. And 500 movers against a 200 x 50 collision tile
// map of 32-unit cells (time per Update).
#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/CollisionResults.h"
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"
#include "collision/TileMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Collision2D;

// A linear congruential generator whose unsigned state wraps modulo 2^32. Next keeps the top 24
// bits, which a float holds exactly, so the result lies in [0, 1) and cannot round up to 1; the
// first is about 0.0204. The fixed seed repeats the same sequence in every run.
struct Lcg {
    std::uint32_t state = 12345u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

void BM_FastObjectAgainstThinWall(benchmark::State& state) {
    const float speed = static_cast<float>(state.range(0));
    const bool circle = state.range(1) != 0;
    CollisionEngine engine;
    engine.Clear();
    engine.AddLayer();
    // The grid reaches 20000 units each way from the origin, enough for the fastest case: at speed
    // 10000 the object stays within about 9998.5 of the wall.
    engine.SetLayerGrid(0, Math::Point2D(-20000, -20000), 40000, 40000, 1000);
    auto* wall = new StaticCollisionLineSegment();
    wall->SetLineSegment(Math::LineSegment2D(Math::Point2D(-50, 0), Math::Point2D(50, 0)));
    engine.AddObject(*wall, 0, Math::Point2D());
    CollisionFrame frame;
    CollisionAnimation animation;
    CollisionActor actor;
    // KelRect takes the vertical pair before the horizontal one, as the tile map's rectangle of
    // 1600 by 6400 below shows.
    frame.SetBoundingRectangle(KelRect(2, -2, 2, -2), false);
    if (circle) {
        frame.AddCircle(Math::Point2D(0, 0), 1, 1, false);
    } else {
        frame.AddLineSegment(Math::Point2D(2, 0), Math::Point2D(-2, 0), 1, false);
    }
    animation.AddFrame(&frame);
    actor.AddAnimation(&animation);
    auto* object = new DynamicObject();
    object->AddCollisionData(&actor, 0, 0);
    object->SetCollisionType(1);
    object->SetCanCollid(0, true);
    engine.AddObject(*object, 0, Math::Point2D(0, 0));
    std::int64_t frames = 0, missed = 0;
    Lcg random;
    for (auto _ : state) {
        // Start anywhere within one frame's travel above the wall, end below it.
        const float start = 1.5f + random.Next() * (speed - 3.0f);
        // Both ends of the path are set anew each time, so a frame does not depend on where the
        // last one left the object.
        object->SetOldPosition(Math::Point2D(0, start));
        object->SetPosition(Math::Point2D(0, start - speed));
        engine.Update(0.016f);
        const CollisionResults& results = object->GetResults();
        ++frames;
        if (results.current[CollisionResults::LineSegments] == 0) ++missed;
    }
    state.counters["tunnelled"] = frames > 0 ? static_cast<double>(missed) / static_cast<double>(frames) : 0.0;
    // A single reading after the loop, not an average over the frames. It has to come before
    // Clear, while the object is still in the engine.
    state.counters["sub_steps"] = object->GetSubStepCount();
    // Locals die in reverse order, so the actor, animation and frame would go before the engine.
    // Clearing here empties it while the data its object was given still exists.
    engine.Clear();
}
BENCHMARK(BM_FastObjectAgainstThinWall)
    ->ArgsProduct({{4, 20, 100, 1000, 10000}, {0, 1}})
    ->ArgNames({"speed", "circle"})
    ->Unit(benchmark::kMicrosecond);

// Both variants draw the same random numbers in the same order, so they share one map and one set
// of starting movers and differ only in how a mover is checked against the tiles.
void BM_TileMapMovers(benchmark::State& state) {
    constexpr std::int32_t kColumns = 200, kRows = 50, kCell = 32;
    const int movers = static_cast<int>(state.range(0));
    const bool hotSpots = state.range(1) != 0;
    CollisionEngine engine;
    engine.Clear();
    engine.AddLayer();
    engine.SetLayerGrid(0, Math::Point2D(0, 0), kColumns * kCell, kRows * kCell, 100);
    auto* map = new TileMap();
    map->Resize(kColumns, kRows, kCell, 2);
    const std::int32_t images[] = {0, 1};
    const float durations[] = {0.2f, 0.2f};
    const std::uint8_t ids[] = {1, 2};
    map->GetTile(0)->SetFrames(2, images, durations, ids);
    map->GetTile(1)->SetFrames(1, images, durations, ids);
    Lcg random;
    // Row 0 is filled with tile 1; each cell of the other 49 rows gets tile 0 with a chance of
    // 0.15, about 1470 of 9800 cells.
    for (std::int32_t c = 0; c < kColumns; ++c) {
        map->SetCellTile(c, 0, 1);
        for (std::int32_t r = 1; r < kRows; ++r) {
            if (random.Next() < 0.15f) map->SetCellTile(c, r, 0);
        }
    }
    map->SetBoundingRectangle(KelRect(kRows * kCell, 0, kColumns * kCell, 0));
    engine.AddObject(*map, 0, Math::Point2D(0, 0));
    CollisionFrame frame;
    CollisionAnimation animation;
    CollisionActor actor;
    frame.SetBoundingRectangle(KelRect(12, -12, 12, -12), false);
    frame.AddHotSpot(Math::Point2D(0, -12), false);
    frame.AddHotSpot(Math::Point2D(12, 0), false);
    frame.AddHotSpot(Math::Point2D(-12, 0), false);
    animation.AddFrame(&frame);
    actor.AddAnimation(&animation);
    std::vector<std::uint32_t> objects;
    std::vector<Math::Point2D> positions;
    std::vector<Math::Vector2D> velocities;
    for (int i = 0; i < movers; ++i) {
        auto* object = new DynamicObject();
        object->AddCollisionData(&actor, 0, 0);
        object->SetCanCollid(0, true);
        // With hot_spots at 1 the bounding rectangle check is switched off, leaving the three hot
        // spots on the frame's edges.
        object->SetBoundingRectangleCheckingTileMap(!hotSpots);
        const Math::Point2D at(20 + random.Next() * (kColumns * kCell - 40), 20 + random.Next() * (kRows * kCell - 40));
        objects.push_back(engine.AddObject(*object, 0, at));
        object->SetOldPosition(at);
        positions.push_back(at);
        // Each velocity component lies in [-6, 6) units per frame, well under one 32-unit cell.
        velocities.emplace_back((random.Next() - 0.5f) * 12.0f, (random.Next() - 0.5f) * 12.0f);
    }
    std::int64_t entries = 0, frames = 0;
    for (auto _ : state) {
        // Moving the objects and reading their results happen with the clock stopped, so only
        // Update is timed.
        state.PauseTiming();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Math::Point2D& p = positions[i];
            Math::Vector2D& v = velocities[i];
            p = p.Add(v);
            // The turn takes effect on the next frame: from x = 22 with v.x = -5 the mover goes to
            // 17, then back to 22. A step is at most 6 units, so the 20-unit margin keeps the
            // overshoot inside the map.
            if (p.x < 20 || p.x > kColumns * kCell - 20) v.x = -v.x;
            if (p.y < 20 || p.y > kRows * kCell - 20) v.y = -v.y;
            engine.SetObjectPosition(objects[i], p);
        }
        state.ResumeTiming();
        engine.Update(0.016f);
        state.PauseTiming();
        for (std::uint32_t id : objects) {
            const CollisionResults* results = engine.GetObjectCollisionData(id);
            if (results != nullptr && results->current[CollisionResults::TileMaps] > 0) {
                // The layer holds just one tile map, so its entries are in the first result.
                const TMAP_C& r = results->tileMaps[0];
                entries += r.currentNewIdsNumber + r.currentStaticIdsNumber;
            }
        }
        ++frames;
        state.ResumeTiming();
    }
    // The mean per Update over all movers together, not per mover.
    state.counters["entries_per_frame"] = frames > 0 ? static_cast<double>(entries) / static_cast<double>(frames) : 0.0;
    engine.Clear();
}
BENCHMARK(BM_TileMapMovers)->Args({500, 0})->Args({500, 1})->ArgNames({"movers", "hot_spots"})->Unit(benchmark::kMicrosecond);

} // namespace
