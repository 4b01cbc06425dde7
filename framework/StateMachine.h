// The state machines of generated game classes: leaf states and nested machines whose
// enter, update and exit steps are member functions of the owner class T, left through
// transitions whose condition must hold for a hold time once the state is old enough.
#pragma once

#include "core/File.h"
#include "core/Memory.h"
#include "core/Object.h"
#include "core/RecordCheck.h"
#include "core/SmartPointer.h"
#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Kelvane {

template <class T>
class StateMachine;

// One way out of a state: to the state of the same machine at `target`, once `condition`
// has held for `holdTime` seconds without a break.
template <class T>
struct Transition {
    using Condition = bool (T::*)(float dt);

    std::int32_t target = 0;
    Condition condition = nullptr;
    float holdTime = 0.0f;     // seconds
    float accumulated = 0.0f;  // seconds the condition has held so far
};

// The node of a machine: its transitions, name, enter and exit functions and the time it
// stays current before its transitions are looked at.
template <class T>
class StateBase : public Core::Object {
public:
    using Function = void (T::*)(float dt);
    using Condition = typename Transition<T>::Condition;

    explicit StateBase(float minimumTime) : m_MinimumTime(minimumTime) {}
    StateBase(const StateBase& other) = default;
    StateBase& operator=(const StateBase&) = delete;

    // Record: for each transition its target (int32), hold time and accumulated time
    // (float); the name; the minimum time (float). No count: a record loads only into a
    // state of the same shape.
    void Save(Core::File& file) override {
        for (const Transition<T>& transition : m_Transitions) {
            file.WriteInt32(transition.target);
            file.WriteFloat(transition.holdTime);
            file.WriteFloat(transition.accumulated);
        }
        Core::WriteString(file, m_Name);
        file.WriteFloat(m_MinimumTime);
    }
    // A record that is short or names a negative target fails the stream and changes
    // nothing. A state loaded through its machine also has its targets bounded by the
    // machine's states.
    void Load(Core::File& file) override { LoadWhole(file, std::numeric_limits<std::int32_t>::max()); }

    virtual void SetEnterFunction(Function function) { m_Enter = function; }
    virtual void SetExitFunction(Function function) { m_Exit = function; }

    // A copy of the whole state (a machine copies its states too).
    StateBase* Clone() override = 0;

    // The transitions start again from 0.
    virtual void Reset(T* owner, float dt) {
        (void)owner;
        (void)dt;
        for (Transition<T>& transition : m_Transitions) transition.accumulated = 0.0f;
    }
    virtual void Update(T* owner, float dt) = 0;
    virtual void Enter(T* owner, float dt) {
        if (m_Enter != nullptr) (owner->*m_Enter)(dt);
    }
    virtual void Exit(T* owner, float dt) {
        if (m_Exit != nullptr) (owner->*m_Exit)(dt);
    }

    // The target of the first transition, in order, whose condition has now held for its
    // hold time, or -1. Every condition up to that one runs, with its side effects; those
    // behind it do not, and keep their accumulated times. A firing transition resets this
    // state (a machine restarts from its initial state).
    virtual std::int32_t CheckTransitions(T* owner, float dt) {
        // The count is read again for each one, and the record by index, as a condition
        // may run anything of its owner.
        for (std::size_t i = 0; i < m_Transitions.size(); ++i) {
            const Condition condition = m_Transitions[i].condition;
            const bool holds = condition != nullptr && (owner->*condition)(dt);
            if (i >= m_Transitions.size()) break;
            Transition<T>& transition = m_Transitions[i];
            if (!holds) {
                transition.accumulated = 0.0f;
                continue;
            }
            // Sums are stored in single precision and compared as stored; a time that is
            // not a number never fires.
            transition.accumulated = transition.accumulated + dt;
            if (transition.holdTime <= transition.accumulated) {
                transition.accumulated = 0.0f;
                const std::int32_t target = transition.target;
                Reset(owner, dt);
                return target;
            }
        }
        return -1;
    }

