// The bunny's AnimationSM: stand and move in turns, die when caught, wait hidden after
// being eaten and come back at the start.
#include "framework/GameRandom.h"
#include "game/app/StateMachineTable.h"
#include "game/world/BunnyClass.h"
#include "game/world/WorldObject.h"

namespace {

// Moves and stands last `duration` units of this many frames.
constexpr std::int32_t kFramesPerUnit = 32;
// Durations are drawn from 1 to the longest.
constexpr int kDurationDraw = BunnyClass::kLongestDuration - 1;
constexpr std::int32_t kRespawnFrames = 2000;
constexpr float kWalkSpeed = 5.0f;
constexpr float kWalkGravity = 9.8f;
// The dying animation turns into the dead one at this frame.
constexpr std::int32_t kLastDyingFrame = 4;

const StateRow<BunnyClass> kStates[] = {
    {"MOVE", 0.0f, &BunnyClass::MoveEnter, &BunnyClass::MoveUpdate, nullptr},
    {"RESPAWN", 0.0f, &BunnyClass::RespawnEnter, &BunnyClass::RespawnUpdate, nullptr},
    {"DYING", 0.0f, &BunnyClass::DyingEnter, &BunnyClass::DyingUpdate, nullptr},
    {"STAND", 0.0f, &BunnyClass::StandEnter, &BunnyClass::StandUpdate, nullptr},
};

const TransitionRow<BunnyClass> kTransitions[] = {
    {BunnyClass::kMove, BunnyClass::kStand, &BunnyClass::MoveDone, 0.0f},
    {BunnyClass::kMove, BunnyClass::kDying, &BunnyClass::IsDead, 0.0f},
    {BunnyClass::kRespawn, BunnyClass::kStand, &BunnyClass::RespawnDone, 0.0f},
    {BunnyClass::kDying, BunnyClass::kRespawn, &BunnyClass::IsHidden, 0.0f},
    {BunnyClass::kStand, BunnyClass::kMove, &BunnyClass::StandDone, 0.0f},
    {BunnyClass::kStand, BunnyClass::kRespawn, &BunnyClass::IsHidden, 0.0f},
    {BunnyClass::kStand, BunnyClass::kDying, &BunnyClass::IsDead, 0.0f},
};

} // namespace

Core::SmartPointer<Kelvane::StateMachine<BunnyClass>> BunnyClass::BuildAnimationSM(BunnyClass* owner) {
    return BuildStateMachine(kStates, kTransitions, kStand, 0.0f, owner, "AnimationSM");
}

void BunnyClass::MoveEnter(float) {
    if (!dead && GetCurrentAnimationIndex() != kDead) {
        SetCurrentAnimationIndex(kMoving, false);
        WorldObject::AddGravity(*this, kWalkGravity);
        // Right when it faced right, then left: the flip remembers the way back.
        if (!GetFlipHorizontal()) {
            SetVelocity(Math::Vector2D(kWalkSpeed, 0.0f));
            SetFlipHorizontal(true);
        } else {
            SetVelocity(Math::Vector2D(-kWalkSpeed, 0.0f));
            SetFlipHorizontal(false);
        }
    }
    counter = 0;
}

void BunnyClass::MoveUpdate(float) {
    WorldObject::FadeIn(*this, opacity);
    ++counter;
}

void BunnyClass::RespawnEnter(float) {
    counter = 0;
    opacity = 0.0f;
    SetFlipHorizontal(false);
}

void BunnyClass::RespawnUpdate(float) { ++counter; }

void BunnyClass::DyingEnter(float) {
    SetCurrentAnimationIndex(kDyingAnimation, false);
    counter = 0;
}

void BunnyClass::DyingUpdate(float) {
    if (GetCurrentAnimationIndex() == kDyingAnimation && GetCurrentFrameIndex() == kLastDyingFrame)
        SetCurrentAnimationIndex(kDead, false);
}

void BunnyClass::StandEnter(float) {
    if (!GetVisible()) {
        SetOldPositionXY(static_cast<float>(startX), static_cast<float>(startY));
        SetVisible(true);
        SetCurrentAnimationIndex(kStanding, false);
        counter = 0;
    }
    counter = 0;
    // A new length before each move right; the move left back keeps it.
    if (!GetFlipHorizontal()) duration = Kelvane::RandomInteger(kDurationDraw) + 1;
    if (!dead && GetCurrentAnimationIndex() != kDead) {
        SetCurrentAnimationIndex(kStanding, false);
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        RemoveAllForces();
    }
}

void BunnyClass::StandUpdate(float) {
    WorldObject::FadeIn(*this, opacity);
    ++counter;
}

bool BunnyClass::MoveDone(float) { return GetVisible() && counter >= duration * kFramesPerUnit; }
bool BunnyClass::StandDone(float) { return GetVisible() && counter >= duration * kFramesPerUnit; }
bool BunnyClass::IsDead(float) { return dead; }
bool BunnyClass::IsHidden(float) { return WorldObject::IsHidden(*this); }
bool BunnyClass::RespawnDone(float) { return counter >= kRespawnFrames; }
