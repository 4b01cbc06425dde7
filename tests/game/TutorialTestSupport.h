// The tutorial on the character's test stage: the same flat floor and named objects, with
// the tutorial's level, character, spear and camera. Tests add what the tutorial holds
// (goal, slide, pineapple, mushrooms) through the stage's `extra`.
#pragma once

#include "tests/game/CharacterTestSupport.h"

#include "game/player/CharacterClass_T.h"
#include "game/player/SpearClass_T.h"

#include <string>

namespace TutorialTest {

using CharacterTest::kFloorY;
using CharacterTest::kHalfHeight;

class TutorialStage : public CharacterTest::CharacterStage {
public:
    // The stage with the tutorial's classes, played until the character's first update.
    void StartTutorial(CharacterTest::StageContents contents = CharacterTest::StageContents());

    CharacterClass_T& Tutorial();
    SpearClass_T& TutorialSpear();

    std::int32_t OwnAnimationState() { return Tutorial().AnimationSM->GetCurrentIndex(); }
    std::int32_t OwnPlatformState() { return Tutorial().PlatformSM->GetCurrentIndex(); }
    std::int32_t OwnGameState() { return Tutorial().GameSM->GetCurrentIndex(); }
    int StepUntilOwnState(std::int32_t state, int limit = 600) {
        return StepUntil([&] { return OwnAnimationState() == state; }, limit);
    }
    // From the first sleep: waits until the character lies asleep, strikes W and steps
    // until it stands (asserting it does).
    void WakeTutorial();
    // Opens or closes the yes/no dialog, which pauses the game from the next frame on.
    void ShowDialog(bool shown) { Find("yesno")->SetPositionY(shown ? 0.0f : 660.0f); }
};

} // namespace TutorialTest
