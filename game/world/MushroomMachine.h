// The "mush" machine that both mushroom classes run: an eaten (hidden) mushroom counts its
// frames out of sight, then comes back up to where it was and fades in. Each class keeps
// its own machine (its record holds it), so the tables and the steps are templates over
// the class; its member steps call these. The state they step is MushroomFields, which
// both classes inherit.
#pragma once

#include "core/SmartPointer.h"
#include "framework/StateFields.h"
#include "framework/StateMachine.h"
#include "game/app/StateMachineTable.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"

#include <cmath>
#include <cstdint>

// A mushroom's own state beyond the roast food's window: its record and the state hash
// hold these. Neither is set at the start: a placed mushroom fades in from 0.
struct MushroomFields {
    std::int32_t counter = 0;   // frames spent growing back
    float opacity = 0.0f;       // fade-in level

    KELVANE_STATE_FIELDS("the mushroom", counter, opacity)
};

namespace MushroomMachine {

// Refuses a mushroom's state read from a record that play cannot give: "grow" counts up
// to the regrowth time and no further, and the fade is an opacity.
template <class Mushroom>
void CheckRecord(Core::File& file, const MushroomFields& fields) {
    Core::RecordCheck(file, "the mushroom")
        .Within("count", fields.counter, 0, Mushroom::kRegrowFrames)
        .Within("opacity", fields.opacity, RecordBounds::kLowestOpacity, RecordBounds::kHighestOpacity);
}

// The machine starts in STOP: a placed mushroom stands and fades in.
template <class Mushroom>
Core::SmartPointer<Kelvane::StateMachine<Mushroom>> Build(Mushroom* owner) {
    static const StateRow<Mushroom> kStates[] = {
        {"grow", 0.0f, &Mushroom::GrowEnter, &Mushroom::GrowUpdate, nullptr},
        {"stop", 0.0f, &Mushroom::StopEnter, &Mushroom::StopUpdate, nullptr},
    };
    static const TransitionRow<Mushroom> kTransitions[] = {
        {Mushroom::kGrow, Mushroom::kStop, &Mushroom::RegrowDone, 0.0f},
        {Mushroom::kStop, Mushroom::kGrow, &Mushroom::IsHidden, 0.0f},
    };
    return BuildStateMachine(kStates, kTransitions, Mushroom::kStop, 0.0f, owner, "mush");
}

template <class Mushroom>
void GrowEnter(Mushroom& mushroom) {
    mushroom.counter = 0;
    mushroom.opacity = 0.0f;
}

// Back up where it was eaten, shown and counting afresh; a shown one stays as it is.
template <class Mushroom>
void StopEnter(Mushroom& mushroom) {
    if (mushroom.GetVisible()) return;
    mushroom.SetVisible(true);
    mushroom.SetPositionY(mushroom.GetPositionY() + Mushroom::kSink);
    mushroom.counter = 0;
}

template <class Mushroom>
bool RegrowDone(const Mushroom& mushroom) {
    return mushroom.counter >= Mushroom::kRegrowFrames;
}

} // namespace MushroomMachine
