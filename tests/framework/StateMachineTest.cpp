// State machines driven frame by frame at 60 steps a second by a recording owner: entry,
// minimum and hold times in single precision, the order of conditions, nested machines,
// pending switches, copies, and records saved, loaded and refused.
#include "framework/StateMachine.h"

#include "core/File.h"
#include "core/Object.h"
#include "tests/framework/StateMachineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using StateMachineFixture::BuildWalker;
using StateMachineFixture::Leaf;
using StateMachineFixture::Machine;
using StateMachineFixture::MachinePointer;
using StateMachineFixture::Recorder;
using StateMachineFixture::StateList;

namespace {

const float kDt = 1.0f / 60.0f;

using Bytes = std::vector<std::uint8_t>;

Bytes Saved(Machine& machine) {
    Core::MemoryFile file;
    machine.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// One frame: the conditions that hold, and what the step must call, in order.
struct Frame {
    const char* truths;
    const char* calls;
};

// The walker's frames (frame n is kWalkerFrames[n - 1]). Comments give what the frame shows.
const Frame kWalkerFrames[] = {
    {"wj", "I+ I"},                         // 1: the first step enters and updates; nothing is checked
    {"", "?w ?j I"},                        // 2: minimum 0 is checked from the step after entry
    {"jw", "?w I- W+ W"},                   // 3: the first true condition fires; j is not evaluated
    {"s", "W"},                             // 4-8: Walk is younger than its 0.1 s
    {"s", "W"},
    {"s", "W"},
    {"s", "W"},
    {"s", "W"},
    {"j", "?s ?j W"},                       // 9: six steps of 1/60 reach 0.1; j has held 1/60
    {"j", "?s ?j W"},                       // 10: 2/60
    {"", "?s ?j W"},                        // 11: a break starts j again from 0
    {"j", "?s ?j W"},                       // 12
    {"j", "?s ?j W"},                       // 13
    {"j", "?s ?j W- A+ R+ R"},              // 14: 3/60 reach 0.05; the nested machine enters its first state
    {"f", "?l ?r ?f R- F+ F"},              // 15: the outer check, then the nested step
    {"u", "?l ?r F"},                       // 16: Fall is younger than 0.05
    {"u", "?l ?r F"},                       // 17
    {"u", "?l ?r ?u F- F+ F"},              // 18: a transition to itself exits and enters again
    {"ur", "?l ?r F"},                      // 19: ... and restarts the time in the state; r has held 1/60
    {"r", "?l ?r F"},                       // 20: r 2/60
    {"l", "?l I+ I"},                       // 21: leaving the nested machine calls no exit function of it
    {"j", "?w ?j I- A+ R+ R"},              // 22: entered again, it starts from its first state
    {"r", "?l ?r A+ R+ R"},                 // 23: r kept its 2/60 across the other transition; to itself
    {"w", "?l ?r ?f R"},                    // 24
    {"l", "?l I+ I"},                       // 25
    {"w", "?w I- W+ W"},                    // 26
    {"", "W"},                              // 27-31
    {"", "W"},
    {"", "W"},
    {"", "W"},
    {"", "W"},
    {"j", "?s ?j W"},                       // 32: j 1/60
    {"j", "?s ?j W"},                       // 33: j 2/60
    {"s", "?s W- I+ I"},                    // 34: Walk leaves; its transitions start from 0
    {"w", "?w I- W+ W"},                    // 35
    {"", "W"},                              // 36-40
    {"", "W"},
    {"", "W"},
    {"", "W"},
    {"", "W"},
    {"j", "?s ?j W"},                       // 41: j starts from 0, not from 2/60
    {"j", "?s ?j W"},                       // 42
    {"j", "?s ?j W- A+ R+ R"},              // 43
};
constexpr int kWalkerFrameCount = static_cast<int>(sizeof(kWalkerFrames) / sizeof(kWalkerFrames[0]));

// Steps `machine` through frames first..last (1-based, inclusive) of the walker's table.
void RunFrames(Machine& machine, Recorder& owner, int first, int last) {
    for (int frame = first; frame <= last; ++frame) {
        owner.truths = kWalkerFrames[frame - 1].truths;
        machine.UpdateWithOwner(kDt);
        ASSERT_EQ(owner.Take(), kWalkerFrames[frame - 1].calls) << "frame " << frame;
    }
}

TEST(StateMachine, WalkerFollowsItsFrameTable) {
    Recorder owner;
    MachinePointer machine = BuildWalker(&owner);
    RunFrames(*machine, owner, 1, kWalkerFrameCount);
    // Every call got the step's dt.
    for (float dt : owner.dts) ASSERT_EQ(dt, kDt);
}

// A machine whose first state X (minimum `minimum`) leaves to Y on a and to Z on b.
MachinePointer BuildPair(Recorder* owner, float minimum, float holdA, float holdB) {
    StateList states(3);
    Leaf* x = StateMachineFixture::MakeLeaf<'X'>("X", minimum);
    x->AddTransition(1, &Recorder::Holds<'a'>, holdA);
    x->AddTransition(2, &Recorder::Holds<'b'>, holdB);
    states[0] = x;
    states[1] = StateMachineFixture::MakeLeaf<'Y'>("Y", 0.0f);
    states[2] = StateMachineFixture::MakeLeaf<'Z'>("Z", 0.0f);
    return MachinePointer(new Machine(states, 0, 0.0f, owner));
}

// The step (counted from the entry step as 0) at which X is left with its condition
// always true.
int StepsUntilLeft(Machine& machine, Recorder& owner, const char* truths) {
    owner.truths = truths;
    machine.UpdateWithOwner(kDt);
    owner.Take();
    for (int step = 1; step < 5000; ++step) {
        machine.UpdateWithOwner(kDt);
        if (machine.GetCurrentIndex() != 0) return step;
    }
    return -1;
}

TEST(StateMachine, MinimumAndHoldTimesAddUpInSinglePrecision) {
    // The sums of 1/60 are rounded to float at each step: 48 steps reach 0.8 in double
    // precision, 49 in single; 120 steps reach 2 in double, 121 in single.
    struct Case {
        float minimum;
        float hold;
        int steps;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1},  {0.1f, 0.0f, 6},  {0.4f, 0.0f, 24},  {0.8f, 0.0f, 49},  {2.0f, 0.0f, 121},
        {0.0f, 0.05f, 3}, {0.0f, 0.1f, 6},  {0.0f, 0.8f, 49},
        // The hold counts only checks made after the minimum time: 6 steps, then 3 checks.
        {0.1f, 0.05f, 8},
    };
    for (const Case& c : cases) {
        Recorder owner;
        MachinePointer machine = BuildPair(&owner, c.minimum, c.hold, c.hold);
        EXPECT_EQ(StepsUntilLeft(*machine, owner, "a"), c.steps) << "minimum " << c.minimum << " hold " << c.hold;
        EXPECT_EQ(machine->GetCurrentIndex(), 1);
    }
}

TEST(StateMachine, TransitionsAreCheckedInOrderAndHoldsOnlyWhileTrue) {
    struct Case {
        float holdA;
        float holdB;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        // Both true: the first to reach its hold fires, even behind another.
        {0.1f, 0.05f, {{"ab", "X+ X"}, {"ab", "?a ?b X"}, {"ab", "?a ?b X"}, {"ab", "?a ?b X- Z+ Z"}}},
        // Equal holds: the first in order fires, the second is not evaluated that time.
        {0.05f, 0.05f, {{"ab", "X+ X"}, {"ab", "?a ?b X"}, {"ab", "?a ?b X"}, {"ab", "?a X- Y+ Y"}}},
        // A break in a's streak starts it again from 0.
        {0.05f, 1.0f,
         {{"a", "X+ X"}, {"a", "?a ?b X"}, {"a", "?a ?b X"}, {"", "?a ?b X"}, {"a", "?a ?b X"}, {"a", "?a ?b X"},
          {"a", "?a X- Y+ Y"}}},
    };
    for (const Case& c : cases) {
        Recorder owner;
        MachinePointer machine = BuildPair(&owner, 0.0f, c.holdA, c.holdB);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            owner.truths = c.frames[i].truths;
            machine->UpdateWithOwner(kDt);
            EXPECT_EQ(owner.Take(), c.frames[i].calls) << "hold a " << c.holdA << " frame " << i + 1;
        }
    }
}

