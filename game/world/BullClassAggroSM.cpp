// The bull's AggroSM: idle at home, run at the character, stop and walk home, charge after
// a spear hit, die on the wall line and lie dead. Conditions and state steps.
#include "game/world/BullClass.h"

#include "game/app/StateMachineTable.h"

#include <cmath>

namespace {

constexpr std::int32_t kAggro = static_cast<std::int32_t>(BullState::Aggro);
constexpr std::int32_t kDeaggro = static_cast<std::int32_t>(BullState::Deaggro);
constexpr std::int32_t kWalk = static_cast<std::int32_t>(BullState::Walk);
constexpr std::int32_t kFullAttack = static_cast<std::int32_t>(BullState::FullAttack);
constexpr std::int32_t kDead = static_cast<std::int32_t>(BullState::Dead);
constexpr std::int32_t kIdle = static_cast<std::int32_t>(BullState::Idle);
constexpr std::int32_t kDying = static_cast<std::int32_t>(BullState::Dying);

// A stop lasts at least this long, even when the character comes straight back.
constexpr float kDeaggroMinimumTime = 2.0f;  // seconds

const StateRow<BullClass> kStates[] = {
    {"AGGRO", 0.0f, &BullClass::AggroEnter, nullptr, nullptr},
    {"DEAGGRO", kDeaggroMinimumTime, &BullClass::DeaggroEnter, &BullClass::DeaggroUpdate, nullptr},
    {"WALK", 0.0f, &BullClass::WalkEnter, &BullClass::WalkUpdate, nullptr},
    {"FULLATTACK", 0.0f, &BullClass::FullAttackEnter, &BullClass::FullAttackUpdate, nullptr},
    {"DEAD", 0.0f, &BullClass::DeadEnter, &BullClass::DeadUpdate, nullptr},
    {"IDLE", 0.0f, &BullClass::IdleEnter, nullptr, nullptr},
    {"DYING", 0.0f, &BullClass::DyingEnter, nullptr, nullptr},
};

// DEAGGRO's hit transition comes after the one that always holds, so it never fires: a
// hit during the stop counts once the bull has left it.
const TransitionRow<BullClass> kTransitions[] = {
    {kAggro, kDeaggro, &BullClass::Lost, 0.0f},
    {kAggro, kFullAttack, &BullClass::Hit, 0.0f},
    {kDeaggro, kAggro, &BullClass::Regained, 0.0f},
    {kDeaggro, kWalk, &BullClass::Always, 0.0f},
    {kDeaggro, kFullAttack, &BullClass::Hit, 0.0f},
    {kWalk, kIdle, &BullClass::Home, 0.0f},
    {kWalk, kAggro, &BullClass::InRange, 0.0f},
    {kWalk, kFullAttack, &BullClass::Hit, 0.0f},
    {kFullAttack, kDying, &BullClass::IsDead, 0.0f},
    {kFullAttack, kDeaggro, &BullClass::Escaped, 0.0f},
    {kIdle, kAggro, &BullClass::InRange, 0.0f},
    {kIdle, kFullAttack, &BullClass::Hit, 0.0f},
    {kDying, kDead, &BullClass::Landed, 0.0f},
};

// Both must be right of this line for the bull to chase.
constexpr double kChaseLine = 2000.0;
// Where the walk home ends.
constexpr double kHomeX = 2550.0;
// A character this close left of a bull standing at the chase line still cannot jump.
constexpr double kCornered = 200.0;
// A jump carries the character away once it is this much closer than `range`.
constexpr double kEscapeMargin = 100.0;

constexpr float kRunGravity = 9.8f;
constexpr float kAggroVelocity = -15.0f;
constexpr float kWalkVelocity = 5.0f;
constexpr float kWalkAnimationSpeed = 0.4f;
constexpr float kChargeVelocity = -18.0f;

// DEAGGRO loops frames 0 to 4, FULLATTACK 8 to 12 and starts the charge on frame 7, DYING
// ends on frame 8, and the dead bull lies on frame 16 from frame 13.
constexpr std::int32_t kDeaggroLoopEnd = 5;
constexpr std::int32_t kChargeLoopStart = 8;
constexpr std::int32_t kChargeLoopEnd = 13;
constexpr std::int32_t kChargeFrame = 7;
constexpr std::int32_t kDyingLastFrame = 8;
constexpr std::int32_t kDeadFrame = 13;
constexpr std::int32_t kLyingFrame = 16;

} // namespace

WorldObject::Machine<BullClass> BuildAggroSM(BullClass* owner) {
    return BuildStateMachine(kStates, kTransitions, kIdle, 0.0f, owner, "AggroSM");
}

// ---------------------------------------------------------------------------------------
// Conditions. bx is the bull's x, cx the character's.

