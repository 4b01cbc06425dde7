// The animation machine's transitions, the same for every character class and kept in
// this order because saved games hold their records. Written once over the owning class
// `C` (whose conditions each row calls) and `S`, which names that class's state indices.
#pragma once

#include "game/app/StateMachineTable.h"

#include <cstddef>

// The standing jump key must be held this long (a tap does not jump).
constexpr float kStandJumpHoldSeconds = 0.1f;
constexpr std::size_t kCharacterAnimationTransitionCount = 33;

template <class C, class S>
struct CharacterAnimationTransitions {
    static const TransitionRow<C> rows[kCharacterAnimationTransitionCount];
};

template <class C, class S>
const TransitionRow<C> CharacterAnimationTransitions<C, S>::rows[kCharacterAnimationTransitionCount] = {
    {S::kRespawn, S::kAwaken, &C::Always, 0.0f},
    {S::kDead, S::kRespawn, &C::RespawnReady, 0.0f},
    {S::kDead, S::kAwaken, &C::SleepReady, 0.0f},
    {S::kCharge, S::kJump, &C::JumpKey, 0.0f},
    {S::kCharge, S::kWalk, &C::ChargeBroken, 0.0f},
    {S::kCharge, S::kDead, &C::DeadOrAsleep, 0.0f},
    {S::kAttack, S::kStand, &C::AttackReleased, 0.0f},
    {S::kAttack, S::kDead, &C::DeadOrAsleep, 0.0f},
    {S::kSquat, S::kStand, &C::SquatReleased, 0.0f},
    {S::kSquat, S::kEat, &C::HasEaten, 0.0f},
    {S::kSquat, S::kPick, &C::SpearReachable, 0.0f},
    {S::kSquat, S::kDead, &C::DeadOrAsleep, 0.0f},
    {S::kJump, S::kStand, &C::JumpOver, 0.0f},
    // Never taken; kept because saved games hold their records.
    {S::kJump, S::kAttack, &C::Never, 0.0f},
    {S::kJump, S::kWalk, &C::Never, 0.0f},
    {S::kJump, S::kDead, &C::DeadOrAsleep, 0.0f},
    {S::kEat, S::kSquat, &C::Always, 0.0f},
    {S::kEat, S::kDead, &C::DeadOrAsleep, 0.0f},
    {S::kPick, S::kStand, &C::PickOver, 0.0f},
    {S::kPick, S::kDead, &C::DeadOrAsleep, 0.0f},
    {S::kStand, S::kWalk, &C::IsMoving, 0.0f},
    {S::kStand, S::kJump, &C::StandJump, kStandJumpHoldSeconds},
    {S::kStand, S::kSquat, &C::SquatAsked, 0.0f},
    {S::kStand, S::kAttack, &C::ThrowBegun, 0.0f},
    {S::kStand, S::kDead, &C::DeadOrAsleep, 0.0f},
    {S::kAwaken, S::kStand, &C::Awake, 0.0f},
    {S::kAwaken, S::kDead, &C::DiedAwake, 0.0f},
    {S::kWalk, S::kStand, &C::IsNotMoving, 0.0f},
    {S::kWalk, S::kJump, &C::JumpKey, 0.0f},
    {S::kWalk, S::kSquat, &C::SquatAsked, 0.0f},
    {S::kWalk, S::kAttack, &C::WalkAttack, 0.0f},
    {S::kWalk, S::kCharge, &C::ChargeReady, 0.0f},
    {S::kWalk, S::kDead, &C::DeadOrAsleep, 0.0f},
};
