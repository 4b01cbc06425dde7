// The last stage as a running level of its own class (GameLevelClass_S2): a floor, the
// stage's character, spear and camera, the pieces of the ending (the fade, the credit
// pages, the four cliff walls, the closing scene) and the display the level class keeps,
// stepped at 1/60 s through the game's own frame step. Tests add lines and move things.
#pragma once

#include "tests/game/WorldTestSupport.h"

#include "game/app/Camera0Class_S2.h"
#include "game/app/GameLevelClass_S2.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/SpearClass_S2.h"

#include <functional>

namespace Stage2Test {

constexpr float kFloorY = -300.0f;
constexpr float kHalfHeight = 32.0f;
// Every character animation has this many frames of 0.1 s.
constexpr int kCharacterFrames = 22;

class Stage2Level : public WorldTest::WorldFixture {
protected:
    // Builds the level with the standard contents, then `extra`, and runs its first frame;
    // as level 0 of the game, or as level 2, the game's own place for the last stage.
    void StartStage(const std::function<void(WorldTest::Stage&)>& extra = nullptr, bool asLevelTwo = false);
    // From the first sleep: W wakes the character, which then stands.
    void WakeUp();
    // Puts the character at (x, y) without a sweep, at rest.
    void PutCharacter(float x, float y);
    void Hold(int key) { m_Harness->SetKey(key, true); }
    void Release(int key) { m_Harness->SetKey(key, false); }
    void Tap(int key) { m_Harness->PressKey(key); }

    CharacterClass_S2& Character() { return *Find<CharacterClass_S2>("character"); }
    SpearClass_S2& Spear() { return *Find<SpearClass_S2>("spear"); }
    Camera0Class_S2& Camera() { return *Find<Camera0Class_S2>("camera0"); }
    GameLevelClass_S2& StageLevel() { return *dynamic_cast<GameLevelClass_S2*>(Game().GetCurrentLevel()); }
    std::int32_t AnimationState() { return Character().AnimationSM->GetCurrentIndex(); }
    std::int32_t GameState() { return Character().GameSM->GetCurrentIndex(); }
};

} // namespace Stage2Test
