// BirdSM: the bird flies its patrol, drops when the spear hits it, lies as meat, and
// waits hidden before it flies again.
#include "game/app/StateMachineTable.h"
#include "game/world/BirdClass.h"

namespace {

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

void BirdClass::DropEnter(float) {}
void BirdClass::DropUpdate(float) {}
void BirdClass::MeatEnter(float) {}
void BirdClass::RespawnEnter(float) {}
void BirdClass::RespawnUpdate(float) {}
void BirdClass::FlyEnter(float) {}
void BirdClass::FlyUpdate(float) {}
bool BirdClass::OnGround(float) { return false; }
bool BirdClass::FellIn(float) { return false; }
bool BirdClass::IsHidden(float) { return !GetVisible(); }
bool BirdClass::RespawnDone(float) { return counter >= 2000; }
bool BirdClass::HitBySpear(float) { return false; }