    // Builders append the transitions in the order they are checked.
    void AddTransition(std::int32_t target, Condition condition, float holdTime) {
        Transition<T> transition;
        transition.target = target;
        transition.condition = condition;
        transition.holdTime = holdTime;
        m_Transitions.push_back(transition);
    }

    const std::vector<Transition<T>>& GetTransitions() const { return m_Transitions; }
    const Core::String& GetName() const { return m_Name; }
    void SetName(const Core::String& name) { m_Name = name; }
    float GetMinimumTime() const { return m_MinimumTime; }

protected:
    friend class StateMachine<T>;

    // Reads this state's record into this object, checking every target against
    // `stateCount`, the number of states of the machine that holds it. A failed read
    // leaves this object half read: LoadWhole reads into a copy for that reason.
    virtual bool ReadRecord(Core::File& file, std::int32_t stateCount) {
        for (Transition<T>& transition : m_Transitions) {
            std::int32_t target = 0;
            if (!file.ReadInt32(target) || !file.ReadFloat(transition.holdTime) || !file.ReadFloat(transition.accumulated))
                return false;
            Core::RecordCheck check(file, RecordName());
            if (!check.Within("transition's target", target, 0, stateCount - 1).Passed()) return false;
            transition.target = target;
        }
        // A fresh string: the stream form leaves a target untouched on an empty name.
        Core::String name;
        Core::ReadString(file, name);
        if (!file.ReadFloat(m_MinimumTime)) return false;
        m_Name = name;
        return true;
    }

    // How a refusal names this state's record: by the name the builder gave it, which is
    // the name a script writer reads in the machine's tables.
    std::string RecordName() const {
        return m_Name.empty() ? std::string("a state") : "the state " + std::string(m_Name.c_str());
    }

    // Takes the values that a record holds from `source`, a copy of this state.
    virtual void TakeRecord(const StateBase& source) {
        for (std::size_t i = 0; i < m_Transitions.size() && i < source.m_Transitions.size(); ++i) {
            m_Transitions[i].target = source.m_Transitions[i].target;
            m_Transitions[i].holdTime = source.m_Transitions[i].holdTime;
            m_Transitions[i].accumulated = source.m_Transitions[i].accumulated;
        }
        m_Name = source.m_Name;
        m_MinimumTime = source.m_MinimumTime;
    }

    // The whole record or nothing: it is read into a copy, and taken only when all of it
    // was read and every index fits.
    void LoadWhole(Core::File& file, std::int32_t stateCount) {
        Core::SmartPointer<StateBase> staged(Clone());
        if (file.HasFailed() || !staged->ReadRecord(file, stateCount) || file.HasFailed()) {
            file.SetFailed();
            return;
        }
        TakeRecord(*staged);
    }

private:
    std::vector<Transition<T>> m_Transitions;
    Core::String m_Name;
    Function m_Enter = nullptr;
    Function m_Exit = nullptr;
    float m_MinimumTime;  // seconds
};

// A leaf state: its update function runs on every step while it is current.
template <class T>
class State : public StateBase<T> {
public:
    using typename StateBase<T>::Function;

    explicit State(float minimumTime) : StateBase<T>(minimumTime) {}
    State(const State& other) = default;

    StateBase<T>* Clone() override { return ENGINE_NEW State(*this); }

    void Update(T* owner, float dt) override {
        if (m_Update != nullptr) (owner->*m_Update)(dt);
    }
    virtual void SetUpdateFunction(Function function) { m_Update = function; }

private:
    Function m_Update = nullptr;
};

// A machine over an ordered, non-empty list of states (leaves or machines). Being a
// state itself, it can be a state of another machine; then its own exit function is
// never called, and leaving it restarts it from its initial state.
template <class T>
class StateMachine : public StateBase<T> {
public:
    using StateList = std::vector<Core::SmartPointer<StateBase<T>>>;

    // The builder's indexes are trusted: `initial` names one of `states`.
    StateMachine(const StateList& states, std::int32_t initial, float minimumTime, T* owner)
        : StateBase<T>(minimumTime), m_States(states), m_Owner(owner), m_Current(initial), m_Initial(initial) {}

