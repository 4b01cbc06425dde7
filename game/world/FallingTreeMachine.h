// FallingSM of both falling trees: standing (NEUTRAL), just fallen (FELL, held 0.4 s) and
// settled (STOP). Each tree class keeps its own machine (its record holds it), so the table
// is built per class from this template; only FELL's entry differs between them.
#pragma once

#include "game/app/StateMachineTable.h"
#include "game/world/FallingTree.h"
#include "game/world/WorldObject.h"

#include <cstdint>

namespace FallingTree {

// `fellEnter`: the tree's step on landing, or null for none.
template <class Tree>
WorldObject::Machine<Tree> BuildFallingSM(Tree* owner, void (Tree::*fellEnter)(float)) {
    constexpr std::int32_t kFell = static_cast<std::int32_t>(FallingState::Fell);
    constexpr std::int32_t kStop = static_cast<std::int32_t>(FallingState::Stop);
    constexpr std::int32_t kNeutral = static_cast<std::int32_t>(FallingState::Neutral);
    const StateRow<Tree> states[] = {
        {"FELL", kFellMinimumTime, fellEnter, nullptr, nullptr},
        {"STOP", 0.0f, &Tree::StopEnter, &Tree::StopUpdate, nullptr},
        {"NEUTRAL", 0.0f, &Tree::NeutralEnter, nullptr, nullptr},
    };
    const TransitionRow<Tree> transitions[] = {
        {kFell, kStop, &Tree::Always, 0.0f},
        {kNeutral, kFell, &Tree::HasFallen, 0.0f},
    };
    return BuildStateMachine(states, transitions, kNeutral, 0.0f, owner, "FallingSM");
}

} // namespace FallingTree
