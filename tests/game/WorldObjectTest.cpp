// The routines every creature and world object shares, on a running stage: the reach
// window, the pause forms, the fall forces, the fade-in, template clones continuing their
// machines, a derived class carrying its base's machines through Clone, Save and Load, the
// script constructor's animations, and the object scripts' own hooks never being run.
#include "tests/game/WorldTestSupport.h"

#include "game/app/StateMachineTable.h"
#include "game/world/BullClass.h"
#include "game/world/BullTreeClass.h"
#include "game/world/TreeClass.h"
#include "game/world/WorldObject.h"

#include "core/File.h"
#include "core/Memory.h"
#include "engine/Sprite.h"
#include "engine/SpriteAnimation.h"
#include "framework/SpriteAnimation.h"
#include "physics/Forces.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidBody.h"
#include "core/ClassRegistry.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptObjects.h"
#include "platform/FileSystem.h"
#include "tests/support/FakeTexture.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace WorldObjectTestFile {

using namespace WorldTest;
using WorldObject::Machine;

// ---------------------------------------------------------------------------------------
// Small world objects of the tests' own, built the way the game's classes are.

// Holds (or holds and freezes) while the game pauses, and is pushed right by a steady
// force until then, so that its velocity changes every frame.
class PausingBox : public Kelvane::Sprite {
public:
    // The hold helper runs first and its result decides the frame: while it reports a hold,
    // neither the saved velocity nor the counter is touched. Sampling during the hold would
    // overwrite the velocity to be restored with zero.
    void Update(float) override {
        const bool held = freeze ? WorldObject::HoldAndFreezeWhilePaused(*this, savedVelocity, paused, wasPlaying)
                                 : WorldObject::HoldWhilePaused(*this, savedVelocity, paused);
        if (held) return;
        // Read before this frame's forces have acted, so the saved value is the velocity the frame
        // began with, not the one it ends with.
        savedVelocity = WorldObject::CurrentVelocity(*this);
        ++unpausedUpdates;
    }

    // Chooses the hold variant; the tests set it on the object before the first frame runs.
    bool freeze = false;
    Math::Vector2D savedVelocity;
    bool paused = false;
    // Handed only to the freezing variant, which notes here whether the animation was running when
    // the pause began; under the plain hold it keeps its initial value.
    bool wasPlaying = false;
    // Counts updates that were not held, the resuming frame included.
    int unpausedUpdates = 0;
};

// A world object with one machine: WAIT (0.5 s) goes to COUNT, whose update counts up.
class CounterThing : public Kelvane::Sprite {
    CORE_DECLARE_CLASS(CounterThing)
public:
    CounterThing();
    // The machine is cloned with the new object as its owner, so its callbacks act on the copy.
    // The count is left out of the initialiser list on purpose of the tests: it starts at 0
    // whatever the source had.
    CounterThing(const CounterThing& source)
        : Kelvane::Sprite(source), counterSM(WorldObject::CloneMachine(source.counterSM, this)) {}
    Core::Object* Clone() override { return ENGINE_NEW CounterThing(*this); }
    // The sprite's part goes first and the machine's after it; Load reads in the same order, and
    // the two must be changed together.
    void Save(Core::File& file) override {
        Kelvane::Sprite::Save(file);
        WorldObject::SaveMachines(file, counterSM);
    }
    void Load(Core::File& file) override {
        Kelvane::Sprite::Load(file);
        WorldObject::LoadMachines(file, counterSM);
    }
    // A value the constructor does not give, so a test can tell a started object (100 or more)
    // from one that was only built or cloned (0).
    void OnStart() override { count = 100; }
    void OnEnd() override {}
    void Update(float dt) override { WorldObject::UpdateMachine(counterSM, dt); }

    // Agrees at once, so the half second of the WAIT state is the only thing that delays the
    // change.
    bool Waited(float) { return true; }
    void Count(float) { ++count; }

    int count = 0;
    // Built in the constructor or cloned in the copy constructor, so the object has a machine
    // before it is loaded or updated.
    Machine<CounterThing> counterSM;
};

namespace {
// The transitions name states by their position in this table, so reordering the rows changes what
// the transitions mean.
const StateRow<CounterThing> kCounterStates[] = {
    {"WAIT", 0.5f, nullptr, nullptr, nullptr},
    {"COUNT", 0.0f, nullptr, &CounterThing::Count, nullptr},
};
const TransitionRow<CounterThing> kCounterTransitions[] = {{0, 1, &CounterThing::Waited, 0.0f}};
} // namespace

