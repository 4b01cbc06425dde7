// BirdSM: the bird flies its patrol, drops when the spear hits it, lies as meat, and
// waits hidden before it flies again.
#include "game/app/StateMachineTable.h"
#include "game/world/BirdClass.h"
#include "game/world/BirdSteps.h"
#include "game/world/WorldObject.h"

namespace {

using BirdSteps::kGroundLine;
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
    BirdSteps::Fall(*this);
}

void BirdClass::MeatEnter(float) {
    BirdSteps::LieAsMeat(*this);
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

bool BirdClass::FellIn(float) { return BirdSteps::FellIn(*this); }

bool BirdClass::IsHidden(float) { return WorldObject::IsHidden(*this); }

bool BirdClass::RespawnDone(float) { return counter >= kRespawnFrames; }

bool BirdClass::HitBySpear(float) { return WorldObject::IsHitBySpear(*this); }
