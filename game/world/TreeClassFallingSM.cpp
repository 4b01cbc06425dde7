// TreeClass's FallingSM: standing, just fallen (held 0.4 s), settled.
#include "game/world/TreeClass.h"

#include "game/app/StateMachineTable.h"

namespace {

constexpr std::int32_t kFell = static_cast<std::int32_t>(FallingState::Fell);
constexpr std::int32_t kStop = static_cast<std::int32_t>(FallingState::Stop);
constexpr std::int32_t kNeutral = static_cast<std::int32_t>(FallingState::Neutral);

const StateRow<TreeClass> kStates[] = {
    {"FELL", FallingTree::kFellMinimumTime, nullptr, nullptr, nullptr},
    {"STOP", 0.0f, &TreeClass::StopEnter, &TreeClass::StopUpdate, nullptr},
    {"NEUTRAL", 0.0f, &TreeClass::NeutralEnter, nullptr, nullptr},
};

const TransitionRow<TreeClass> kTransitions[] = {
    {kFell, kStop, &TreeClass::Always, 0.0f},
    {kNeutral, kFell, &TreeClass::HasFallen, 0.0f},
};

} // namespace

WorldObject::Machine<TreeClass> BuildTreeFallingSM(TreeClass* owner) {
    return BuildStateMachine(kStates, kTransitions, kNeutral, 0.0f, owner, "FallingSM");
}

bool TreeClass::HasFallen(float) { return fallen; }
bool TreeClass::Always(float) { return true; }

// Settled: the turning ends.
void TreeClass::StopEnter(float) { falling = false; }
void TreeClass::StopUpdate(float) { FallingTree::SettleDust(kDustName); }
void TreeClass::NeutralEnter(float) { fallen = false; }
