// The stage-1 character's game machine: playing, the win at a goal segment and the fade
// that tells the game the level is done.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterGameSteps.h"
#include "game/player/CharacterNeighbours.h"

#include "framework/ParticleSystem.h"
#include "framework/Sound.h"

namespace {

using C = CharacterClass_S1;

constexpr float kWinTime = 2.0f;

// The transition rows and the builder name these states by C's constants, so the order of the rows
// has to follow those constants.
const StateRow<C> kStates[] = {
    {"TRANSIT", 0.0f, &C::TransitEnter, &C::TransitUpdate, nullptr},
    {"PLAY", 0.0f, &C::PlayEnter, &C::PlayUpdate, nullptr},
    {"WIN", kWinTime, &C::WinEnter, &C::WinUpdate, nullptr},
};

// One way through: touching the goal segment leads from PLAY to WIN, and WIN leads to TRANSIT. No
// row returns to PLAY or leaves TRANSIT, so this table has no way back into play.
const TransitionRow<C> kTransitions[] = {
    {C::kPlay, C::kWin, &C::TouchesGoal, 0.0f},
    {C::kWin, C::kTransit, &C::Always, 0.0f},
};

} // namespace

Core::SmartPointer<CharacterClass_S1::Machine> BuildCharacter_S1GameSM(CharacterClass_S1* owner) {
    return BuildStateMachineAs<CharacterClass>(kStates, kTransitions, C::kPlay, 0.0f, owner, "GameSM");
}

void CharacterClass_S1::TransitEnter(float) {}

void CharacterClass_S1::TransitUpdate(float) { CharacterSteps::TransitUpdate(*this); }

void CharacterClass_S1::PlayEnter(float) { CharacterSteps::PlayEnter(); }

void CharacterClass_S1::PlayUpdate(float) { CharacterSteps::PlayUpdate(); }

void CharacterClass_S1::WinEnter(float) { CharacterSteps::WinEnter(*this); }

// Repeated every update because the platform machine switches the controls back on by itself, for
// example in GroundEnter when the character lands during the win.
void CharacterClass_S1::WinUpdate(float) { controlsEnabled = false; }

bool CharacterClass_S1::TouchesGoal(float) { return GetCollisionData().IsCollidedWithLineSegment(kGoalSegment); }
