// The tutorial character's game machine: the stage character's, with a goal that counts
// only at collision Z 10 and controls held off while hanging against the goal.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/CharacterGameSteps.h"
#include "game/player/CharacterNeighbours.h"

#include "collision/DynamicObject.h"
#include "framework/FindObject.h"
#include "framework/Sound.h"

namespace {

using C = CharacterClass_T;
using G = CharacterClass_T::GameState;

constexpr float kWinTime = 2.0f;

const StateRow<C> kStates[] = {
    {"TRANSIT", 0.0f, &C::TransitEnter, &C::TransitUpdate, nullptr},
    {"PLAY", 0.0f, &C::PlayEnter, &C::PlayUpdate, nullptr},
    {"WIN", kWinTime, &C::WinEnter, &C::WinUpdate, nullptr},
};

const TransitionRow<C> kTransitions[] = {
    {G::kPlay, G::kWin, &C::TouchesGoal, 0.0f},
    {G::kWin, G::kTransit, &C::Always, 0.0f},
};

} // namespace

Core::SmartPointer<CharacterClass_T::Machine> BuildCharacterTGameSM(CharacterClass_T* owner) {
    return BuildStateMachineAs<CharacterClass>(kStates, kTransitions, G::kPlay, 0.0f, owner, "GameSM");
}

void CharacterClass_T::TransitUpdate(float) { CharacterSteps::TransitUpdate(*this); }

void CharacterClass_T::PlayUpdate(float dt) {
    // Hanging against the goal in the air the character cannot push on.
    const Kelvane::CollisionData data = GetCollisionData();
    controlsEnabled =
        !(data.IsCollidedWithLineSegment(kGoalSegment) && !data.IsCollidedWithLineSegment(kGroundSegment));
    CharacterClass::PlayUpdate(dt);
}

bool CharacterClass_T::TouchesGoal(float) {
    if (!GetCollisionData().IsCollidedWithLineSegment(kGoalSegment)) return false;
    const CharacterClass_T* character = Kelvane::FindObject<CharacterClass_T>("character");
    const Collision2D::DynamicObject* collision = character != nullptr ? character->GetCollisionObject() : nullptr;
    return collision != nullptr && collision->GetZCollision() == kGoalZ;
}
