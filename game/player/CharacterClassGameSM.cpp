// The character's game machine: playing, the win at a goal segment and, after it, the
// fade to the loading picture that tells the game the level is done.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterGameSteps.h"
#include "game/player/CharacterNeighbours.h"

#include "framework/ParticleSystem.h"
#include "framework/Sound.h"

namespace {

using C = CharacterClass;

// The win effect shows this long before the fade begins.
constexpr float kWinTime = 2.0f;

const StateRow<C> kStates[] = {
    {"TRANSIT", 0.0f, &C::TransitEnter, &C::TransitUpdate, nullptr},
    {"PLAY", 0.0f, &C::PlayEnter, &C::PlayUpdate, nullptr},
    {"WIN", kWinTime, &C::WinEnter, &C::WinUpdate, nullptr},
};

const TransitionRow<C> kTransitions[] = {
    {C::kPlay, C::kWin, &C::TouchesGoal, 0.0f},
    {C::kWin, C::kTransit, &C::Always, 0.0f},
};

} // namespace

Core::SmartPointer<CharacterClass::Machine> BuildCharacterGameSM(CharacterClass* owner) {
    return BuildStateMachine(kStates, kTransitions, C::kPlay, 0.0f, owner, "GameSM");
}

void CharacterClass::TransitEnter(float) {}

void CharacterClass::TransitUpdate(float) { CharacterSteps::TransitUpdate(*this); }

void CharacterClass::PlayEnter(float) { CharacterSteps::PlayEnter(); }

void CharacterClass::PlayUpdate(float) { CharacterSteps::PlayUpdate(); }

void CharacterClass::WinEnter(float) { CharacterSteps::WinEnter(*this); }

void CharacterClass::WinUpdate(float) { controlsEnabled = false; }

bool CharacterClass::TouchesGoal(float) { return GetCollisionData().IsCollidedWithLineSegment(kGoalSegment); }
