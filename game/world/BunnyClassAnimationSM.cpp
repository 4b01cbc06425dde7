// The bunny's AnimationSM: stand and move in turns, die when caught, wait hidden after
// being eaten and come back at the start.
#include "game/app/StateMachineTable.h"
#include "game/world/BunnyClass.h"

namespace {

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

void BunnyClass::MoveEnter(float) {}
void BunnyClass::MoveUpdate(float) {}
void BunnyClass::RespawnEnter(float) {}
void BunnyClass::RespawnUpdate(float) {}
void BunnyClass::DyingEnter(float) {}
void BunnyClass::DyingUpdate(float) {}
void BunnyClass::StandEnter(float) {}
void BunnyClass::StandUpdate(float) {}
bool BunnyClass::MoveDone(float) { return GetVisible() && counter >= duration * 32; }
bool BunnyClass::StandDone(float) { return GetVisible() && counter >= duration * 32; }
bool BunnyClass::IsDead(float) { return dead; }
bool BunnyClass::IsHidden(float) { return !GetVisible(); }
bool BunnyClass::RespawnDone(float) { return counter >= 2000; }