TEST(StateMachine, FiringLeafStartsAllItsTransitionsAgainNestedMachineKeepsItsOthers) {
    Recorder owner;
    MachinePointer machine = BuildWalker(&owner);
    RunFrames(*machine, owner, 1, 20);
    Machine* air = dynamic_cast<Machine*>(machine->GetState(2));
    ASSERT_NE(air, nullptr);
    EXPECT_FLOAT_EQ(air->GetTransitions()[1].accumulated, 2 * kDt);
    RunFrames(*machine, owner, 21, 21);
    // l fired and went back to 0; r keeps its time; the nested machine is back at its start.
    EXPECT_EQ(air->GetTransitions()[0].accumulated, 0.0f);
    EXPECT_FLOAT_EQ(air->GetTransitions()[1].accumulated, 2 * kDt);
    EXPECT_EQ(air->GetCurrentIndex(), 0);
    EXPECT_TRUE(air->IsEntering());

    RunFrames(*machine, owner, 22, 33);
    const auto& walk = machine->GetState(1)->GetTransitions();
    EXPECT_FLOAT_EQ(walk[1].accumulated, 2 * kDt);
    RunFrames(*machine, owner, 34, 34);
    EXPECT_EQ(walk[0].accumulated, 0.0f);
    EXPECT_EQ(walk[1].accumulated, 0.0f);
}

