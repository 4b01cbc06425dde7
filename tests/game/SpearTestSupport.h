// A small bull stage for the spear's and the camera's tests: a game on the harness whose
// level holds the camera "camera0", a character, the spear with a body and a collision
// circle, the cursor, the dialog, the arrow and hint sprites, the touch template and
// static ground, wall and out-of-play segments. The character, the bull and the trees are
// puppets: their own logic does not run, the tests set what they show.
#pragma once

#include "GameTestSupport.h"

#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "game/app/Camera0Class.h"
#include "game/player/CharacterClass.h"
#include "game/player/SpearClass.h"
#include "game/world/BullClass.h"
#include "game/world/BullTreeClass.h"
#include "game/world/TreeClass.h"

#include <memory>
#include <string>

namespace SpearTest {

class PuppetCharacter : public CharacterClass {
public:
    void OnStart() override {}
    void Update(float) override {}
};
class PuppetBull : public BullClass {
public:
    void OnStart() override {}
    void Update(float) override {}
};
class PuppetTree : public TreeClass {
public:
    void OnStart() override {}
    void Update(float) override {}
};
class PuppetBullTree : public BullTreeClass {
public:
    void OnStart() override {}
    void Update(float) override {}
};

// What the stage holds besides its fixed objects.
struct StageOptions {
    bool bull = false;
    float bullX = 2500.0f;
    bool trees = false;
    // "spearLanding", "stompFast", "stompWalk" with a short sound each.
    bool sounds = false;
    // "firesound" (no file: its volume is kept all the same) and the fire "fire0".
    bool fire = false;
    float fireX = 0.0f;
    // Where the spear lies at the start.
    float spearX = 200.0f;
    float spearY = -190.0f;
    float characterX = 0.0f;
    float characterY = -150.0f;
    // A ground segment facing down (an overhang) at kCeilingY from x 0 to 900: a spear
    // rising into it meets ground tail first.
    bool ceiling = false;
    // An out-of-play segment facing right at kPitWallX from the ground up.
    bool pitWall = false;
    // The character's own logic runs (a CharacterClass with a body and a collision
    // circle of radius 16 standing on the ground) instead of the puppet.
    bool realCharacter = false;
};

// Static segments: the ground at this height from x -3000 to 6000, a wall facing left
// at kWallX from the ground up, and an out-of-play segment lying at kPitY.
constexpr float kGroundY = -200.0f;
constexpr float kWallX = 700.0f;
constexpr float kPitY = -400.0f;
constexpr float kCeilingY = -60.0f;
constexpr float kPitWallX = -300.0f;

class SpearStage : public ::testing::Test {
public:
    // Builds the stage with `options` and runs until its objects have started.
    void Start(const StageOptions& options = StageOptions());
    void TearDown() override;

    bool Step(int frames = 1) { return m_Harness->Step(frames); }
    template <class Predicate>
    int StepUntil(Predicate done, int limit) {
        return m_Harness->StepUntil(done, limit);
    }
    MyGame& Game() { return m_Harness->Game(); }

    // Points the mouse at the world point (x, y) as the camera shows it now.
    void AimAt(float x, float y);
    // The left button down for one frame, then up (two frames).
    void Click();

    // The character stands awake, able to throw, showing `animation` (frame `frame`).
    void Show(std::int32_t animation, std::int32_t frame = 0);
    // Lying spear to HOLDING through the character's pick-up animation.
    void PickUp();
    // From HOLDING: aims at (x, y), clicks, and lets the character release the spear.
    void Throw(float x, float y);
    std::int32_t SpearState() const;

    SpearClass* Spear() const;
    PuppetCharacter* Character() const;
    // The character whichever kind the stage holds.
    CharacterClass* AnyCharacter() const;
    Camera0Class* Camera() const;
    Kelvane::Sprite* Sprite(const char* name) const { return GameTest::Find(name); }
    Kelvane::Layer* Layer(std::uint32_t index) const;
    Math::Vector2D Velocity() const;

    std::unique_ptr<GameTest::GameHarness> m_Harness;
};

// A short mono tone as a RIFF WAVE file in the test's temporary directory; its path.
std::string WriteTone(const std::string& name, float seconds);

} // namespace SpearTest