// The name registered here differs from the C++ class name and is kept apart from the game's own
// classes.
CORE_IMPLEMENT_CLASS(CounterThing, "WorldTestCounterThing")
CounterThing::CounterThing()
    : counterSM(BuildStateMachine(kCounterStates, kCounterTransitions, 0, 0.0f, this, "CounterSM")) {}

// A class derived from CounterThing with a machine of its own; only its own machine runs.
class DerivedThing : public CounterThing {
    CORE_DECLARE_CLASS(DerivedThing)
public:
    DerivedThing();
    // The base's copy constructor clones the counting machine and this one adds its own, so both
    // end up owned by the same new object.
    DerivedThing(const DerivedThing& source)
        : CounterThing(source), ownSM(WorldObject::CloneMachine(source.ownSM, this)) {}
    Core::Object* Clone() override { return ENGINE_NEW DerivedThing(*this); }
    // The base writes its sprite and counting machine before this class adds its own machine.
    // Leaving out the base call would shift what Load reads.
    void Save(Core::File& file) override {
        CounterThing::Save(file);
        WorldObject::SaveMachines(file, ownSM);
    }
    void Load(Core::File& file) override {
        CounterThing::Load(file);
        WorldObject::LoadMachines(file, ownSM);
    }
    // Replaces the base's update without calling it, so the counting machine stays in the state it
    // was built in unless a test moves it by hand.
    void Update(float dt) override { WorldObject::UpdateMachine(ownSM, dt); }

    bool Always(float) { return true; }
    void Step(float) { ++steps; }

    int steps = 0;
    Machine<DerivedThing> ownSM;
};

namespace {
// FIRST lasts no time and is left almost at once, while SECOND lasts a full second. A few frames
// after the start the machine therefore stands reliably at index 1, which differs from a fresh
// machine's 0.
const StateRow<DerivedThing> kOwnStates[] = {
    {"FIRST", 0.0f, nullptr, &DerivedThing::Step, nullptr},
    {"SECOND", 1.0f, nullptr, &DerivedThing::Step, nullptr},
    {"THIRD", 0.0f, nullptr, nullptr, nullptr},
};
const TransitionRow<DerivedThing> kOwnTransitions[] = {
    {0, 1, &DerivedThing::Always, 0.0f},
    {1, 2, &DerivedThing::Always, 0.0f},
};
} // namespace

CORE_IMPLEMENT_CLASS(DerivedThing, "WorldTestDerivedThing")
DerivedThing::DerivedThing()
    : ownSM(BuildStateMachine(kOwnStates, kOwnTransitions, 0, 0.0f, this, "OwnSM")) {}