TEST(StateMachine, PendingSwitchWaitsForAPendingEntryAndSkipsTheChecks) {
    Recorder owner;
    MachinePointer machine = BuildWalker(&owner);
    EXPECT_FALSE(machine->RequestState(3));
    EXPECT_FALSE(machine->RequestState(-1));
    EXPECT_EQ(machine->GetPendingIndex(), -1);
    ASSERT_TRUE(machine->RequestState(1));
    owner.truths = "wjs";
    machine->UpdateWithOwner(kDt);
    EXPECT_EQ(owner.Take(), "I+ I");
    EXPECT_EQ(machine->GetPendingIndex(), 1);
    machine->UpdateWithOwner(kDt);
    EXPECT_EQ(owner.Take(), "I- W+ W");
    EXPECT_EQ(machine->GetPendingIndex(), -1);
    EXPECT_EQ(machine->GetTimeInState(), 0.0f);
    // Then the ordinary steps: Walk counts its time from this switch.
    for (int i = 0; i < 5; ++i) machine->UpdateWithOwner(kDt);
    EXPECT_EQ(owner.Take(), "W W W W W");
    machine->UpdateWithOwner(kDt);
    EXPECT_EQ(owner.Take(), "?s W- I+ I");
}

TEST(StateMachine, ResetAndOwnerlessSteps) {
    Recorder owner;
    MachinePointer machine = BuildWalker(&owner);
    RunFrames(*machine, owner, 1, 16);
    ASSERT_EQ(machine->GetCurrentIndex(), 2);
    machine->ResetWithOwner(kDt);
    EXPECT_EQ(owner.Take(), "");
    EXPECT_EQ(machine->GetCurrentIndex(), 0);
    EXPECT_TRUE(machine->IsEntering());
    EXPECT_EQ(machine->GetTimeInState(), 0.0f);
    Machine* air = dynamic_cast<Machine*>(machine->GetState(2));
    EXPECT_EQ(air->GetCurrentIndex(), 0);
    RunFrames(*machine, owner, 1, 3);

    // Without an owner the owner-taking steps do nothing.
    MachinePointer ownerless = BuildWalker(nullptr);
    ownerless->UpdateWithOwner(kDt);
    EXPECT_TRUE(ownerless->IsEntering());
    ownerless->RequestState(2);
    ownerless->ResetWithOwner(kDt);
    EXPECT_EQ(ownerless->GetPendingIndex(), 2);
    // Given an owner, the whole tree calls it.
    ownerless->SetOwner(&owner);
    EXPECT_EQ(dynamic_cast<Machine*>(ownerless->GetState(2))->GetOwner(), &owner);
    ownerless->UpdateWithOwner(kDt);
    ownerless->UpdateWithOwner(kDt);
    EXPECT_EQ(owner.Take(), "I+ I I- A+ R+ R");
}

TEST(StateMachine, ACloneContinuesMidStateWithItsOwnOwner) {
    const std::int32_t liveBefore = Core::Object::GetLiveObjectCount();
    {
        Recorder owner;
        MachinePointer machine = BuildWalker(&owner);
        EXPECT_EQ(Core::Object::GetLiveObjectCount(), liveBefore + 6);
        RunFrames(*machine, owner, 1, 20);

        // The copy of an owner copies its machines, then names itself their owner.
        Recorder copy = owner;
        MachinePointer cloned(static_cast<Machine*>(machine->Clone()));
        EXPECT_EQ(Core::Object::GetLiveObjectCount(), liveBefore + 12);
        EXPECT_EQ(cloned->GetOwner(), &owner);
        EXPECT_EQ(cloned->GetName(), "WalkerSM");
        EXPECT_EQ(Saved(*cloned), Saved(*machine));
        cloned->SetOwner(&copy);
        RunFrames(*cloned, copy, 21, kWalkerFrameCount);
        EXPECT_TRUE(owner.log.empty());
        // The source is untouched by its copy's steps.
        RunFrames(*machine, owner, 21, kWalkerFrameCount);
    }
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), liveBefore);
}