    // Deep: every state is copied; the copy names the source's owner until SetOwner.
    StateMachine(const StateMachine& other)
        : StateBase<T>(other),
          m_Owner(other.m_Owner),
          m_TimeInState(other.m_TimeInState),
          m_Current(other.m_Current),
          m_Pending(other.m_Pending),
          m_Initial(other.m_Initial),
          m_Entering(other.m_Entering) {
        m_States.reserve(other.m_States.size());
        for (const Core::SmartPointer<StateBase<T>>& state : other.m_States) m_States.emplace_back(state->Clone());
    }

    StateBase<T>* Clone() override { return ENGINE_NEW StateMachine(*this); }

    // Record: each state's record in order, then the time in the current state (float),
    // the current, pending and initial indexes (int32) and the entering flag (one byte).
    // The machine's own transitions, name and minimum time are not in it: a machine that
    // holds it writes them after it, so the times of its transitions survive with it.
    void Save(Core::File& file) override {
        // The reader's rules, so that no save is written that its load refuses.
        CheckIndexes(file, m_Entering ? 1 : 0);
        for (const Core::SmartPointer<StateBase<T>>& state : m_States) {
            for (const Transition<T>& transition : state->GetTransitions())
                Core::RecordCheck(file, state->RecordName())
                    .Within("transition's target", transition.target, 0, GetStateCount() - 1);
            state->Save(file);
            if (StateMachine* nested = dynamic_cast<StateMachine*>(state.Get())) nested->StateBase<T>::Save(file);
        }
        file.WriteFloat(m_TimeInState);
        file.WriteInt32(m_Current);
        file.WriteInt32(m_Pending);
        file.WriteInt32(m_Initial);
        file.WriteByte(m_Entering ? 1 : 0);
    }
    // The whole record or nothing: an index outside the states (a damaged or foreign
    // record), an entering byte other than 0 or 1, or a short record fails the stream and
    // leaves the machine as it was.
    void Load(Core::File& file) override { this->LoadWhole(file, GetStateCount()); }

    // Back to how it was built: the initial state current and entered at the next step,
    // every state reset. The machine's own outgoing transitions keep their times.
    void Reset(T* owner, float dt) override {
        m_TimeInState = 0.0f;
        m_Current = m_Initial;
        m_Entering = true;
        m_Pending = -1;
        for (Core::SmartPointer<StateBase<T>>& state : m_States) state->Reset(owner, dt);
    }

    // One step. The step that enters a state also runs its update; its dt does not count
    // in the time in that state.
    void Update(T* owner, float dt) override {
        if (m_Entering) {
            m_TimeInState = 0.0f;
            m_Entering = false;
            StateBase<T>* current = m_States[static_cast<std::size_t>(m_Current)].Get();
            current->Enter(owner, dt);
            current->Update(owner, dt);
            return;
        }
        if (m_Pending != -1) {
            m_TimeInState = 0.0f;
            SwitchTo(m_Pending, owner, dt);
            m_States[static_cast<std::size_t>(m_Current)]->Update(owner, dt);
            m_Pending = -1;
            return;
        }
        m_TimeInState = m_TimeInState + dt;
        if (m_States[static_cast<std::size_t>(m_Current)]->GetMinimumTime() <= m_TimeInState) {
            const std::int32_t target = m_States[static_cast<std::size_t>(m_Current)]->CheckTransitions(owner, dt);
            if (target != -1) {
                m_TimeInState = 0.0f;
                SwitchTo(target, owner, dt);
            }
        }
        m_States[static_cast<std::size_t>(m_Current)]->Update(owner, dt);
    }

    // Leaving a machine restarts it; its exit function is not called.
    void Exit(T* owner, float dt) override { Reset(owner, dt); }

    virtual void UpdateWithOwner(float dt) {
        if (m_Owner != nullptr) Update(m_Owner, dt);
    }
    virtual void ResetWithOwner(float dt) {
        if (m_Owner != nullptr) Reset(m_Owner, dt);
    }