namespace {

// Writes the object as a whole stored object, which ReadObject can make anew, and copies the bytes
// out because the memory file ends with this function.
std::vector<std::uint8_t> Record(Core::Object& object) {
    Core::MemoryFile file;
    file.WriteObject(&object);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Compares the progress of two machines but not their owners, which have to differ between a
// source and its copy; the tests check those separately.
template <class T>
void ExpectSameMachine(const Kelvane::StateMachine<T>& expected, const Kelvane::StateMachine<T>& actual) {
    EXPECT_EQ(actual.GetCurrentIndex(), expected.GetCurrentIndex());
    EXPECT_EQ(actual.GetPendingIndex(), expected.GetPendingIndex());
    EXPECT_EQ(actual.GetInitialIndex(), expected.GetInitialIndex());
    EXPECT_EQ(actual.IsEntering(), expected.IsEntering());
    EXPECT_FLOAT_EQ(actual.GetTimeInState(), expected.GetTimeInState());
}

class WorldObjectTest : public WorldFixture {};

} // namespace

// ---------------------------------------------------------------------------------------
// Reach

TEST_F(WorldObjectTest, TheReachWindowLeansTowardsWhereTheCharacterFacesWithInclusiveBounds) {
    Start([](Stage& stage) {
        stage.Add("character", 0.0f, 0.0f, {1}, Body{0.0f, 0.0f, false, false});
        stage.Add("food", 100.0f, 40.0f, {1}, Body{0.0f, 0.0f, false, false});
    });
    Kelvane::Sprite* character = Find("character");
    Kelvane::Sprite* food = Find("food");
    ASSERT_NE(character, nullptr);
    ASSERT_NE(food, nullptr);

    struct Case {
        bool flipped;
        float dx;  // character x minus object x
        float dy;
        bool testHeight;
        bool within;
    };
    // With a reach of 30, the character may stand up to 30 plus the left bias to the right of the
    // object, and up to 30 plus the right bias to its left. Flipped, the biases are 20 and -20,
    // giving -10 to 50; unflipped they swap, giving -50 to 10. The half-unit steps fall just
    // outside. The height of 1000 passes because the height is not tested there.
    const Case cases[] = {
        {true, 50.0f, 0.0f, false, true},    {true, 50.5f, 0.0f, false, false},
        {true, -10.0f, 0.0f, false, true},   {true, -10.5f, 0.0f, false, false},
        {false, -50.0f, 0.0f, false, true},  {false, -50.5f, 0.0f, false, false},
        {false, 10.0f, 0.0f, false, true},   {false, 10.5f, 0.0f, false, false},
        {true, 0.0f, 30.0f, true, true},     {true, 0.0f, 30.5f, true, false},
        {false, 0.0f, -30.0f, true, true},   {false, 0.0f, -30.5f, true, false},
        {true, 0.0f, 1000.0f, false, true},  {true, 50.5f, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flipped " << c.flipped << " dx " << c.dx << " dy " << c.dy);
        character->SetFlipHorizontal(c.flipped);
        // The character is placed relative to the food and no frame runs between the cases, so
        // nothing moves before the check.
        character->SetPositionXY(food->GetPositionX() + c.dx, food->GetPositionY() + c.dy);
        std::int32_t biasLeft = 0;
        std::int32_t biasRight = 0;
        WorldObject::UpdateReachBias(biasLeft, biasRight);
        EXPECT_EQ(biasLeft, c.flipped ? 20 : -20);
        EXPECT_EQ(biasRight, c.flipped ? -20 : 20);
        EXPECT_EQ(WorldObject::IsCharacterWithinReach(*food, WorldObject::kReach, biasLeft, biasRight, c.testHeight),
                  c.within);
    }

    // Without a character the bias stays and nothing is within reach.
    character->Destroy();
    // The frame lets the destruction take effect before the character is looked for again.
    Frame();
    // Neither 7 nor 8 is a value the function writes when it finds a character, so a write would
    // show.
    std::int32_t biasLeft = 7;
    std::int32_t biasRight = 8;
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    EXPECT_EQ(biasLeft, 7);
    EXPECT_EQ(biasRight, 8);
    EXPECT_FALSE(WorldObject::IsCharacterWithinReach(*food, WorldObject::kReach, -20, 20, false));
}

TEST(WorldObjectReach, BoundsAreComparedInDoublePrecision) {
    // 16777217 is not a float: a float comparison would let 16777216 + 0.5 pass.
    EXPECT_TRUE(WorldObject::IsWithinReachX(0.0, 50.0, 30, 20, -20));
    // The upper bound is 16777166 + 30 + 20 = 16777216, and the character stands half a unit past
    // it. Floats of this size are two apart above 16777216, so the half would be rounded away.
    EXPECT_FALSE(WorldObject::IsWithinReachX(16777166.0, 16777216.5, 30, 20, -20));
    // The lower bound itself, -30, still counts as within reach; the next line goes just past the
    // upper one.
    EXPECT_TRUE(WorldObject::IsWithinReachY(0.0, -30.0, 30));
    EXPECT_FALSE(WorldObject::IsWithinReachY(0.0, 30.000001, 30));
}

// ---------------------------------------------------------------------------------------
// Pause

TEST_F(WorldObjectTest, HoldStopsTheObjectWhilePausedAndResumesWithTheLastUnpausedVelocity) {
    // Both variants must hold and resume alike; they differ only in what happens to the animation.
    // Each pass builds a stage of its own.
    for (bool freeze : {false, true}) {
        SCOPED_TRACE(freeze ? "hold and freeze" : "hold");
        Start([freeze](Stage& stage) {
            PausingBox* box = stage.Add<PausingBox>("box", 0.0f, 0.0f, {8}, Body{8.0f, 8.0f, false, true});
            box->freeze = freeze;
        });
        auto* box = Find<PausingBox>("box");
        ASSERT_NE(box, nullptr);
        WorldObject::AddGravity(*box, -20.0f);  // pushes up, harder every frame
        Frame(20);
        // The next frame's update saves this velocity before gravity adds to it, so this is the
        // value the resume must bring back, not the faster one at the moment of the pause.
        const Math::Vector2D lastSeen = Velocity(*box);
        ASSERT_GT(lastSeen.y, 0.0f);
        Frame();  // the last unpaused frame: it starts with `lastSeen`
        const int unpaused = box->unpausedUpdates;

        SetPaused(true);
        // The hold begins in this frame's update, so the position and the animation frame are
        // taken after it and must then stay for the thirty frames that follow.
        Frame();
        const Math::Point2D held = box->GetPositionRef();
        const std::int32_t frame = box->GetCurrentFrameIndex();
        Frame(30);
        EXPECT_TRUE(box->paused);
        EXPECT_EQ(box->unpausedUpdates, unpaused);
        EXPECT_EQ(Velocity(*box), Math::Vector2D(0.0f, 0.0f));
        EXPECT_FLOAT_EQ(box->GetPositionY(), held.y);
        if (freeze) {
            EXPECT_TRUE(box->wasPlaying);
            EXPECT_TRUE(box->IsPaused());
            EXPECT_EQ(box->GetCurrentFrameIndex(), frame) << "frozen";
        } else {
            EXPECT_TRUE(box->IsPlaying()) << "the animation goes on under the plain hold";
            EXPECT_NE(box->GetCurrentFrameIndex(), frame);
        }

        SetPaused(false);
        Frame();
        EXPECT_FALSE(box->paused);
        // The resuming frame is already an unheld one: the velocity is restored and the box's own
        // update goes on in the same call.
        EXPECT_EQ(box->unpausedUpdates, unpaused + 1);
        // The forces went with the pause: the velocity stays the one restored.
        EXPECT_EQ(Velocity(*box), lastSeen);
        EXPECT_GT(box->GetPositionY(), held.y);
        EXPECT_TRUE(box->IsPlaying());
        if (freeze) {
            Frame(12);
            EXPECT_NE(box->GetCurrentFrameIndex(), frame) << "plays again";
        }
        // Ends this stage before the next pass starts another.
        m_Harness.reset();
    }
}

TEST_F(WorldObjectTest, AFreezeKeepsAnAnimationThatWasStoppedStopped) {
    Start([](Stage& stage) {
        PausingBox* box = stage.Add<PausingBox>("box", 0.0f, 0.0f, {8}, Body{8.0f, 8.0f, false, true});
        box->freeze = true;
    });
    auto* box = Find<PausingBox>("box");
    // The animation is stopped by the box itself before the pause, at a frame other than the
    // first, so that both a restart and a rewind would be noticed.
    box->Play(false);
    box->SetCurrentFrameIndex(5, false);
    SetPaused(true);
    Frame(3);
    // The freeze found nothing playing and noted that, which is why the resume leaves the
    // animation stopped.
    EXPECT_FALSE(box->wasPlaying);
    SetPaused(false);
    Frame(3);
    EXPECT_FALSE(box->IsPlaying());
    EXPECT_EQ(box->GetCurrentFrameIndex(), 5);
}

// ---------------------------------------------------------------------------------------
// Motion and look

TEST_F(WorldObjectTest, FallForcesAreExactlyGravity64DownAndADragOf004) {
    Start([](Stage& stage) { stage.Add("drop", 0.0f, 0.0f, {1}, Body{8.0f, 8.0f, false, true}); });
    Kelvane::Sprite* drop = Find("drop");
    // A different gravity is put on first to show that applying the fall forces replaces what was
    // there.
    WorldObject::AddGravity(*drop, 5.0f);
    // Applied every frame, as a falling object would. If the forces piled up, three rounds of two
    // on top of the first gravity would make seven instead of the two expected below.
    for (int frame = 0; frame < 3; ++frame) {
        WorldObject::ApplyFallForces(*drop);
        Frame();
    }
    const Core::SmartPointer<Physics2D::RigidBody> body = Game().GetPhysicsEngine()->GetRigidBody(drop->GetPhysicsId());
    ASSERT_TRUE(body);
    // Freed slots are reused, so the two may stand in either order.
    std::vector<Physics2D::Force*> forces;
    Physics2D::GravityForce* gravity = nullptr;
    Physics2D::DragForce* drag = nullptr;
    // The list keeps emptied slots, so the null ones are passed over before counting.
    for (const auto& slot : body->GetForces().GetSlots()) {
        if (!slot) continue;
        forces.push_back(slot.Get());
        if (auto* found = dynamic_cast<Physics2D::GravityForce*>(slot.Get())) gravity = found;
        if (auto* found = dynamic_cast<Physics2D::DragForce*>(slot.Get())) drag = found;
    }
    ASSERT_EQ(forces.size(), 2u);
    ASSERT_NE(gravity, nullptr);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(gravity->GetDirection(), Math::Vector2D(0.0f, -1.0f));
    EXPECT_FLOAT_EQ(gravity->GetAcceleration(), 64.0f);
    // The drag answers the body's own motion: linear 0.04, nothing on the turn.
    drop->SetVelocity(Math::Vector2D(10.0f, -5.0f));
    // A turn is set so that the zero torque below means the drag ignores it, not that there was
    // nothing to resist.
    drop->SetAngularVelocity(90.0f);
    drag->Evaluate(kFrameSeconds);
    // The expected drag is worked out from the body's own velocity rather than from the numbers
    // given to the sprite.
    const Math::Vector2D velocity = body->GetVelocity();
    EXPECT_FLOAT_EQ(drag->GetEvaluatedForce().x, -0.04f * velocity.x);
    EXPECT_FLOAT_EQ(drag->GetEvaluatedForce().y, -0.04f * velocity.y);
    // Without motion the comparisons above would hold as zero against zero.
    EXPECT_NE(velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(drag->GetEvaluatedTorque(), 0.0f);
}

TEST(WorldObjectFadeIn, FromZeroTheOpacityPassesOneAtThe101stStepAndStaysThere) {
    float opacity = 0.0f;
    int steps = 0;
    // The limit of 1000 ends the loop if the opacity never passes 1. A hundred float steps of 0.01
    // must land just under 1, since exactly 1 is left alone; step 101 then ends between 1 and
    // 1.01.
    while (opacity <= 1.0f && steps < 1000) {
        opacity = WorldObject::FadeInStep(opacity);
        ++steps;
    }
    EXPECT_EQ(steps, 101);
    EXPECT_GT(opacity, 1.0f);
    EXPECT_LT(opacity, 1.01f);
    EXPECT_EQ(WorldObject::FadeInStep(opacity), opacity);
    EXPECT_EQ(WorldObject::FadeInStep(1.0f), 1.0f);

    // The member form sets the object from the member; the other reads the object.
    Kelvane::Sprite sprite;
    // The member and the sprite start at different values, so the result tells which was read: 0.5
    // gives 0.51, while the sprite's own 0 would give 0.01.
    float member = 0.5f;
    sprite.SetOpacity(0.0f);
    WorldObject::FadeIn(sprite, member);
    EXPECT_FLOAT_EQ(member, 0.51f);
    EXPECT_EQ(sprite.GetOpacity(), member);
    sprite.SetOpacity(0.25f);
    WorldObject::FadeIn(sprite);
    EXPECT_FLOAT_EQ(sprite.GetOpacity(), 0.26f);
    // An opacity already above 1 is neither raised nor brought back to 1.
    sprite.SetOpacity(1.5f);
    WorldObject::FadeIn(sprite);
    EXPECT_EQ(sprite.GetOpacity(), 1.5f);
}

// ---------------------------------------------------------------------------------------
// Clones, derived classes and records

TEST_F(WorldObjectTest, ATemplateCloneContinuesItsMachineAndTakesItsDefaultsOnEnteringLayerOne) {
    Start([](Stage& stage) { stage.Add<CounterThing>("counter", 10.0f, 20.0f); });
    auto* source = Find<CounterThing>("counter");
    ASSERT_NE(source, nullptr);
    Frame(10);  // still waiting: 0.15 s of 0.5 s
    ASSERT_EQ(source->counterSM->GetCurrentIndex(), 0);
    ASSERT_EQ(source->count, 100);

    // The callback adjusts the copy and receives it as a plain game object; the position set there
    // must survive the copy's first frame.
    Kelvane::GameObject* made = WorldObject::CloneTemplate("counter", "counterCopy", [](Kelvane::GameObject& copy) {
        copy.SetPositionXY(50.0f, 60.0f);
    });
    auto* clone = dynamic_cast<CounterThing*>(made);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), Core::String("counterCopy"));
    EXPECT_EQ(clone->GetLayer(), Game().GetCurrentLevel()->GetLayer(1));
    EXPECT_EQ(Find<CounterThing>("counterCopy"), clone);
    EXPECT_EQ(clone->count, 0) << "members are not copied";
    ExpectSameMachine(*source->counterSM, *clone->counterSM);
    EXPECT_EQ(clone->counterSM->GetOwner(), clone);
    EXPECT_EQ(source->counterSM->GetOwner(), source);

    // The clone starts at layer 1's next update and goes on from where its source was.
    Frame();
    EXPECT_FLOAT_EQ(clone->GetPositionX(), 50.0f);
    // The source had waited ten frames, about 0.15 s, so a machine starting over would need some
    // thirty more. Changing within 18 to 20 shows that the clone kept the time already waited.
    const int framesToCount = FrameUntil([&] { return clone->counterSM->GetCurrentIndex() == 1; }, 60);
    EXPECT_GE(framesToCount, 18);
    EXPECT_LE(framesToCount, 20);
    EXPECT_EQ(source->counterSM->GetCurrentIndex(), 1) << "in step with its source";
    Frame(5);
    // Both objects were set to 100 when they started, and both machines entered COUNT together, so
    // the counts past 100 must agree.
    EXPECT_EQ(clone->count - 100, source->count - 100) << "each machine counts into its own object";
    EXPECT_GT(clone->count, 100);

    // Nothing without a template or a layer 1.
    EXPECT_EQ(WorldObject::CloneTemplate("nobody", "x", nullptr), nullptr);
}

TEST_F(WorldObjectTest, ADerivedClassCarriesItsBasesMachineThroughCloneSaveAndLoad) {
    // The derived object carries two machines, one running and one idle, so a copy or record that
    // mixed them up or dropped one would show.
    Start([](Stage& stage) { stage.Add<DerivedThing>("derived", 0.0f, 0.0f, {1}, Body{4.0f, 4.0f, false, false}); });
    auto* object = Find<DerivedThing>("derived");
    ASSERT_NE(object, nullptr);
    Frame(3);  // own machine: FIRST, then SECOND
    ASSERT_EQ(object->ownSM->GetCurrentIndex(), 1);
    EXPECT_TRUE(object->counterSM->IsEntering()) << "the base's machine never runs";
    // The base's machine is moved by hand so that its record is not the fresh one.
    object->counterSM->RequestState(1);

    // The clone is never put on the stage, so this pointer is what frees it.
    Core::SmartPointer<Core::Object> copy(object->Clone());
    auto* clone = dynamic_cast<DerivedThing*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    ExpectSameMachine(*object->counterSM, *clone->counterSM);
    ExpectSameMachine(*object->ownSM, *clone->ownSM);
    EXPECT_EQ(clone->counterSM->GetOwner(), clone);
    EXPECT_EQ(clone->ownSM->GetOwner(), clone);

    const std::vector<std::uint8_t> record = Record(*object);
    Core::MemoryFile in(record.data(), record.size());
    // The object is made from the record alone, which also needs the class to be registered under
    // the name stored there.
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    ASSERT_FALSE(in.HasFailed());
    auto* loaded = dynamic_cast<DerivedThing*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    ExpectSameMachine(*object->counterSM, *loaded->counterSM);
    ExpectSameMachine(*object->ownSM, *loaded->ownSM);
    EXPECT_EQ(loaded->counterSM->GetPendingIndex(), 1);
    EXPECT_EQ(loaded->ownSM->GetOwner(), loaded);
    // Writing the loaded object again must give the same bytes, which covers stored values the
    // machine comparison does not look at.
    EXPECT_EQ(Record(*loaded), record);

    // A record cut anywhere fails the stream (and whatever it made is freed with it).
    for (std::size_t length = 0; length < record.size(); ++length) {
        Core::MemoryFile cut(record.data(), length);
        Core::SmartPointer<Core::Object> partial(cut.ReadObject());
        EXPECT_TRUE(cut.HasFailed()) << length;
    }
}

TEST_F(WorldObjectTest, AMachineRecordWithABadStateIndexLeavesTheMachineAsItWas) {
    Start([](Stage& stage) { stage.Add<DerivedThing>("derived", 0.0f, 0.0f, {1}, Body{4.0f, 4.0f, false, false}); });
    auto* object = Find<DerivedThing>("derived");
    Frame(3);
    Core::MemoryFile good;
    object->ownSM->Save(good);
    std::vector<std::uint8_t> bytes(good.GetData(), good.GetData() + good.GetSize());
    // The current index follows the three states' records and the time in state.
    const std::size_t current = bytes.size() - 1 - 4 * 3;
    // The machine has three states, so 9 lies outside its valid indices of 0 to 2.
    bytes[current] = 9;
    DerivedThing fresh;
    Core::MemoryFile bad(bytes.data(), bytes.size());
    WorldObject::LoadMachines(bad, fresh.counterSM, fresh.ownSM);
    EXPECT_TRUE(bad.HasFailed());
    EXPECT_EQ(fresh.ownSM->GetCurrentIndex(), 0);
    EXPECT_TRUE(fresh.ownSM->IsEntering());
}

// ---------------------------------------------------------------------------------------
// Script constructors and hooks

TEST_F(WorldObjectTest, TheScriptConstructorTakesTheAnimationArgumentsInOrderAndAlwaysBuildsTheMachine) {
    Start([](Stage&) {});
    // A thread of its own gives the constructors a stack that holds nothing but their arguments.
    // The thread stays on the main stack meanwhile, which keeps Lua from collecting it.
    lua_State* state = lua_newthread(ScriptEngine::GetState());
    const auto three = Strip(3);
    const auto five = Strip(5);
    three->PushToLua(state);
    lua_pushnumber(state, 4.0);  // not an animation: passed over
    five->PushToLua(state);
    BullClass bull(state);
    ASSERT_NE(bull.GetEngineSprite(), nullptr);
    // Three values were pushed but two animations are taken, and the differing frame counts of 3
    // and 5 show that they kept their order.
    ASSERT_EQ(bull.GetAnimationsCount(), 2);
    EXPECT_EQ(bull.GetEngineSprite()->GetAnimation(0)->GetFramesCount(), 3);
    EXPECT_EQ(bull.GetEngineSprite()->GetAnimation(1)->GetFramesCount(), 5);
    ASSERT_NE(bull.GetAggroSM(), nullptr);
    EXPECT_EQ(bull.GetAggroSM()->GetOwner(), &bull);

    // Clears the arguments, so the tree is built from an empty stack.
    lua_settop(state, 0);
    TreeClass bare(state);
    EXPECT_EQ(bare.GetEngineSprite(), nullptr) << "no argument, no animations";
    ASSERT_NE(bare.GetFallingSM(), nullptr) << "the machine is built all the same";
    EXPECT_EQ(bare.GetFallingSM()->GetOwner(), &bare);
    // Takes the thread off the main stack again, leaving it as it was.
    lua_pop(ScriptEngine::GetState(), 1);
}

TEST_F(WorldObjectTest, TheObjectScriptsOnStartOnEndAndUpdateAreNeverCalled) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number and the test's name keep test runs going on at the same time out of each
    // other's folders.
    const std::string folder = "worldtest-" + std::to_string(::getpid()) + "-" + info->name();
    const std::filesystem::path directory =
        std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Scripts" / folder;
    std::filesystem::create_directories(directory);
    // The stream is a temporary and closes at the end of this statement, so the script is
    // completely written before an object loads it. Each hook adds its name to the log, which
    // makes the calls and their order readable.
    std::ofstream(directory / "hooks.lua", std::ios::binary)
        << "log = 'chunk;'\n"
           "function Constructor() log = log .. 'Constructor;' end\n"
           "function OnStart() log = log .. 'OnStart;' end\n"
           "function OnEnd() log = log .. 'OnEnd;' end\n"
           "function Update(dt) log = log .. 'Update;' end\n"
           "function Destroy() log = log .. 'Destroy;' end\n";
    // Script names are given relative to the Scripts folder created above.
    const std::string script = folder + "/hooks.lua";