bool BullClass::Lost(float) {
    const double bx = GetPositionX();
    const double cx = CharacterX();
    return IsCharacterDead() || bx - cx > range || cx <= kChaseLine || bx <= kChaseLine;
}

bool BullClass::Regained(float) {
    const double bx = GetPositionX();
    const double cx = CharacterX();
    return !IsCharacterDead() && bx - cx <= range && cx > kChaseLine && bx > kChaseLine;
}

bool BullClass::InRange(float) {
    const double bx = GetPositionX();
    const double cx = CharacterX();
    return bx - cx <= range && cx > kChaseLine && bx > kChaseLine;
}

bool BullClass::Escaped(float) {
    if (IsCharacterDead()) return true;
    return HasCharacterJumped() && static_cast<double>(GetPositionX()) - CharacterX() > range - kEscapeMargin;
}

bool BullClass::Hit(float) { return hitBySpear; }
bool BullClass::Home(float) { return GetPositionX() >= kHomeX; }
bool BullClass::IsDead(float) { return dead; }
bool BullClass::Landed(float) { return GetCurrentFrameIndex() == kDyingLastFrame; }
bool BullClass::Always(float) { return true; }

// ---------------------------------------------------------------------------------------
// States. A dead bull's enters of the running states change nothing but their sounds.

void BullClass::AggroEnter(float) {
    if (!dead) {
        SetAnimation(kRunAnimation);
        SetAnimationSpeed(1.0f);
        WorldObject::AddGravity(*this, kRunGravity);
        SetVelocity(Math::Vector2D(kAggroVelocity, 0.0f));
        SetFlipHorizontal(false);
        calm = false;
        SetCharacterCanJump(false);
    }
    WorldObject::PlaySound("bullDistrubed");
}

void BullClass::DeaggroEnter(float) {
    if (dead) return;
    SetAnimation(kAngryAnimation);
    SetAnimationSpeed(1.0f);
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    RemoveAllForces();
    SetFlipHorizontal(false);
    calm = true;
    SetCharacterCanJump(false);
    hitBySpear = false;
}

void BullClass::DeaggroUpdate(float) {
    const double bx = GetPositionX();
    if (!IsCharacterDead() && bx <= kChaseLine && bx - CharacterX() <= kCornered) SetCharacterCanJump(false);
    if (GetCurrentFrameIndex() >= kDeaggroLoopEnd) SetCurrentFrameIndex(0, false);
}

void BullClass::WalkEnter(float) {
    if (dead) return;
    SetAnimation(kRunAnimation);
    SetAnimationSpeed(kWalkAnimationSpeed);
    WorldObject::AddGravity(*this, kRunGravity);
    SetVelocity(Math::Vector2D(kWalkVelocity, 0.0f));
    SetFlipHorizontal(true);
    calm = true;
}

void BullClass::WalkUpdate(float) {
    const double bx = GetPositionX();
    if (!(bx - CharacterX() <= kCornered && bx <= kChaseLine)) SetCharacterCanJump(true);
}

void BullClass::FullAttackEnter(float) {
    if (!dead) {
        SetAnimation(kAngryAnimation);
        SetAnimationSpeed(1.0f);
        WorldObject::AddGravity(*this, kRunGravity);
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        SetFlipHorizontal(false);
        calm = false;
        SetCharacterCanJump(false);
    }
    WorldObject::PlaySound("bullRoar");
}

void BullClass::FullAttackUpdate(float) {
    if (GetCurrentFrameIndex() >= kChargeLoopEnd) SetCurrentFrameIndex(kChargeLoopStart, false);
    if (GetCurrentFrameIndex() == kChargeFrame) SetVelocity(Math::Vector2D(kChargeVelocity, 0.0f));
}

void BullClass::DeadEnter(float) {
    SetAnimation(kDeadAnimation);
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    RemoveAllForces();
    SetScale(1.0f, 1.0f);
    calm = true;
    SetCharacterCanJump(true);
}

void BullClass::DeadUpdate(float) {
    if (GetCurrentFrameIndex() != kDeadFrame) return;
    SetCurrentFrameIndex(kLyingFrame, false);
    Pause();
}

void BullClass::IdleEnter(float) {
    if (dead) return;
    SetAnimation(kIdleAnimation);
    SetAnimationSpeed(1.0f);
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    RemoveAllForces();
    SetFlipHorizontal(false);
    calm = true;
    SetCharacterCanJump(true);
}

void BullClass::DyingEnter(float) {
    SetAnimation(kDyingAnimation);
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    RemoveAllForces();
    hitBySpear = false;
    SetCharacterCanJump(true);
    WorldObject::PlaySound("bullCrash");
}
