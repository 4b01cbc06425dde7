// The tutorial character's animation machine: the stage character's eleven states in the
// tutorial's order, with the steps that differ (no dust trail, no transformation, the
// tutorial spear and respawn point, the tutorial's own sleep flag). The steps that touch
// none of that are the stage character's own.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterAnimationSteps.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/SpearClass_T.h"

#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "input/Keyboard.h"

namespace {

using C = CharacterClass_T;
using A = CharacterClass_T::AnimState;
using CharacterNeighbours::FindSprite;
using namespace CharacterSteps;

constexpr float kRespawnTime = 0.1f;
constexpr float kAttackTime = 0.79f;
constexpr float kEatTime = 0.8f;
constexpr float kStandJumpHold = 0.1f;

const StateRow<C> kStates[] = {
    {"ATK", kAttackTime, &C::AttackEnter, &C::AttackUpdate, nullptr},
    {"JUMP", 0.0f, &C::JumpEnter, &C::JumpUpdate, nullptr},
    {"A_CHARGE", 0.0f, &C::ChargeEnter, nullptr, nullptr},
    {"WALK", 0.0f, &C::WalkEnter, nullptr, &C::WalkExit},
    {"SQUAT", 0.0f, &C::SquatEnter, nullptr, nullptr},
    {"EAT", kEatTime, &C::EatEnter, nullptr, nullptr},
    {"PICK", 0.0f, &C::PickEnter, nullptr, nullptr},
    {"DEAD", 0.0f, &C::DeadEnter, &C::DeadUpdate, nullptr},
    {"RESPAWN", kRespawnTime, &C::RespawnEnter, nullptr, &C::RespawnExit},
    {"AWAKEN", 0.0f, &C::AwakenEnter, &C::AwakenUpdate, nullptr},
    {"STAND", 0.0f, &C::StandEnter, nullptr, nullptr},
};

// The stage character's transitions, state by state in the same order.
const TransitionRow<C> kTransitions[] = {
    {A::kRespawn, A::kAwaken, &C::Always, 0.0f},
    {A::kDead, A::kRespawn, &C::RespawnReady, 0.0f},
    {A::kDead, A::kAwaken, &C::SleepReady, 0.0f},
    {A::kCharge, A::kJump, &C::JumpKey, 0.0f},
    {A::kCharge, A::kWalk, &C::ChargeBroken, 0.0f},
    {A::kCharge, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kAttack, A::kStand, &C::AttackReleased, 0.0f},
    {A::kAttack, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kSquat, A::kStand, &C::SquatReleased, 0.0f},
    {A::kSquat, A::kEat, &C::HasEaten, 0.0f},
    {A::kSquat, A::kPick, &C::SpearReachable, 0.0f},
    {A::kSquat, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kJump, A::kStand, &C::JumpOver, 0.0f},
    // Never taken; kept because saved games hold their records.
    {A::kJump, A::kAttack, &C::Never, 0.0f},
    {A::kJump, A::kWalk, &C::Never, 0.0f},
    {A::kJump, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kEat, A::kSquat, &C::Always, 0.0f},
    {A::kEat, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kPick, A::kStand, &C::PickOver, 0.0f},
    {A::kPick, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kStand, A::kWalk, &C::IsMoving, 0.0f},
    {A::kStand, A::kJump, &C::StandJump, kStandJumpHold},
    {A::kStand, A::kSquat, &C::SquatAsked, 0.0f},
    {A::kStand, A::kAttack, &C::ThrowBegun, 0.0f},
    {A::kStand, A::kDead, &C::DeadOrAsleep, 0.0f},
    {A::kAwaken, A::kStand, &C::Awake, 0.0f},
    {A::kAwaken, A::kDead, &C::DiedAwake, 0.0f},
    {A::kWalk, A::kStand, &C::IsNotMoving, 0.0f},
    {A::kWalk, A::kJump, &C::JumpKey, 0.0f},
    {A::kWalk, A::kSquat, &C::SquatAsked, 0.0f},
    {A::kWalk, A::kAttack, &C::WalkAttack, 0.0f},
    {A::kWalk, A::kCharge, &C::ChargeReady, 0.0f},
    {A::kWalk, A::kDead, &C::DeadOrAsleep, 0.0f},
};

} // namespace

Core::SmartPointer<CharacterClass_T::Machine> BuildCharacterTAnimationSM(CharacterClass_T* owner) {
    return BuildStateMachine(kStates, kTransitions, A::kAwaken, 0.0f, owner, "AnimationSM");
}

// ---------------------------------------------------------------------------------------
// States

void CharacterClass_T::RespawnEnter(float) { CharacterSteps::RespawnEnter(*this); }

void CharacterClass_T::DeadEnter(float) {
    if (asleep) return;
    CharacterSteps::Die(*this);
}

void CharacterClass_T::DeadUpdate(float) { CharacterSteps::DeadUpdate(*this); }

void CharacterClass_T::AttackEnter(float) { CharacterSteps::AttackEnter(*this); }

void CharacterClass_T::JumpEnter(float) { CharacterSteps::JumpEnter(*this, true); }

void CharacterClass_T::JumpUpdate(float) { CharacterSteps::JumpUpdate(*this); }

void CharacterClass_T::PickEnter(float) { CharacterSteps::PickEnter<SpearClass_T>(*this); }

void CharacterClass_T::StandEnter(float) { CharacterSteps::StandEnter(*this); }

void CharacterClass_T::AwakenUpdate(float) { CharacterSteps::AwakenUpdate(*this); }

void CharacterClass_T::WalkEnter(float) { CharacterSteps::WalkEnter(*this); }

void CharacterClass_T::WalkExit(float) { UpdateChargeGauge(); }

// ---------------------------------------------------------------------------------------
// Conditions

bool CharacterClass_T::DeadOrAsleep(float) { return dead || asleep; }

bool CharacterClass_T::DiedAwake(float) { return dead && !asleep; }

bool CharacterClass_T::SleepReady(float) { return asleep && Food() > kGameOverFood; }

bool CharacterClass_T::StandJump(float) { return CharacterSteps::StandJump(*this); }

bool CharacterClass_T::SpearReachable(float) { return CharacterSteps::SpearReachable<SpearClass_T>(*this); }

bool CharacterClass_T::ThrowBegun(float) { return CharacterSteps::ThrowBegun<SpearClass_T>(*this); }

bool CharacterClass_T::WalkAttack(float) { return CharacterSteps::WalkAttack<SpearClass_T>(*this); }

bool CharacterClass_T::PickOver(float) { return GetCurrentFrameIndex() == kPickedFrame; }