    Start([&](Stage& stage) {
        stage.Add<BullClass>("bull", 2600.0f, 0.0f, {1, 1, 1, 1, 1});
        stage.Add<TreeClass>("tree", 0.0f, 0.0f);
        stage.Add<BullTreeClass>("tree0", 100.0f, 0.0f);
    });
    const char* names[] = {"bull", "tree", "tree0"};
    std::vector<Kelvane::GameObject*> objects;
    for (const char* name : names) {
        Kelvane::GameObject* object = Find<Kelvane::GameObject>(name);
        ASSERT_NE(object, nullptr) << name;
        object->SetScripted(true);
        object->SetScriptName(script.c_str());
        // Starting the script runs its chunk and then its Constructor, the first two entries of
        // the expected log.
        ASSERT_TRUE(object->StartScript(false)) << name;
        objects.push_back(object);
    }
    // The layer's own calls, and the ones a level switch would make.
    Frame(5);
    // The hooks are called by hand and then Destroy, without a frame in between, so the object can
    // still be asked for its script.
    for (Kelvane::GameObject* object : objects) {
        object->OnStart();
        object->OnEnd();
        // Inherited operations still reach the script.
        object->Destroy();
        ASSERT_NE(object->GetScript(), nullptr);
        // The log is read from the object's own script thread. With one log for all three, the
        // later objects would show more than one Destroy.
        EXPECT_EQ(GameTest::ScriptGlobal(object->GetScript()->GetThread(), "log"), "chunk;Constructor;Destroy;")
            << object->GetClassName();
    }
    // The stage goes before the folder its scripts were loaded from.
    m_Harness.reset();
    std::filesystem::remove_all(directory);
}