TEST(StateMachine, RecordLayout) {
    Recorder owner;
    StateList states(1);
    Leaf* only = StateMachineFixture::MakeLeaf<'S'>("S", 0.125f);
    only->AddTransition(0, &Recorder::Holds<'a'>, 0.25f);
    states[0] = only;
    Machine machine(states, 0, 0.0f, &owner);
    machine.SetName("not written");
    machine.AddTransition(0, &Recorder::Holds<'b'>, 1.0f);
    owner.truths = "a";
    machine.Update(&owner, 0.5f);
    machine.Update(&owner, 0.125f);
    const Bytes expected = {
        0, 0, 0, 0,              // S's transition: target 0
        0, 0, 0x80, 0x3E,        // hold 0.25
        0, 0, 0, 0x3E,           // accumulated 0.125
        1, 0, 0, 0, 'S',         // name
        0, 0, 0, 0x3E,           // minimum time 0.125
        0, 0, 0, 0x3E,           // time in state 0.125
        0, 0, 0, 0,              // current
        0xFF, 0xFF, 0xFF, 0xFF,  // pending: none
        0, 0, 0, 0,              // initial
        0,                       // entering
    };
    EXPECT_EQ(Saved(machine), expected);
    EXPECT_EQ(owner.Take(), "S+ S ?a S");

    Recorder walkerOwner;
    MachinePointer walker = BuildWalker(&walkerOwner);
    EXPECT_EQ(Saved(*walker).size(), StateMachineFixture::kWalkerRecordSize);
}

TEST(StateMachine, SavedAndLoadedMidStateContinuesWhereItStood) {
    for (int stop : {0, 3, 10, 15, 20, 33}) {
        Recorder owner;
        MachinePointer machine = BuildWalker(&owner);
        RunFrames(*machine, owner, 1, stop);
        const Bytes saved = Saved(*machine);
        if (stop == 20) {
            // The nested machine's own transition r has held for two steps: its time is
            // in the record, behind the nested machine's record.
            float held = 0.0f;
            std::memcpy(&held, &saved[StateMachineFixture::kWalkerAirSecondAccumulated], 4);
            EXPECT_EQ(held, kDt + kDt);
        }

        Recorder other;
        MachinePointer loaded = BuildWalker(&other);
        Core::MemoryFile file(saved.data(), saved.size());
        loaded->Load(file);
        ASSERT_FALSE(file.HasFailed()) << "stop " << stop;
        EXPECT_EQ(file.GetBytesLeft(), 0u);
        EXPECT_EQ(Saved(*loaded), saved);
        // Saved before its first step, it enters its first state at its first step.
        RunFrames(*loaded, other, stop + 1, kWalkerFrameCount);
    }
}

TEST(StateMachine, LoadedPendingSwitchAndNamesAreTaken) {
    Recorder owner;
    MachinePointer machine = BuildWalker(&owner);
    RunFrames(*machine, owner, 1, 2);
    Bytes record = Saved(*machine);
    const std::int32_t walk = 1;
    std::memcpy(&record[StateMachineFixture::kWalkerPending], &walk, 4);
    Core::MemoryFile file(record.data(), record.size());
    machine->Load(file);
    ASSERT_FALSE(file.HasFailed());
    owner.truths = "wj";
    machine->UpdateWithOwner(kDt);
    EXPECT_EQ(owner.Take(), "I- W+ W");

    // A record's empty name empties the state's name.
    Recorder plainOwner;
    StateList states(1);
    states[0] = StateMachineFixture::MakeLeaf<'S'>("", 0.0f);
    Machine plain(states, 0, 0.0f, &plainOwner);
    const Bytes unnamed = Saved(plain);
    states[0]->SetName("Named");
    Core::MemoryFile unnamedFile(unnamed.data(), unnamed.size());
    plain.Load(unnamedFile);
    ASSERT_FALSE(unnamedFile.HasFailed());
    EXPECT_EQ(states[0]->GetName(), "");
}

