// The game's state machines are written as tables: one row per state (name, minimum time,
// enter, update and exit steps of the owner) and one row per transition (from, to, the
// owner's condition, hold time), in checking order. BuildStateMachine turns the tables
// into a framework state machine.
#pragma once

#include "core/Memory.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "framework/StateMachine.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

template <class T>
struct StateRow {
    const char* name;
    float minimumTime;  // seconds
    void (T::*enter)(float dt);
    void (T::*update)(float dt);
    void (T::*exit)(float dt);
};

template <class T>
struct TransitionRow {
    std::int32_t from;
    std::int32_t to;
    bool (T::*condition)(float dt);
    float holdTime;  // seconds
};

// The states in row order (their indices are the machine's), each with its transitions in
// row order. Rows that name no state of the table are a mistake of the table and are left out.
template <class T, std::size_t StateCount, std::size_t TransitionCount>
Core::SmartPointer<Kelvane::StateMachine<T>> BuildStateMachine(const StateRow<T> (&states)[StateCount],
                                                               const TransitionRow<T> (&transitions)[TransitionCount],
                                                               std::int32_t initial, float minimumTime, T* owner,
                                                               const char* name) {
    static_assert(StateCount > 0, "a machine has at least one state");
    typename Kelvane::StateMachine<T>::StateList list;
    list.reserve(StateCount);
    for (const StateRow<T>& row : states) {
        Core::SmartPointer<Kelvane::State<T>> state(ENGINE_NEW Kelvane::State<T>(row.minimumTime));
        state->SetName(row.name);
        state->SetEnterFunction(row.enter);
        state->SetUpdateFunction(row.update);
        state->SetExitFunction(row.exit);
        list.emplace_back(state.Get());
    }
    const std::int32_t count = static_cast<std::int32_t>(StateCount);
    for (const TransitionRow<T>& row : transitions) {
        if (row.from < 0 || row.from >= count || row.to < 0 || row.to >= count) continue;
        list[static_cast<std::size_t>(row.from)]->AddTransition(row.to, row.condition, row.holdTime);
    }
    if (initial < 0 || initial >= count) initial = 0;
    Core::SmartPointer<Kelvane::StateMachine<T>> machine(ENGINE_NEW Kelvane::StateMachine<T>(list, initial, minimumTime, owner));
    machine->SetName(name);
    return machine;
}

// A variant's machine, built from its own tables but typed for its base class `Base`, so
// that the base part holds, copies, saves and runs it as its own, and code that reaches
// the object through the base reads the machine that runs. Each step becomes a pointer to
// a member of `Base` that still names T's function: the machine must only ever run on an
// owner whose class is T or derived from it, as its owner, the object it is built for, is.
template <class Base, class T, std::size_t StateCount, std::size_t TransitionCount>
Core::SmartPointer<Kelvane::StateMachine<Base>> BuildStateMachineAs(const StateRow<T> (&states)[StateCount],
                                                                   const TransitionRow<T> (&transitions)[TransitionCount],
                                                                   std::int32_t initial, float minimumTime, T* owner,
                                                                   const char* name) {
    static_assert(std::is_base_of<Base, T>::value, "the machine's type is a base of its owner's class");
    using Step = void (Base::*)(float dt);
    using Condition = bool (Base::*)(float dt);
    StateRow<Base> baseStates[StateCount];
    for (std::size_t i = 0; i < StateCount; ++i) {
        const StateRow<T>& row = states[i];
        baseStates[i] = {row.name, row.minimumTime, static_cast<Step>(row.enter), static_cast<Step>(row.update),
                         static_cast<Step>(row.exit)};
    }
    TransitionRow<Base> baseTransitions[TransitionCount];
    for (std::size_t i = 0; i < TransitionCount; ++i) {
        const TransitionRow<T>& row = transitions[i];
        baseTransitions[i] = {row.from, row.to, static_cast<Condition>(row.condition), row.holdTime};
    }
    return BuildStateMachine(baseStates, baseTransitions, initial, minimumTime, static_cast<Base*>(owner), name);
}
