// The hero and the spear of every stage seen as the creatures, the cameras and the levels
// see them, through their base classes: the machines read there are the ones that run,
// and the operations called there are the stage's own.
#include "tests/game/Stage1TestSupport.h"

#include "framework/FindObject.h"
#include "game/app/Camera0Class_S2.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/SpearClass_S2.h"
#include "game/player/SpearClass_T.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using CharacterTest::StageContents;

template <class T>
std::string CurrentName(const Kelvane::StateMachine<T>& machine) {
    const Kelvane::StateBase<T>* state = machine.GetState(machine.GetCurrentIndex());
    return state != nullptr ? state->GetName().c_str() : "";
}

// A stage variant: its contents, how its own class reads its running machines, the power
// level only it knows (with the indicator frame that shows it and whether it transforms),
// and where its spear goes back to.
struct Variant {
    const char* name;
    std::function<StageContents()> contents;
    std::function<std::string(CharacterClass&)> ownAnimation;
    std::function<std::string(SpearClass&)> ownSpearState;
    std::int32_t ownPowerLevel;
    bool transforms;
    Math::Point2D spearRespawn;
};

StageContents Tutorial() {
    StageContents contents;
    contents.tutorial = true;
    return contents;
}

StageContents Summit() {
    StageContents contents;
    contents.makeCharacter = [] { return new CharacterClass_S2(); };
    contents.makeSpear = [] { return new SpearClass_S2(); };
    contents.makeCamera = [] { return new Camera0Class_S2(); };
    contents.powerFrames = 5;
    contents.characterAnimations = 15;
    contents.tree = false;
    return contents;
}

template <class Character>
std::function<std::string(CharacterClass&)> OwnAnimation() {
    return [](CharacterClass& c) { return CurrentName(*dynamic_cast<Character&>(c).AnimationSM); };
}

template <class Spear>
std::function<std::string(SpearClass&)> OwnSpearState() {
    return [](SpearClass& s) { return CurrentName(*dynamic_cast<Spear&>(s).MovingSM); };
}

std::vector<Variant> Variants() {
    return {
        {"tutorial", Tutorial, OwnAnimation<CharacterClass_T>(), OwnSpearState<SpearClass_T>(), 1, false,
         Math::Point2D(1053.0f, -225.0f)},
        {"waterfall", [] { return Stage1Test::Contents(); }, OwnAnimation<CharacterClass_S1>(),
         OwnSpearState<SpearClass_S1>(), 3, true, Math::Point2D(510.0f, -275.0f)},
        {"summit", Summit, OwnAnimation<CharacterClass_S2>(), OwnSpearState<SpearClass_S2>(), 4, true,
         Math::Point2D(44.0f, -275.0f)},
    };
}

class SeenThroughTheBase : public CharacterTest::CharacterStage {};

TEST_F(SeenThroughTheBase, EveryStageRunsTheMachinesItsBaseShowsAndItsOwnOperations) {
    for (const Variant& variant : Variants()) {
        SCOPED_TRACE(variant.name);
        Start(variant.contents());
        // As the bull, the trees, the cameras and the level find them.
        CharacterClass& hero = Character();
        SpearClass& spear = Spear();

        ASSERT_GE(StepUntil([&] { return hero.GetCurrentFrameIndex() == 0 && !hero.IsPlaying(); }, 200), 0);
        Tap(CharacterClass::kJumpKey);
        ASSERT_GE(StepUntil([&] { return variant.ownAnimation(hero) == "STAND"; }, 200), 0);
        Step();
        EXPECT_EQ(CurrentName(*hero.AnimationSM), "STAND");
        EXPECT_EQ(CurrentName(*hero.PlatformSM), "OnTheGround");
        EXPECT_EQ(CurrentName(*hero.GameSM), "PLAY");

        // Walk to the spear and pick it up.
        Hold(CharacterClass::kRightKey);
        Step(3);
        EXPECT_EQ(variant.ownAnimation(hero), "WALK");
        EXPECT_EQ(CurrentName(*hero.AnimationSM), "WALK");
        ASSERT_GE(StepUntil([&] { return hero.GetPositionX() > spear.GetPositionX() - 10.0f; }, 600), 0);
        Release(CharacterClass::kRightKey);
        Step(10);
        Hold(CharacterClass::kSquatKey);
        ASSERT_GE(StepUntil([&] { return variant.ownSpearState(spear) == "HOLDING"; }, 60), 0);
        Release(CharacterClass::kSquatKey);
        EXPECT_EQ(CurrentName(*spear.MovingSM), "HOLDING");
        Step(30);

        // Put back through the base: the stage's own place.
        spear.Respawn(0, 0);
        EXPECT_FLOAT_EQ(spear.GetPositionX(), variant.spearRespawn.x);
        EXPECT_FLOAT_EQ(spear.GetPositionY(), variant.spearRespawn.y);

        // The highest power of the stage, given through the base as a creature gives it.
        hero.powerLevel = variant.ownPowerLevel;
        hero.morphDone = true;
        hero.ApplyPowerLevel();
        EXPECT_EQ(Find("power")->GetCurrentFrameIndex(), variant.ownPowerLevel);
        EXPECT_EQ(hero.morphDone, !variant.transforms);
        TearDown();
    }
}

} // namespace
