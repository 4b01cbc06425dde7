/*
 * Starts the character stage with the tutorial's classes and wakes its character. The accessors
 * look objects up by name on every call and dereference the result unchecked, so StartTutorial
 * must have succeeded first.
 */
#include "tests/game/TutorialTestSupport.h"

#include "core/File.h"
#include "framework/FindObject.h"

namespace TutorialTest {

void TutorialStage::StartTutorial(CharacterTest::StageContents contents) {
    contents.tutorial = true;
    Start(std::move(contents));
    ASSERT_NE(Kelvane::FindObject<CharacterClass_T>("character"), nullptr);
    ASSERT_NE(Kelvane::FindObject<SpearClass_T>("spear"), nullptr);
}

CharacterClass_T& TutorialStage::Tutorial() { return *Kelvane::FindObject<CharacterClass_T>("character"); }
SpearClass_T& TutorialStage::TutorialSpear() { return *Kelvane::FindObject<SpearClass_T>("spear"); }

void TutorialStage::WakeTutorial() {
    // Frame 0 alone is not enough, as an animation still playing can show it too.
    ASSERT_GE(StepUntil([&] { return Tutorial().GetCurrentFrameIndex() == 0 && !Tutorial().IsPlaying(); }, 200), 0);
    Tap(CharacterClass::kJumpKey);
    ASSERT_GE(StepUntilOwnState(CharacterClass_T::AnimState::kStand, 200), 0);
    Step();
}

} // namespace TutorialTest
