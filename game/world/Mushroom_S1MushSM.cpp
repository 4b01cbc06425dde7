// "mush": an eaten (hidden) mushroom grows back out of sight for 1200 frames, then comes up
// again where it was and fades in.
#include "game/app/StateMachineTable.h"
#include "game/world/Mushroom_S1.h"
#include "game/world/WorldObject.h"

namespace {

// Visibility drives the cycle: a hidden mushroom moves to "grow", whose count leads back to
// "stop", which shows it and fades it in from the opacity that "grow" cleared.
const StateRow<Mushroom_S1> kStates[] = {
    {"grow", 0.0f, &Mushroom_S1::GrowEnter, &Mushroom_S1::GrowUpdate, nullptr},
    {"stop", 0.0f, &Mushroom_S1::StopEnter, &Mushroom_S1::StopUpdate, nullptr},
};

const TransitionRow<Mushroom_S1> kTransitions[] = {
    {Mushroom_S1::kGrow, Mushroom_S1::kStop, &Mushroom_S1::RegrowDone, 0.0f},
    {Mushroom_S1::kStop, Mushroom_S1::kGrow, &Mushroom_S1::IsHidden, 0.0f},
};

} // namespace

Core::SmartPointer<Mushroom_S1::Machine> Mushroom_S1::BuildMushSM(Mushroom_S1* owner) {
    return BuildStateMachine(kStates, kTransitions, kStop, 0.0f, owner, "mush");
}

void Mushroom_S1::GrowEnter(float) {
    counter = 0;
    opacity = 0.0f;
}

void Mushroom_S1::GrowUpdate(float) { ++counter; }

// The guard keeps a mushroom that is already showing from being lifted. One eaten at y = 10 sank
// to -198, and adding kSink brings it back to 10.
void Mushroom_S1::StopEnter(float) {
    if (GetVisible()) return;
    SetVisible(true);
    SetPositionY(static_cast<float>(GetPositionY()) + kSink);
    counter = 0;
}

// The fade level lives in `opacity`, which is saved, so a loaded mushroom goes on from the level
// it had.
void Mushroom_S1::StopUpdate(float) { WorldObject::FadeIn(*this, opacity); }

bool Mushroom_S1::RegrowDone(float) { return counter >= kRegrowFrames; }

bool Mushroom_S1::IsHidden(float) { return WorldObject::IsHidden(*this); }