TEST_F(WorldObjectTest, ScriptsMakeTheBullAndTheTreesUnderTheirClassNamesWithTheSpriteMethods) {
    Start([](Stage&) {});
    lua_State* state = ScriptEngine::GetState();
    const auto three = Strip(3);
    const auto five = Strip(5);
    three->PushToLua(state);
    lua_setglobal(state, "three");
    five->PushToLua(state);
    lua_setglobal(state, "five");
    struct Made {
        const char* name;
        const char* source;
        int animations;
    };
    // The three classes are made with two, one and no animations, so the expected count also shows
    // that missing arguments are accepted.
    const Made made[] = {
        {"BullClass", "made = BullClass:new(three, five) made:SetPositionX(2500)", 2},
        {"TreeClass", "made = TreeClass:new(five) made:SetPositionX(2500)", 1},
        {"BullTreeClass", "made = BullTreeClass:new() made:SetPositionX(2500)", 0},
    };
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        // An empty result means the script ran without an error; otherwise the message appears in
        // the failure.
        ASSERT_EQ(GameTest::Run(state, m.source), "");
        EXPECT_EQ(GameTest::Eval(state, (std::string(m.name) + ".className").c_str()), m.name);
        EXPECT_EQ(GameTest::Eval(state, "made:GetPositionX()"), "2500");
        lua_getglobal(state, "made");
        // Scripts hold no count: the test frees what the script made.
        Core::SmartPointer<Core::Object> object(static_cast<Core::Object*>(ScriptEngine::ToEngineObject(state, -1)));
        lua_pop(state, 1);
        ASSERT_TRUE(object);
        EXPECT_STREQ(object->GetClassName(), m.name);
        auto* sprite = dynamic_cast<Kelvane::Sprite*>(object.Get());
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetAnimationsCount(), m.animations);
        // The script's variable is cleared while the object still exists, since the pointer frees
        // it at the end of this pass.
        ASSERT_EQ(GameTest::Run(state, "made = nil"), "");
    }
    // An animation that only the script holds is still the script's after a constructor
    // took it: it serves a second object.
    auto* loose = new Kelvane::SpriteAnimation(
        Core::SmartPointer<Renderer::ITexture>(new TestSupport::FakeTexture(64, 16, "loose.png")), 4, 1,
        std::vector<float>(4, 0.1f));
    loose->PushToLua(state);
    lua_setglobal(state, "loose");
    ASSERT_EQ(GameTest::Run(state, "first = BullClass:new(loose) second = TreeClass:new(loose)"), "");
    // Each object is freed at the end of its pass. Had the first one freed the shared animation
    // with it, the second could no longer rely on it.
    for (const char* name : {"first", "second"}) {
        lua_getglobal(state, name);
        Core::SmartPointer<Core::Object> object(static_cast<Core::Object*>(ScriptEngine::ToEngineObject(state, -1)));
        lua_pop(state, 1);
        auto* sprite = dynamic_cast<Kelvane::Sprite*>(object.Get());
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->GetAnimationsCount(), 1) << name;
    }
    ASSERT_EQ(GameTest::Run(state, "first = nil second = nil loose = nil"), "");
    // Comes last, after both objects are freed and the script's names for them and for the
    // animation are cleared.
    delete loose;

    // The registry's creator makes them too, as a stored game reads them.
    for (const char* name : {"BullClass", "TreeClass", "BullTreeClass"}) {
        // The class name alone is enough to make an object here, with no Lua state or arguments;
        // the pointer frees it again.
        Core::SmartPointer<Core::Object> created(Core::CreateByName(name));
        EXPECT_TRUE(created) << name;
    }
}

} // namespace WorldObjectTestFile
