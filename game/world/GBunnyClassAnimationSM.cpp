// The hole bunny's AnimationSM: stand at the top or bottom of a hole, move up or down,
// die when caught, wait hidden after being eaten.
#include "framework/FindObject.h"
#include "framework/GameRandom.h"
#include "game/app/StateMachineTable.h"
#include "game/world/GBunnyClass.h"
#include "game/world/WorldObject.h"

namespace {

// The hole band: the bunny stands out of a hole at the top, hidden in it at the bottom.
constexpr double kTop = -290.0;
constexpr double kBottom = -324.0;
constexpr float kRiseSpeed = 6.0f;
constexpr std::int32_t kFramesPerUnit = 32;
// Waits last 1 or 2 units.
constexpr int kDurationDraw = 1;
// Holes "hole0" to "hole3"; the bunny rises 10 px right of a hole's x.
constexpr int kHoleDraw = 3;
constexpr float kHoleOffsetX = 10.0f;
constexpr std::int32_t kRespawnFrames = 3000;
constexpr std::int32_t kLastDyingFrame = 4;

const StateRow<GBunnyClass> kStates[] = {
    {"RESPAWN", 0.0f, &GBunnyClass::RespawnEnter, &GBunnyClass::RespawnUpdate, nullptr},
    {"MOVE", 0.0f, &GBunnyClass::MoveEnter, &GBunnyClass::MoveUpdate, nullptr},
    {"STAND", 0.0f, &GBunnyClass::StandEnter, &GBunnyClass::StandUpdate, nullptr},
    {"DYING", 0.0f, &GBunnyClass::DyingEnter, &GBunnyClass::DyingUpdate, nullptr},
};

const TransitionRow<GBunnyClass> kTransitions[] = {
    {GBunnyClass::kRespawn, GBunnyClass::kStand, &GBunnyClass::RespawnDone, 0.0f},
    {GBunnyClass::kMove, GBunnyClass::kStand, &GBunnyClass::MoveDone, 0.0f},
    {GBunnyClass::kMove, GBunnyClass::kDying, &GBunnyClass::IsDead, 0.0f},
    {GBunnyClass::kStand, GBunnyClass::kMove, &GBunnyClass::StandDone, 0.0f},
    {GBunnyClass::kStand, GBunnyClass::kRespawn, &GBunnyClass::IsHidden, 0.0f},
    {GBunnyClass::kStand, GBunnyClass::kDying, &GBunnyClass::IsDead, 0.0f},
    {GBunnyClass::kDying, GBunnyClass::kRespawn, &GBunnyClass::IsHidden, 0.0f},
};

} // namespace

Core::SmartPointer<Kelvane::StateMachine<GBunnyClass>> GBunnyClass::BuildAnimationSM(GBunnyClass* owner) {
    return BuildStateMachine(kStates, kTransitions, kStand, 0.0f, owner, "AnimationSM");
}

void GBunnyClass::RespawnEnter(float) {
    counter = 0;
    opacity = 0.0f;
    SetFlipHorizontal(false);
}

void GBunnyClass::RespawnUpdate(float) { ++counter; }

void GBunnyClass::MoveEnter(float) {
    counter = 0;
    if (!dead && GetCurrentAnimationIndex() != kDead)
        SetVelocity(Math::Vector2D(0.0f, goUp ? kRiseSpeed : -kRiseSpeed));
}

void GBunnyClass::MoveUpdate(float) {
    WorldObject::FadeIn(*this, opacity);
    ++counter;
}

void GBunnyClass::StandEnter(float) {
    if (!GetVisible()) {
        SetOldPositionXY(static_cast<float>(startX), static_cast<float>(startY));
        SetVisible(true);
        SetCurrentAnimationIndex(kShown, false);
        counter = 0;
    }
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    counter = 0;
    const double y = GetPositionY();
    if (y >= kTop) goUp = false;
    if (y <= kBottom) goUp = true;
    duration = Kelvane::RandomInteger(kDurationDraw) + 1;
    if (!goUp) return;
    // At the bottom it moves, unseen, to the hole it rises from next.
    const Core::String hole = Core::String("hole") + Core::String(Kelvane::RandomInteger(kHoleDraw));
    if (const auto* sprite = Kelvane::FindObject<Kelvane::Sprite>(hole))
        SetOldPositionXY(sprite->GetPositionX() + kHoleOffsetX, static_cast<float>(kBottom));
}

void GBunnyClass::StandUpdate(float) {
    WorldObject::FadeIn(*this, opacity);
    ++counter;
}

void GBunnyClass::DyingEnter(float) {
    SetCurrentAnimationIndex(kDyingAnimation, false);
    counter = 0;
    // It pops up out of its hole to die in view.
    SetOldPositionXY(GetPositionX(), static_cast<float>(kTop));
}

void GBunnyClass::DyingUpdate(float) {
    if (GetCurrentAnimationIndex() == kDyingAnimation && GetCurrentFrameIndex() == kLastDyingFrame)
        SetCurrentAnimationIndex(kDead, false);
}

bool GBunnyClass::RespawnDone(float) { return counter >= kRespawnFrames; }

bool GBunnyClass::MoveDone(float) {
    const double y = GetPositionY();
    return GetVisible() && (y >= kTop || y <= kBottom);
}

bool GBunnyClass::StandDone(float) { return GetVisible() && counter >= duration * kFramesPerUnit; }
bool GBunnyClass::IsDead(float) { return dead; }
bool GBunnyClass::IsHidden(float) { return WorldObject::IsHidden(*this); }
