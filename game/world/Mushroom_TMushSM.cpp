// "mush": a standing mushroom fades in; once hidden (eaten) it counts 1200 frames away,
// then comes back up to its place.
#include "game/app/StateMachineTable.h"
#include "game/world/Mushroom_T.h"
#include "game/world/WorldObject.h"

namespace {

// Alternates a mushroom between standing and being away, counting time in updates and ignoring dt.
// Entering "grow" clears the count and the fade; entering "stop" brings the mushroom back, and its
// update then fades it in.
const StateRow<Mushroom_T> kStates[] = {
    {"grow", 0.0f, &Mushroom_T::GrowEnter, &Mushroom_T::GrowUpdate, nullptr},
    {"stop", 0.0f, &Mushroom_T::StopEnter, &Mushroom_T::StopUpdate, nullptr},
};

const TransitionRow<Mushroom_T> kTransitions[] = {
    {Mushroom_T::kGrow, Mushroom_T::kStop, &Mushroom_T::Regrown, 0.0f},
    {Mushroom_T::kStop, Mushroom_T::kGrow, &Mushroom_T::Hidden, 0.0f},
};

} // namespace

Core::SmartPointer<Kelvane::StateMachine<Mushroom_T>> BuildMushroomTMushSM(Mushroom_T* owner) {
    return BuildStateMachine(kStates, kTransitions, Mushroom_T::kStop, 0.0f, owner, "mush");
}

void Mushroom_T::GrowEnter(float) {
    counter = 0;
    opacity = 0.0f;
}

void Mushroom_T::GrowUpdate(float) { ++counter; }

void Mushroom_T::StopEnter(float) {
    // A mushroom that is still visible, as at the first start, never sank; lifting it would leave
    // it 208 pixels too high.
    if (GetVisible()) return;
    SetVisible(true);
    // Undoes the sinking: one that sank from 300 to 92 returns to 300.
    SetPositionY(GetPositionY() + kSink);
    counter = 0;
}

void Mushroom_T::StopUpdate(float) { WorldObject::FadeIn(*this, opacity); }

bool Mushroom_T::Regrown(float) { return counter >= kRegrowFrames; }

bool Mushroom_T::Hidden(float) { return WorldObject::IsHidden(*this); }
