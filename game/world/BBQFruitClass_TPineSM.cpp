// PINE_SM: the pineapple stays without forces until the spear hits it, then drops for
// good (DROP has no way out).
#include "game/app/StateMachineTable.h"
#include "game/world/BBQFruitClass_T.h"
#include "game/world/WorldObject.h"

namespace {

// Describes the pineapple's machine as two tables and supplies the steps they point to. It begins
// in STAY, whose entry clears the forces, and a spear hit leads to DROP, whose update applies the
// fall forces.
constexpr std::uint32_t kGroundLine = 0;

// Rows follow the State enum, DROP 0 and STAY 1, since transitions and the start state refer to
// them by it.
const StateRow<BBQFruitClass_T> kStates[] = {
    {"DROP", 0.0f, nullptr, &BBQFruitClass_T::DropUpdate, &BBQFruitClass_T::DropExit},
    {"STAY", 0.0f, &BBQFruitClass_T::StayEnter, nullptr, nullptr},
};

// The hold time of 0 lets a hit count without having to last.
const TransitionRow<BBQFruitClass_T> kTransitions[] = {
    {BBQFruitClass_T::kStay, BBQFruitClass_T::kDrop, &BBQFruitClass_T::HitBySpear, 0.0f},
};

} // namespace

Core::SmartPointer<Kelvane::StateMachine<BBQFruitClass_T>> BBQFruitClass_T::BuildPineSM(BBQFruitClass_T* owner) {
    return BuildStateMachine(kStates, kTransitions, kStay, 0.0f, owner, "PINE_SM");
}

void BBQFruitClass_T::DropUpdate(float) { WorldObject::ApplyFallForces(*this); }

void BBQFruitClass_T::DropExit(float) {
    if (WorldObject::IsOnLine(*this, kGroundLine)) RemoveAllForces();
}

void BBQFruitClass_T::StayEnter(float) { RemoveAllForces(); }

bool BBQFruitClass_T::HitBySpear(float) { return WorldObject::IsHitBySpear(*this); }
