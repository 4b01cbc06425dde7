// One layer's frame update with N moving objects, each a 20-unit box outline of four
// line segments and a circle, wandering a 6,400 x 4,800 world that holds 1,000 static
// line segments, on a grid of 100-unit cells sized for the world.
#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Collision2D;

constexpr float kWorldWidth = 6400.0f;
constexpr float kWorldHeight = 4800.0f;

// A small deterministic generator, so every run sees the same world.
struct Lcg {
    // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus.
    std::uint32_t state = 12345u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
        // The first call leaves state at 87628868, which gives 342300 / 16777216, about 0.0204.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

struct World {
    CollisionEngine engine;
    CollisionFrame frame;
    CollisionAnimation animation;
    CollisionActor actor;
    // ids, positions and velocities run in parallel: index i is the same mover in all three, so
    // they must grow together.
    std::vector<std::uint32_t> ids;
    std::vector<Math::Point2D> positions;
    std::vector<Math::Vector2D> velocities;

    explicit World(int movers) {
        engine.Clear();
        engine.AddLayer();
        // 6,400 by 4,800 units in cells of 100 makes 64 by 48 cells.
        engine.SetLayerGrid(0, Math::Point2D(0, 0), static_cast<std::int32_t>(kWorldWidth),
                            static_cast<std::int32_t>(kWorldHeight), 100);
        frame.SetBoundingRectangle(KelRect(10, -10, 10, -10), true);
        const Math::Point2D corners[4] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
        // The modulo joins the last corner back to the first, closing the outline; the sides are
        // numbered 1 to 4.
        for (int i = 0; i < 4; ++i) frame.AddLineSegment(corners[i], corners[(i + 1) % 4], 1u + i, true);
        frame.AddCircle(Math::Point2D(0, 0), 8, 9, true);
        animation.AddFrame(&frame);
        actor.AddAnimation(&animation);

        // One sequence feeds the segments first and the movers after them, so the segments are the
        // same whatever the number of movers. Drawing in another order would change the world
        // being measured.
        Lcg random;
        for (int i = 0; i < 1000; ++i) {
            auto* segment = new StaticCollisionLineSegment();
            const Math::Point2D a(random.Next() * kWorldWidth, random.Next() * kWorldHeight);
            // Each end lies within 100 units of the other on both axes, so a segment is at most
            // about 141 long and may reach past the world's edge.
            const Math::Point2D b(a.x + (random.Next() - 0.5f) * 200.0f, a.y + (random.Next() - 0.5f) * 200.0f);
            segment->SetLineSegment(Math::LineSegment2D(a, b));
            engine.AddObject(*segment, 0, Math::Point2D());
        }
        for (int i = 0; i < movers; ++i) {
            auto* object = new DynamicObject();
            // Every mover shares the one actor, so its shapes must stay unchanged while the engine
            // runs.
            object->AddCollisionData(&actor, 0, 0);
            object->SetCollisionType(1);
            object->SetCanCollid(0, true);
            // Starts inside the same 20-unit margin at which Move turns objects back.
            const Math::Point2D at(20 + random.Next() * (kWorldWidth - 40), 20 + random.Next() * (kWorldHeight - 40));
            ids.push_back(engine.AddObject(*object, 0, at));
            // Old and current position start equal, so the object has no movement behind it before
            // the first Move.
            object->SetOldPosition(at);
            positions.push_back(at);
            // Up to 3 units per frame on each axis, whatever time step Update is given.
            velocities.emplace_back((random.Next() - 0.5f) * 6.0f, (random.Next() - 0.5f) * 6.0f);
        }
    }

    // Every object moves along its velocity, turning back at the world's edges.
    void Move() {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            Math::Point2D& p = positions[i];
            Math::Vector2D& v = velocities[i];
            p = p.Add(v);
            // The turn comes after the step, so an object may pass the margin by up to 3 units and
            // the next step brings it back: from x = 21 at -2 it reaches 19, turns, and returns to
            // 21.
            if (p.x < 20 || p.x > kWorldWidth - 20) v.x = -v.x;
            if (p.y < 20 || p.y > kWorldHeight - 20) v.y = -v.y;
            engine.SetObjectPosition(ids[i], p);
        }
    }
};

void BM_BroadPhaseUpdate(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    std::int64_t pairs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Moving the objects is left out of the time, so only the engine's Update and the reading
        // of its pair count are measured.
        state.PauseTiming();
        world.Move();
        state.ResumeTiming();
        world.engine.Update(0.016f);
        pairs += world.engine.GetLayer(0)->GetCandidatePairCount();
        ++frames;
    }
    // The mean over all frames, or 0 when the loop never ran.
    state.counters["pairs_per_frame"] = frames > 0 ? static_cast<double>(pairs) / static_cast<double>(frames) : 0.0;
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_BroadPhaseUpdate)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
