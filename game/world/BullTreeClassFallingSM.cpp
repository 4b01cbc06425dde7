// BullTreeClass's FallingSM: standing, just fallen (the crash; held 0.4 s), settled.
#include "game/world/BullTreeClass.h"

#include "game/app/StateMachineTable.h"

namespace {

constexpr std::int32_t kFell = static_cast<std::int32_t>(FallingState::Fell);
constexpr std::int32_t kStop = static_cast<std::int32_t>(FallingState::Stop);
constexpr std::int32_t kNeutral = static_cast<std::int32_t>(FallingState::Neutral);

const StateRow<BullTreeClass> kStates[] = {
    {"FELL", FallingTree::kFellMinimumTime, &BullTreeClass::FellEnter, nullptr, nullptr},
    {"STOP", 0.0f, &BullTreeClass::StopEnter, &BullTreeClass::StopUpdate, nullptr},
    {"NEUTRAL", 0.0f, &BullTreeClass::NeutralEnter, nullptr, nullptr},
};

const TransitionRow<BullTreeClass> kTransitions[] = {
    {kFell, kStop, &BullTreeClass::Always, 0.0f},
    {kNeutral, kFell, &BullTreeClass::HasFallen, 0.0f},
};

} // namespace

WorldObject::Machine<BullTreeClass> BuildBullTreeFallingSM(BullTreeClass* owner) {
    return BuildStateMachine(kStates, kTransitions, kNeutral, 0.0f, owner, "FallingSM");
}

bool BullTreeClass::HasFallen(float) { return fallen; }
bool BullTreeClass::Always(float) { return true; }

void BullTreeClass::FellEnter(float) { WorldObject::PlaySound("treeCrash"); }
// Settled: the turning ends.
void BullTreeClass::StopEnter(float) { falling = false; }
void BullTreeClass::StopUpdate(float) { FallingTree::SettleDust(DustName()); }
void BullTreeClass::NeutralEnter(float) { fallen = false; }
