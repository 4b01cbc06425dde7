// The player character on a stage of its own: a game on a manual clock whose level 0 is a
// flat floor with the character, its spear, the big tree and every named object the
// character looks for (indicators, overlays, particle systems, sounds), built by the test
// itself. Tests choose what else the stage holds, drive the keys and step frames of 1/60 s
// with physics and collision running.
#pragma once

#include "tests/game/GameTestSupport.h"

#include "core/File.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/LevelFactory.h"
#include "game/player/CharacterClass.h"

#include <functional>
#include <memory>
#include <string>

class SpearClass;
class TreeClass;

namespace CharacterTest {

// The floor's height, and the character's height above it when standing.
constexpr float kFloorY = -300.0f;
constexpr float kHalfHeight = 32.0f;
// The allowance the level script gives every body for resting on a line it sits a hair
// behind (a corner on a slope).
constexpr float kRestingThickness = 4.0f;
constexpr float kStartX = 0.0f;
// Every character animation has this many frames, each shown for this long (3 frames).
constexpr int kAnimationFrames = 22;
constexpr float kFrameDelay = 0.05f;

// What the stage holds besides the floor, the character, the spear and the tree.
struct StageContents {
    bool bull = false;        // a BullClass "bull" far to the right
    bool morphSound = false;  // "morp", a sound long enough to outlast a transformation
    bool glow = true;         // the BirdGlowClass "birdcharge"
    bool powerCopy = true;    // layer 0, where "pCopy" goes
    bool stageLevel = false;  // level 0 is the game's stage level class, with its hunger
    // The tutorial's classes instead: a GameLevelClass_T level with CharacterClass_T,
    // SpearClass_T and Camera0Class_T, and no tree.
    bool tutorial = false;
    // Called with the front layer (the character's) once the standard objects are in it.
    std::function<void(Kelvane::Layer&)> extra;
    // The stage variants: their own character, spear and camera classes in place of the
    // bull stage's (null: the bull stage's), frames of "power", and whether "tree" stands.
    std::function<CharacterClass*()> makeCharacter;
    std::function<SpearClass*()> makeSpear;
    std::function<Kelvane::GameObject*()> makeCamera;
    int powerFrames = 3;
    int characterAnimations = 14;
    bool tree = true;
};

// The CharacterClass part of a stage variant's record, as every build has laid it out: the
// sprite part, the three machines of a CharacterClass as built, then CharacterClassFields.
std::string VariantBasePart(CharacterClass& character, std::uint32_t version = Core::File::kNewestRecordVersion);

// Seven levels, as the game needs; 0, 1 and 2 are stages as above (only 0 is played).
class StageLevels : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 7; }
    Kelvane::Level* CreateLevel(std::uint32_t index) override;
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override;

    StageContents contents;
    int levelsBuilt = 0;
};

// A sprite of `frames` frames in each of `animations` animations.
Kelvane::Sprite* MakeSprite(const char* name, int animations, int frames);
// A plain sprite "name" with a collision box of half-size (hx, hy) at (x, y) in `layer`,
// for things to touch.
Kelvane::Sprite* AddBox(Kelvane::Layer& layer, Kelvane::Sprite* sprite, float x, float y, float hx, float hy);

class CharacterStage : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Builds the game and plays level 0 until the character has had its first update.
    void Start(StageContents contents = StageContents());

    GameTest::GameHarness& Harness() { return *m_Harness; }
    MyGame& Game() { return m_Harness->Game(); }
    CharacterClass& Character();
    SpearClass& Spear();
    TreeClass& Tree();
    Kelvane::Layer& Front();
    Kelvane::Sprite* Find(const char* name) { return GameTest::Find(name); }

    void Step(int frames = 1) { m_Harness->Step(frames); }
    void Hold(int key) { m_Harness->SetKey(key, true); }
    void Release(int key) { m_Harness->SetKey(key, false); }
    // Held for one frame, then let go for one.
    void Tap(int key) { m_Harness->PressKey(key); }
    // Steps until `done` (checked before each frame), at most `limit` frames; the frames
    // run, or -1.
    int StepUntil(const std::function<bool()>& done, int limit = 600) { return m_Harness->StepUntil(done, limit); }

    std::int32_t AnimationState() { return Character().AnimationSM->GetCurrentIndex(); }
    std::int32_t PlatformState() { return Character().PlatformSM->GetCurrentIndex(); }
    std::int32_t GameState() { return Character().GameSM->GetCurrentIndex(); }
    int StepUntilState(std::int32_t state, int limit = 600) {
        return StepUntil([&] { return AnimationState() == state; }, limit);
    }
    // From the first sleep: waits for the lying-down frames, presses D, and steps until
    // the character stands (asserting it does).
    void WakeUp();
    Math::Vector2D Velocity();
    // The character's sprite record and its three machines' records, as saved.
    std::string Record();

    StageLevels* m_Factory = nullptr;
    std::unique_ptr<GameTest::GameHarness> m_Harness;
    std::string m_SoundPath;
};

} // namespace CharacterTest