TEST(StateMachine, DamagedRecordsFailTheLoadAndChangeNothing) {
    using namespace StateMachineFixture;
    struct Case {
        const char* what;
        std::size_t offset;  // where `value` is written (4 bytes, or 1 for the entering flag)
        std::int32_t value;
        const char* refusal;  // what the refusal says: the machine or state, the index and its range
    };
    const Case cases[] = {
        {"current past the states", kWalkerCurrent, 3,
         "the state machine WalkerSM's current state index is 3, outside 0 to 2"},
        {"negative current", kWalkerCurrent, -1,
         "the state machine WalkerSM's current state index is -1, outside 0 to 2"},
        {"initial past the states", kWalkerInitial, 3,
         "the state machine WalkerSM's first state index is 3, outside 0 to 2"},
        {"pending below -1", kWalkerPending, -2,
         "the state machine WalkerSM's next state index is -2, outside -1 to 2"},
        {"pending past the states", kWalkerPending, 3,
         "the state machine WalkerSM's next state index is 3, outside -1 to 2"},
        {"a target past the states", kWalkerWalkFirstTarget, 3, "'s transition's target is 3, outside 0 to 2"},
        {"a negative target", kWalkerWalkFirstTarget, -1, "'s transition's target is -1, outside 0 to 2"},
        // A nested machine's indexes are bounded by its own states (2), not its parent's.
        {"a nested target past its machine's states", kWalkerRiseTarget, 2,
         "'s transition's target is 2, outside 0 to 1"},
        {"a nested current past its machine's states", kWalkerAirCurrent, 2,
         "the state machine Air's current state index is 2, outside 0 to 1"},
        // ... and its own transitions by its parent's (3).
        {"a nested machine's target past its parent's states", kWalkerAirFirstTarget, 3,
         "the state Air's transition's target is 3, outside 0 to 2"},
        {"an entering byte other than 0 or 1", kWalkerEntering, 2,
         "the state machine WalkerSM's entering flag is 2, outside 0 to 1"},
    };
    Recorder source;
    MachinePointer donor = BuildWalker(&source);
    RunFrames(*donor, source, 1, 16);
    const Bytes good = Saved(*donor);
    ASSERT_EQ(good.size(), kWalkerRecordSize);

    auto expectRefused = [](const Bytes& record, const char* what, const char* refusal = nullptr) {
        Recorder owner;
        MachinePointer machine = BuildWalker(&owner);
        RunFrames(*machine, owner, 1, 3);
        const Bytes before = Saved(*machine);
        Core::MemoryFile file(record.data(), record.size());
        machine->Load(file);
        EXPECT_TRUE(file.HasFailed()) << what;
        if (refusal != nullptr) {
            EXPECT_NE(file.GetRefusal().find(refusal), std::string::npos) << what << ": " << file.GetRefusal();
        }
        EXPECT_EQ(Saved(*machine), before) << what;
        // The machine goes on as it stood.
        RunFrames(*machine, owner, 4, 16);
    };
    for (const Case& c : cases) {
        Bytes record = good;
        if (c.offset == kWalkerEntering)
            record[c.offset] = static_cast<std::uint8_t>(c.value);
        else
            std::memcpy(&record[c.offset], &c.value, 4);
        expectRefused(record, c.what, c.refusal);
    }
    for (std::size_t size : {std::size_t(0), std::size_t(30), good.size() - 1}) {
        expectRefused(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)), "a short record");
    }
    // A name longer than what follows it.
    Bytes longName = good;
    const std::uint32_t huge = 0x7FFFFFFF;
    std::memcpy(&longName[24], &huge, 4);
    expectRefused(longName, "a name past the end");

    // A stream that has already failed reads nothing into the machine.
    Recorder owner;
    MachinePointer machine = BuildWalker(&owner);
    const Bytes before = Saved(*machine);
    Core::MemoryFile failed(good.data(), good.size());
    failed.SetFailed();
    machine->Load(failed);
    EXPECT_EQ(Saved(*machine), before);
}

TEST(StateMachine, ALeafLoadedAloneRefusesNegativeTargets) {
    Recorder owner;
    MachinePointer machine = BuildWalker(&owner);
    Kelvane::StateBase<Recorder>* idle = machine->GetState(0);
    Core::MemoryFile saved;
    idle->Save(saved);
    Bytes record(saved.GetData(), saved.GetData() + saved.GetSize());
    ASSERT_EQ(record.size(), 36u);
    const std::int32_t negative = -5;
    std::memcpy(&record[12], &negative, 4);
    Core::MemoryFile file(record.data(), record.size());
    idle->Load(file);
    EXPECT_TRUE(file.HasFailed());
    EXPECT_EQ(idle->GetTransitions()[1].target, 2);
}

} // namespace
