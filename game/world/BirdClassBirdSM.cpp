// BirdSM: the bird flies its patrol, drops when the spear hits it, lies as meat, and
// waits hidden before it flies again.
#include "game/app/StateMachineTable.h"
#include "game/world/BirdClass.h"
#include "game/world/WorldObject.h"

namespace {

constexpr std::uint32_t kGroundLine = 0;
constexpr std::uint32_t kPitLine = 3;
// The fall holds on this frame of the falling animation; the meat shows the next one.
constexpr std::int32_t kFallFrame = 1;
constexpr std::int32_t kMeatFrame = 2;
// RESPAWN lasts at least 30 s (its minimum time) and at least this many frames.
constexpr std::int32_t kRespawnFrames = 2000;
constexpr float kFlightSpeed = -14.0f;

const StateRow<BirdClass> kStates[] = {
    {"DROP", 0.0f, &BirdClass::DropEnter, &BirdClass::DropUpdate, nullptr},
    {"MEAT", 0.0f, &BirdClass::MeatEnter, nullptr, nullptr},
    {"RESPAWN", 30.0f, &BirdClass::RespawnEnter, &BirdClass::RespawnUpdate, nullptr},
    {"FLY", 0.0f, &BirdClass::FlyEnter, &BirdClass::FlyUpdate, nullptr},
};

const TransitionRow<BirdClass> kTransitions[] = {
    {BirdClass::kDrop, BirdClass::kMeat, &BirdClass::OnGround, 0.0f},
    {BirdClass::kDrop, BirdClass::kRespawn, &BirdClass::FellIn, 0.0f},
    {BirdClass::kMeat, BirdClass::kRespawn, &BirdClass::IsHidden, 0.0f},
    {BirdClass::kRespawn, BirdClass::kFly, &BirdClass::RespawnDone, 0.0f},
    {BirdClass::kFly, BirdClass::kDrop, &BirdClass::HitBySpear, 0.0f},
};

} // namespace

Core::SmartPointer<Kelvane::StateMachine<BirdClass>> BirdClass::BuildBirdSM(BirdClass* owner) {
    return BuildStateMachine(kStates, kTransitions, kFly, 0.0f, owner, "BirdSM");
}

void BirdClass::DropEnter(float) {
    SetCurrentAnimationIndex(kFalling, false);
    WorldObject::PlaySound("birdDie");
    WorldObject::StopSound("birdFly");
}

void BirdClass::DropUpdate(float) {
    if (GetCurrentFrameIndex() == kFallFrame) Pause();
    WorldObject::ApplyFallForces(*this);
}

void BirdClass::MeatEnter(float) {
    SetCurrentFrameIndex(kMeatFrame, false);
    edible = true;
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
}

void BirdClass::RespawnEnter(float) {
    counter = 0;
    opacity = 0.0f;
}

void BirdClass::RespawnUpdate(float) { ++counter; }

void BirdClass::FlyEnter(float) {
    // A teleport: the collision sweep does not run from where the bird was.
    SetOldPositionXY(static_cast<float>(startX), static_cast<float>(startY));
    edible = false;
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    SetCurrentAnimationIndex(kFlying, false);
    SetVisible(true);
    Play(true);
    counter = 0;
    SetVelocity(Math::Vector2D(kFlightSpeed, 0.0f));
}

void BirdClass::FlyUpdate(float) { FlightStep(); }

bool BirdClass::OnGround(float) { return WorldObject::IsOnLine(*this, kGroundLine); }

// A pit takes the bird at once: it hides, and the condition leads it to RESPAWN.
bool BirdClass::FellIn(float) {
    if (!WorldObject::IsOnLine(*this, kPitLine)) return false;
    SetVisible(false);
    edible = false;
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    return true;
}

bool BirdClass::IsHidden(float) { return WorldObject::IsHidden(*this); }

bool BirdClass::RespawnDone(float) { return counter >= kRespawnFrames; }

bool BirdClass::HitBySpear(float) { return WorldObject::IsHitBySpear(*this); }
