// A recording owner of state machines and the machine shapes built over it, shared by the
// state-machine tests, the fuzz target of machine records and its seeds.
#pragma once

#include "core/SmartPointer.h"
#include "framework/StateMachine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace StateMachineFixture {

// Logs every call a machine makes: "X+" enter, "X" update, "X-" exit of the state lettered
// X, "?c" the condition lettered c. A condition holds while its letter is in `truths`.
class Recorder {
public:
    template <char S>
    void Enter(float dt) {
        Note(std::string(1, S) + "+", dt);
    }
    template <char S>
    void Step(float dt) {
        Note(std::string(1, S), dt);
    }
    template <char S>
    void Leave(float dt) {
        Note(std::string(1, S) + "-", dt);
    }
    template <char C>
    bool Holds(float dt) {
        Note(std::string("?") + C, dt);
        return truths.find(C) != std::string::npos;
    }

    // The log since the last call, space separated, and a fresh log.
    std::string Take() {
        std::string joined;
        for (const std::string& entry : log) joined += (joined.empty() ? "" : " ") + entry;
        log.clear();
        return joined;
    }

    std::string truths;
    std::vector<std::string> log;
    std::vector<float> dts;  // the dt of every call, in call order

private:
    void Note(const std::string& entry, float dt) {
        log.push_back(entry);
        dts.push_back(dt);
    }
};

using Machine = Kelvane::StateMachine<Recorder>;
using MachinePointer = Core::SmartPointer<Machine>;
using Leaf = Kelvane::State<Recorder>;
using StateList = Machine::StateList;

template <char S>
Leaf* MakeLeaf(const char* name, float minimumTime) {
    Leaf* state = ENGINE_NEW Leaf(minimumTime);
    state->SetName(name);
    state->SetUpdateFunction(&Recorder::Step<S>);
    state->SetExitFunction(&Recorder::Leave<S>);
    state->SetEnterFunction(&Recorder::Enter<S>);
    return state;
}

// The walker, a machine of three states built the way generated builders build theirs:
//   0 Idle "I" (minimum 0):    to 1 on w (hold 0), to 2 on j (hold 0)
//   1 Walk "W" (minimum 0.1):  to 0 on s (hold 0), to 2 on j (hold 0.05)
//   2 Air  "A", a nested machine (minimum 0, enter and exit functions set, starts at 0):
//        to 0 on l (hold 0), to 2 itself on r (hold 0.05)
//        0 Rise "R" (minimum 0):     to 1 on f (hold 0)
//        1 Fall "F" (minimum 0.05):  to 1 itself on u (hold 0)
inline MachinePointer BuildWalker(Recorder* owner) {
    StateList air(2);
    Leaf* rise = MakeLeaf<'R'>("Rise", 0.0f);
    rise->AddTransition(1, &Recorder::Holds<'f'>, 0.0f);
    air[0] = rise;
    Leaf* fall = MakeLeaf<'F'>("Fall", 0.05f);
    fall->AddTransition(1, &Recorder::Holds<'u'>, 0.0f);
    air[1] = fall;
    Machine* airMachine = ENGINE_NEW Machine(air, 0, 0.0f, owner);
    airMachine->SetName("Air");
    airMachine->SetEnterFunction(&Recorder::Enter<'A'>);
    airMachine->SetExitFunction(&Recorder::Leave<'A'>);
    airMachine->AddTransition(0, &Recorder::Holds<'l'>, 0.0f);
    airMachine->AddTransition(2, &Recorder::Holds<'r'>, 0.05f);

    StateList states(3);
    Leaf* idle = MakeLeaf<'I'>("Idle", 0.0f);
    idle->AddTransition(1, &Recorder::Holds<'w'>, 0.0f);
    idle->AddTransition(2, &Recorder::Holds<'j'>, 0.0f);
    states[0] = idle;
    Leaf* walk = MakeLeaf<'W'>("Walk", 0.1f);
    walk->AddTransition(0, &Recorder::Holds<'s'>, 0.0f);
    walk->AddTransition(2, &Recorder::Holds<'j'>, 0.05f);
    states[1] = walk;
    states[2] = airMachine;

    MachinePointer machine(ENGINE_NEW Machine(states, 0, 0.0f, owner));
    machine->SetName("WalkerSM");
    return machine;
}

// Byte offsets in the walker's record: Idle's and Walk's records, Air's machine record
// (Rise's and Fall's records and 17 bytes) followed by Air's own transitions, name and
// minimum time, then the walker's 17 bytes.
constexpr std::size_t kWalkerRecordSize = 189;
constexpr std::size_t kWalkerWalkFirstTarget = 36;
constexpr std::size_t kWalkerRiseTarget = 72;
constexpr std::size_t kWalkerAirCurrent = 124;
constexpr std::size_t kWalkerAirFirstTarget = 137;
constexpr std::size_t kWalkerAirSecondAccumulated = 157;
constexpr std::size_t kWalkerCurrent = 176;
constexpr std::size_t kWalkerPending = 180;
constexpr std::size_t kWalkerInitial = 184;
constexpr std::size_t kWalkerEntering = 188;

} // namespace StateMachineFixture
