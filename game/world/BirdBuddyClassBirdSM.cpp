// The companion's BirdSM: it flies (moved by the golden bird), drops when the spear hits
// it, lies as meat for a while, and waits before it flies again while the golden bird
// still flies.
#include "collision/DynamicObject.h"
#include "framework/FindObject.h"
#include "framework/GameRandom.h"
#include "game/app/StateMachineTable.h"
#include "game/world/BirdBuddyClass.h"
#include "game/world/SuperBirdClass.h"
#include "game/world/BirdSteps.h"
#include "game/world/WorldObject.h"

namespace {

using B = BirdBuddyClass;

using BirdSteps::kGroundLine;
using BirdSteps::kPitLine;
constexpr std::uint32_t kGoalLine = 10;
constexpr std::int32_t kFallingAnimation = 2;
// Meat not eaten within this many frames is given up.
constexpr std::int32_t kMeatFrames = 900;
// RESPAWN lasts at least 30 s (its minimum time) and at least this many frames.
constexpr std::int32_t kRespawnFrames = 2400;
// Flying, the companions share Z 1 and meet the spear on Z 2; falling, they leave both.
constexpr std::uint8_t kFlyingZ = 1;
constexpr std::uint8_t kFallingZ = 3;
constexpr std::uint8_t kSpearZ = 2;
// The flap starts on a random frame up to this one, so the companions flap out of step.
constexpr int kLastStartFrame = 4;

const StateRow<B> kStates[] = {
    {"FLY", 0.0f, &B::FlyEnter, &B::FlyUpdate, nullptr},
    {"DROP", 0.0f, &B::DropEnter, &B::DropUpdate, nullptr},
    {"RESPAWN", 30.0f, &B::RespawnEnter, &B::RespawnUpdate, nullptr},
    {"MEAT", 0.0f, &B::MeatEnter, &B::MeatUpdate, nullptr},
};

const TransitionRow<B> kTransitions[] = {
    {B::kFly, B::kDrop, &B::HitBySpear, 0.0f},
    {B::kDrop, B::kMeat, &B::OnGround, 0.0f},
    {B::kDrop, B::kRespawn, &B::FellIn, 0.0f},
    {B::kRespawn, B::kFly, &B::MayReturn, 0.0f},
    {B::kMeat, B::kRespawn, &B::Gone, 0.0f},
};

} // namespace

Core::SmartPointer<B::Machine> BirdBuddyClass::BuildBuddySM(BirdBuddyClass* owner) {
    return BuildStateMachine(kStates, kTransitions, B::kFly, 0.0f, owner, "BirdSM");
}

void BirdBuddyClass::SetFlyingCollision(Collision2D::DynamicObject& collision) {
    collision.SetZCollision(kFlyingZ);
    collision.SetCanCollid(kSpearZ, true);
}

void BirdBuddyClass::SetFallingCollision(Collision2D::DynamicObject& collision) {
    collision.SetZCollision(kFallingZ);
    collision.SetCanCollid(kSpearZ, false);
}

void BirdBuddyClass::FlyEnter(float) {
    SetOldPositionXY(static_cast<float>(startX), static_cast<float>(startY));
    edible = false;
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    SetOpacity(0.0f);
    SetCurrentAnimationIndex(kFlying, false);
    SetVisible(true);
    Play(true);
    SetAnimationSpeed(1.0f);
    counter = 0;
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) SetFlyingCollision(*collision);
    SetCurrentFrameIndex(Kelvane::RandomInteger(kLastStartFrame), false);
}

void BirdBuddyClass::FlyUpdate(float) { WorldObject::FadeIn(*this); }

void BirdBuddyClass::DropEnter(float) {
    SetCurrentAnimationIndex(kFallingAnimation, false);
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) SetFallingCollision(*collision);
    WorldObject::PlaySound("birdDie");
}

void BirdBuddyClass::DropUpdate(float) {
    BirdSteps::Fall(*this);
    WorldObject::FadeIn(*this);
}

void BirdBuddyClass::RespawnEnter(float) { counter = 0; }

void BirdBuddyClass::RespawnUpdate(float) { ++counter; }

void BirdBuddyClass::MeatEnter(float) {
    BirdSteps::LieAsMeat(*this);
    counter = 0;
}

void BirdBuddyClass::MeatUpdate(float) {
    ++counter;
    WorldObject::FadeIn(*this);
}

bool BirdBuddyClass::HitBySpear(float) { return WorldObject::IsHitBySpear(*this); }

bool BirdBuddyClass::OnGround(float) { return WorldObject::IsOnLine(*this, kGroundLine); }

bool BirdBuddyClass::FellIn(float) { return BirdSteps::FellIn(*this); }

// A companion comes back only to a golden bird that still flies.
bool BirdBuddyClass::MayReturn(float) {
    if (counter < kRespawnFrames) return false;
    const SuperBirdClass* leader = Kelvane::FindObject<SuperBirdClass>(Core::String("gbird"));
    if (leader == nullptr) return false;
    const std::int32_t animation = leader->GetCurrentAnimationIndex();
    return animation == SuperBirdClass::kFlying || animation == SuperBirdClass::kTurning;
}

bool BirdBuddyClass::Gone(float) {
    return !GetVisible() || counter >= kMeatFrames || WorldObject::IsOnLine(*this, kPitLine) ||
           WorldObject::IsOnLine(*this, kGoalLine);
}
