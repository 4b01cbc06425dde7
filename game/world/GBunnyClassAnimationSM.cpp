// The hole bunny's AnimationSM: stand at the top or bottom of a hole, move up or down,
// die when caught, wait hidden after being eaten.
#include "game/app/StateMachineTable.h"
#include "game/world/GBunnyClass.h"

namespace {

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

void GBunnyClass::RespawnEnter(float) {}
void GBunnyClass::RespawnUpdate(float) {}
void GBunnyClass::MoveEnter(float) {}
void GBunnyClass::MoveUpdate(float) {}
void GBunnyClass::StandEnter(float) {}
void GBunnyClass::StandUpdate(float) {}
void GBunnyClass::DyingEnter(float) {}
void GBunnyClass::DyingUpdate(float) {}
bool GBunnyClass::RespawnDone(float) { return counter >= 3000; }
bool GBunnyClass::MoveDone(float) { return false; }
bool GBunnyClass::StandDone(float) { return GetVisible() && counter >= duration * 32; }
bool GBunnyClass::IsDead(float) { return dead; }
bool GBunnyClass::IsHidden(float) { return !GetVisible(); }
