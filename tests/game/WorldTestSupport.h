// Fixture of the creature and world-object tests: the game running a stage that the test
// builds (two layers with collision, static line segments with user ids, sprites with
// collision boxes and rigid bodies), stepped frame by frame at 1/60 s through the game's
// own frame step, so physics, collision, animation and the game's pause all take part.
#pragma once

#include "tests/game/GameTestSupport.h"

#include "core/SmartPointer.h"
#include "framework/FindObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/LevelFactory.h"
#include "framework/Sprite.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace WorldTest {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// The number of frames of each animation, in index order.
using Animations = std::vector<int>;

// How a test object takes part in collision and physics.
struct Body {
    float halfWidth = 16.0f;   // collision box, pixels either side of the position
    float halfHeight = 16.0f;
    bool collision = true;     // a collision box in every frame of every animation
    bool rigidBody = true;     // a physics body of mass 1
};

// `frames` frames of 16 x 16 in one row, 0.1 s each.
Core::SmartPointer<Kelvane::SpriteAnimation> Strip(int frames);

// The level being built, through its two layers: its objects and its static line segments.
class Stage {
public:
    Stage(Kelvane::Layer& first, Kelvane::Layer& second) : m_Layers{&first, &second} {}

    // An object of class T (default-constructed) named `name` at (x, y) in layer `layer`,
    // with those animations (playing) and that body. The layer starts it at its first update.
    template <class T = Kelvane::Sprite>
    T* Add(const char* name, float x, float y, const Animations& animations = {1}, const Body& body = Body(),
           std::uint32_t layer = 0) {
        T* object = new T();
        Place(*object, name, x, y, animations, body, layer);
        return object;
    }
    // A sound object of that name in layer 0 (a short click of the game's content), stopped.
    void AddSound(const char* name);
    // A static line segment of layer 0 from `a` to `b` with that user id.
    void AddLine(const Math::Point2D& a, const Math::Point2D& b, std::uint32_t userId);
    Kelvane::Layer& GetLayer(std::uint32_t index) { return *m_Layers[index]; }

private:
    void Place(Kelvane::Sprite& object, const char* name, float x, float y, const Animations& animations,
               const Body& body, std::uint32_t layer);

    Kelvane::Layer* m_Layers[2];
};

// Level 0 of the game (a stage: the game's contact rules of the first stage apply), built
// by the test's `fill`; every other index is an empty level.
class StageFactory : public Kelvane::LevelFactory {
public:
    explicit StageFactory(std::function<void(Stage&)> fill) : m_Fill(std::move(fill)) {}
    std::uint32_t GetLevelsCount() override { return 7; }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }
    Kelvane::Level* CreateLevel(std::uint32_t index) override;

private:
    std::function<void(Stage&)> m_Fill;
};

class WorldFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Builds the stage with `fill` (plus the closed pause dialog "yesno") and runs the
    // frame in which its objects enter their layers and start.
    void Start(const std::function<void(Stage&)>& fill);
    // Runs `frames` frames of 1/60 s.
    void Frame(int frames = 1);
    // Frames until `done` holds (checked before each frame), at most `limit`; the number
    // run, or -1 when the limit came first.
    int FrameUntil(const std::function<bool()>& done, int limit);
    // Opens or closes the in-game dialog: the game pauses from the next frame on.
    void SetPaused(bool paused);

    MyGame& Game() { return m_Harness->Game(); }
    template <class T = Kelvane::Sprite>
    T* Find(const char* name) {
        return Kelvane::FindObject<T>(name);
    }
    static Math::Vector2D Velocity(const Kelvane::GameObject& object);
    // Whether the sound object of that name plays; stops it, so that the next start shows.
    bool TakePlaying(const char* name);

    std::unique_ptr<GameTest::GameHarness> m_Harness;
};

} // namespace WorldTest