    // The owner of this machine and of every machine nested in it.
    void SetOwner(T* owner) {
        m_Owner = owner;
        for (Core::SmartPointer<StateBase<T>>& state : m_States) {
            if (StateMachine* nested = dynamic_cast<StateMachine*>(state.Get())) nested->SetOwner(owner);
        }
    }

    // Asks for a switch to the state at `index` at the next step (after a pending entry).
    // False, and nothing asked, for an index outside the states.
    bool RequestState(std::int32_t index) {
        if (!IsStateIndex(index)) return false;
        m_Pending = index;
        return true;
    }

    T* GetOwner() const { return m_Owner; }
    std::int32_t GetStateCount() const { return static_cast<std::int32_t>(m_States.size()); }
    StateBase<T>* GetState(std::int32_t index) const {
        return IsStateIndex(index) ? m_States[static_cast<std::size_t>(index)].Get() : nullptr;
    }
    std::int32_t GetCurrentIndex() const { return m_Current; }
    std::int32_t GetPendingIndex() const { return m_Pending; }
    std::int32_t GetInitialIndex() const { return m_Initial; }
    float GetTimeInState() const { return m_TimeInState; }
    bool IsEntering() const { return m_Entering; }

protected:
    bool ReadRecord(Core::File& file, std::int32_t stateCount) override {
        (void)stateCount;  // the machine's own transitions are not in its record
        const std::int32_t count = GetStateCount();
        for (Core::SmartPointer<StateBase<T>>& state : m_States) {
            if (!state->ReadRecord(file, count)) return false;
            StateMachine* nested = dynamic_cast<StateMachine*>(state.Get());
            if (nested != nullptr && !nested->StateBase<T>::ReadRecord(file, count)) return false;
        }
        std::uint8_t entering = 0;
        if (!file.ReadFloat(m_TimeInState) || !file.ReadInt32(m_Current) || !file.ReadInt32(m_Pending) ||
            !file.ReadInt32(m_Initial) || !file.ReadByte(entering))
            return false;
        if (!CheckIndexes(file, entering)) return false;
        m_Entering = entering == 1;
        return true;
    }

    // The machine's indexes, for its writer and its reader alike. A changed save names the
    // index and the states there are; -1 is "no switch asked".
    bool CheckIndexes(Core::File& file, std::int32_t entering) const {
        const std::int32_t highest = GetStateCount() - 1;
        const Core::String& name = this->GetName();
        Core::RecordCheck check(file, name.empty() ? std::string("a state machine")
                                                   : "the state machine " + std::string(name.c_str()));
        check.Within("current state index", m_Current, 0, highest)
            .Within("first state index", m_Initial, 0, highest)
            .Within("next state index", m_Pending, -1, highest)
            .Within("entering flag", entering, 0, 1);
        return check.Passed();
    }

    void TakeRecord(const StateBase<T>& source) override {
        StateBase<T>::TakeRecord(source);
        const StateMachine& machine = static_cast<const StateMachine&>(source);
        for (std::size_t i = 0; i < m_States.size() && i < machine.m_States.size(); ++i)
            m_States[i]->TakeRecord(*machine.m_States[i]);
        m_TimeInState = machine.m_TimeInState;
        m_Current = machine.m_Current;
        m_Pending = machine.m_Pending;
        m_Initial = machine.m_Initial;
        m_Entering = machine.m_Entering;
    }

private:
    bool IsStateIndex(std::int32_t index) const { return index >= 0 && index < GetStateCount(); }

    void SwitchTo(std::int32_t index, T* owner, float dt) {
        m_States[static_cast<std::size_t>(m_Current)]->Exit(owner, dt);
        m_Current = index;
        m_States[static_cast<std::size_t>(m_Current)]->Enter(owner, dt);
    }

    StateList m_States;
    T* m_Owner;  // not counted: the owner holds the machine
    float m_TimeInState = 0.0f;  // seconds
    std::int32_t m_Current;
    std::int32_t m_Pending = -1;
    std::int32_t m_Initial;
    bool m_Entering = true;
};

} // namespace Kelvane
