// What the food and small creatures share, class by class in tables: the window in which
// the character eats or catches them, the pause, their records and clones carrying their
// machines mid-state, and the state hash taking their fields.
#include "tests/game/CritterTestSupport.h"

#include "core/File.h"
#include "framework/StateFields.h"
#include "framework/StateHash.h"
#include "game/world/BBQClass.h"
#include "game/world/BBQFruitClass_T.h"
#include "game/world/BirdClass.h"
#include "game/world/BirdGlowClass.h"
#include "game/world/BirdShitClass.h"
#include "game/world/BunnyClass.h"
#include "game/world/GBunnyClass.h"
#include "game/world/Mushroom_S1.h"
#include "game/world/Mushroom_T.h"

#include <functional>
#include <string>

namespace CritterSharedTestFile {

using namespace CritterTest;

namespace {

// Parks the character and the spear far from the origin, where the creatures are made, so that
// neither acts on a creature until a test moves it. Both places lie inside the 6000 px collision
// grid, which ends at 3000 on each side.
class CritterShared : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        MakeCharacter(-2500.0f, 0.0f);
        MakeSpear(2500.0f, 2500.0f);
    }
};

// One class in the window table: how it is made ready to be eaten or caught, how the
// character acts on it, and whether that happened.
struct Eater {
    const char* what;
    // Makes the object at the given x and leaves it ready to be reached after two more steps. The
    // object belongs to the world, so the raw pointer is just borrowed.
    std::function<Kelvane::Sprite*(CritterWorld&, float x)> make;
    bool squats;  // the character squats; otherwise it strikes
    // Reads the sign that this class leaves when it is eaten or caught: a destroy request, a lost
    // visibility or a dead flag. It must be false before the character comes near.
    std::function<bool(Kelvane::Sprite&)> reached;
};

} // namespace

// Runs every eater through every offset. Each round makes a fresh object, checks that it is
// untouched while the character is away, then brings the character to the offset, lets it act for
// one frame and compares the outcome with the table.
TEST_F(CritterShared, TheCharacterReachesFoodAndPreyOnlyWithinTheWindowOnTheSideItFaces) {
    struct Case {
        bool flipped;
        float dx;  // character x minus the object's x
        float dy;
        bool reached;
    };
    // The pairs sit on both sides of each edge. Flipped, the character reaches from dx -10 to 50;
    // unflipped, the window is mirrored to -50 to 10. The ends themselves count as inside, and
    // half a pixel more is outside. The last case shows that a height difference of 200 does not
    // stop it.
    const Case cases[] = {
        {true, 50.0f, 0.0f, true},    {true, 50.5f, 0.0f, false}, {true, -10.0f, 0.0f, true},
        {true, -10.5f, 0.0f, false},  {false, -50.0f, 0.0f, true}, {false, -50.5f, 0.0f, false},
        {false, 10.0f, 0.0f, true},   {false, 10.5f, 0.0f, false}, {false, 0.0f, 200.0f, true},
    };
    const Eater eaters[] = {
        {"roast food",
         [](CritterWorld& world, float x) { return world.Add<BBQClass>("bbq", x, 0.0f); }, true,
         [](Kelvane::Sprite& food) { return food.IsDestroyRequested(); }},
        {"bird meat",
         [](CritterWorld& world, float x) {
             auto* bird = world.Add<BirdClass>("bird", x, 0.0f);
             // The request is taken up by the machine during the following steps, which is one
             // reason why the test steps twice before it looks.
             bird->GetBirdSM()->RequestState(BirdClass::kMeat);
             return bird;
         },
         true, [](Kelvane::Sprite& bird) { return !bird.GetVisible(); }},
        {"bunny", [](CritterWorld& world, float x) { return world.Add<BunnyClass>("bunny", x, 0.0f); }, false,
         [](Kelvane::Sprite& bunny) { return static_cast<BunnyClass&>(bunny).dead; }},
        {"hole bunny", [](CritterWorld& world, float x) { return world.Add<GBunnyClass>("gbunny", x, 0.0f); }, false,
         [](Kelvane::Sprite& bunny) { return static_cast<GBunnyClass&>(bunny).dead; }},
    };
    for (const Eater& eater : eaters) {
        // The nine cases put one eater's objects at -1700, -1400 and so on up to 700. At 300 px
        // apart, a window of at most 50 px cannot take in a neighbour.
        float x = -2000.0f;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(eater.what) + (c.flipped ? " flipped" : " unflipped") + " dx " +
                         std::to_string(c.dx) + " dy " + std::to_string(c.dy));
            // Each object far from the others, so that only this one is within reach.
            x += 300.0f;
            // Undoes the previous case before the new object exists. A character still squatting
            // or striking near the old place could otherwise act during the two starting steps; at
            // -2500 it is 800 px from the nearest object.
            Squat(false);
            character->striking = false;
            PlaceCharacter(-2500.0f, 0.0f, c.flipped);
            Kelvane::Sprite* object = eater.make(*this, x);
            Step(2);  // in the layer, and the bird in its MEAT state
            // Without this check, an object that was already gone or dead would pass each case
            // that expects true.
            ASSERT_FALSE(eater.reached(*object));
            // The bird flew a little before it became meat.
            PlaceCharacter(object->GetPositionX() + c.dx, c.dy, c.flipped);
            if (eater.squats)
                Squat(true);
            else
                character->striking = true;
            // One frame has to be enough: the creature sees the character's pose in its own
            // update, since the character's layer is not stepped.
            Step();
            EXPECT_EQ(eater.reached(*object), c.reached);
        }
    }
}

namespace {

// A creature that the pause holds and freezes, made moving and animated.
struct Holder {
    const char* what;
    std::function<Kelvane::Sprite*(CritterWorld&)> make;
    // State index and time in state are read through functions because the classes keep different
    // machines. The dropping's row returns constants, so for it these two comparisons say nothing
    // and the checks on velocity, position and frame do the work.
    std::function<std::int32_t(Kelvane::Sprite&)> state;
    std::function<float(Kelvane::Sprite&)> timeInState;
};

} // namespace

// Compares three moments: the last running frame, a long pause, and the first update after it.
// Velocity, position, forces, animation frame and machine time are each checked, because a
// creature could stop moving and still let its machine or animation run on.
TEST_F(CritterShared, PausedCreaturesStandFrozenAndResumeWithTheirVelocityAndAnimation) {
    const Holder holders[] = {
        {"bird", [](CritterWorld& world) { return world.Add<BirdClass>("bird", 0.0f, 0.0f); },
         [](Kelvane::Sprite& s) { return static_cast<BirdClass&>(s).GetBirdSM()->GetCurrentIndex(); },
         [](Kelvane::Sprite& s) { return static_cast<BirdClass&>(s).GetBirdSM()->GetTimeInState(); }},
        {"bunny", [](CritterWorld& world) { return world.Add<BunnyClass>("bunny", 0.0f, 0.0f); },
         [](Kelvane::Sprite& s) { return static_cast<BunnyClass&>(s).GetBunnyAnimationSM()->GetCurrentIndex(); },
         [](Kelvane::Sprite& s) { return static_cast<BunnyClass&>(s).GetBunnyAnimationSM()->GetTimeInState(); }},
        {"hole bunny",
         [](CritterWorld& world) {
             world.character->SetPositionXY(1100.0f, 0.0f);  // wakes the holes
             return world.Add<GBunnyClass>("gbunny", 0.0f, 0.0f);
         },
         [](Kelvane::Sprite& s) { return static_cast<GBunnyClass&>(s).GetHoleAnimationSM()->GetCurrentIndex(); },
         [](Kelvane::Sprite& s) { return static_cast<GBunnyClass&>(s).GetHoleAnimationSM()->GetTimeInState(); }},
        {"dropping", [](CritterWorld& world) { return world.Add<BirdShitClass>("birdshitCopy", 0.0f, 0.0f); },
         [](Kelvane::Sprite&) { return 0; }, [](Kelvane::Sprite&) { return 0.0f; }},
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.what);
        Kelvane::Sprite* creature = holder.make(*this);
        Step(3);
        creature->SetVelocity(Math::Vector2D(4.0f, 2.0f));
        creature->Play(true);
        // One running frame after setting the velocity gives the creature an update in which it
        // can note that velocity before the pause begins.
        Step();
        Math::Vector2D before;
        ASSERT_TRUE(creature->GetVelocity(before));
        const std::int32_t state = holder.state(*creature);
        const float time = holder.timeInState(*creature);
        const std::int32_t frame = creature->GetCurrentFrameIndex();

        Game().pause = true;
        // The position is taken after the first paused frame, not before it, so the test asks for
        // standstill from then on and leaves open what that one frame does.
        Step();
        const Math::Point2D held = creature->GetPositionRef();
        // 40 frames of 1/60 s are about 0.67 s, or more than six animation frames, so an animation
        // or a machine that ran on would show.
        Step(40);  // past a frame change of the animation (0.1 s a frame)
        Math::Vector2D during;
        creature->GetVelocity(during);
        EXPECT_FLOAT_EQ(during.x, 0.0f);
        EXPECT_FLOAT_EQ(during.y, 0.0f);
        // A force left on the body would push the creature again in the next physics update, even
        // with its velocity at zero.
        EXPECT_TRUE(ForceKinds(*creature).empty());
        EXPECT_FLOAT_EQ(creature->GetPositionX(), held.x);
        EXPECT_FLOAT_EQ(creature->GetPositionY(), held.y);
        EXPECT_FALSE(creature->IsPlaying());
        EXPECT_EQ(creature->GetCurrentFrameIndex(), frame);
        EXPECT_EQ(holder.state(*creature), state);
        EXPECT_FLOAT_EQ(holder.timeInState(*creature), time);

        Game().pause = false;
        // Clears the velocity so that whatever is found after the update was put there by the
        // update and was not left over from before.
        creature->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        // The first unpaused update gives back the velocity of the last unpaused frame.
        creature->Update(kDt);
        Math::Vector2D after;
        creature->GetVelocity(after);
        EXPECT_TRUE(creature->IsPlaying());
        EXPECT_NE(after.x, 0.0f);
        // The tolerance is needed because the earlier value was read at the end of a whole step,
        // after physics, while the creature works with what it had in its update.
        EXPECT_NEAR(after.x, before.x, 0.5f);
        // All holders are made at the same place, so this one leaves the world before the next is
        // made.
        creature->Destroy();
        Step();
    }
}

namespace {

// A creature brought into the middle of something, its machines' positions and, for a
// class whose record ends with its state fields, their size.
struct Recorded {
    const char* what;
    std::function<Kelvane::Sprite*(CritterWorld&)> make;
    std::function<std::string(Core::Object&)> machines;
    // When this is null the test takes the size as 0, meaning that the record ends with the
    // machine itself.
    std::function<std::size_t(Core::Object&)> stateBytes = nullptr;
};

template <class T>
std::string Describe(const Kelvane::StateMachine<T>& machine) {
    return std::to_string(machine.GetCurrentIndex()) + "@" + std::to_string(machine.GetTimeInState()) +
           (machine.IsEntering() ? " entering" : "");
}

// Serves the glow and the dropping as well as the bird. The cast is unchecked, so a row may use it
// just for classes derived from BirdClass.
std::string BirdMachines(Core::Object& object) { return Describe(*static_cast<BirdClass&>(object).GetBirdSM()); }

// Counts the bytes of BirdFields alone, for the derived classes too. The place of the machine in
// the record is worked out from this size, so it holds while those records end with exactly this
// block.
std::size_t BirdFieldBytes(Core::Object& object) {
    Core::MemoryFile fields;
    Kelvane::SaveFields(fields, static_cast<BirdFields&>(static_cast<BirdClass&>(object)));
    return fields.GetSize();
}

std::string PineappleMachines(Core::Object& object) {
    return Describe(*static_cast<BBQFruitClass_T&>(object).GetPineSM());
}

std::string BunnyMachines(Core::Object& object) {
    return Describe(*static_cast<BunnyClass&>(object).GetBunnyAnimationSM());
}

// Both machines go into the string, so a loss or a mix-up of either one shows in the comparison.
std::string HoleBunnyMachines(Core::Object& object) {
    auto& bunny = static_cast<GBunnyClass&>(object);
    return Describe(*bunny.GetBunnyAnimationSM()) + " / " + Describe(*bunny.GetHoleAnimationSM());
}

// T is the object's real class and Fields the state struct it derives from. The size comes from an
// actual save, so it follows when a field is added.
template <class T, class Fields>
std::size_t StateBytes(Core::Object& object) {
    return FieldBytes<Fields>(static_cast<T&>(object)).size();
}

// Both the record test and the clone test walk this table. Each row must return an object that is
// still alive, with its machine part of the way through a state where it has one. Roast food
// returns an empty string, which makes the record test skip the machine checks.
const Recorded kRecorded[] = {
    {"roast food", [](CritterWorld& world) { return world.Add<BBQClass>("bbq", 0.0f, 0.0f); },
     [](Core::Object&) { return std::string(); }, StateBytes<BBQClass, BBQFields>},
    {"falling pineapple",
     [](CritterWorld& world) {
         auto* pineapple = world.Add<BBQFruitClass_T>("apple1", 0.0f, 200.0f);
         world.Step();
         // Thrown after one step, since the pineapple has to be started in the layer before it can
         // be hit; the eight frames that follow carry it into its fall.
         world.ThrowSpearAt(0.0f, 200.0f);
         world.Step(8);
         return pineapple;
     },
     PineappleMachines, StateBytes<BBQFruitClass_T, BBQFruitFields>},
    {"falling bird",
     [](CritterWorld& world) {
         auto* bird = world.Add<BirdClass>("bird", 0.0f, 0.0f);
         world.Step(5);
         // The bird has been moving for five frames, so the spear is aimed at where it is now, not
         // where it was made.
         world.ThrowSpearAt(bird->GetPositionX(), bird->GetPositionY());
         world.Step(12);
         return bird;
     },
     BirdMachines, BirdFieldBytes},
    {"bird waiting to fly again",
     [](CritterWorld& world) {
         auto* bird = world.Add<BirdClass>("bird", 0.0f, 0.0f);
         world.Step();
         bird->GetBirdSM()->RequestState(BirdClass::kRespawn);
         // 90 frames are 1.5 s, which leaves a time in state well away from zero for the record to
         // carry.
         world.Step(90);
         return bird;
     },
     BirdMachines, BirdFieldBytes},
    {"glow", [](CritterWorld& world) { return world.Add<BirdGlowClass>("birdcharge", -600.0f, 0.0f); },
     BirdMachines, BirdFieldBytes},
    {"dropping", [](CritterWorld& world) { return world.Add<BirdShitClass>("birdshit", -600.0f, 0.0f); },
     BirdMachines, BirdFieldBytes},
    {"moving bunny",
     [](CritterWorld& world) {
         auto* bunny = world.Add<BunnyClass>("bunny", 0.0f, 0.0f);
         world.Step();
         bunny->GetBunnyAnimationSM()->RequestState(BunnyClass::kMove);
         world.Step(7);
         return bunny;
     },
     BunnyMachines, StateBytes<BunnyClass, BunnyFields>},
    {"hole bunny on its way up",
     [](CritterWorld& world) {
         world.character->SetPositionXY(1100.0f, 0.0f);
         auto* bunny = world.Add<GBunnyClass>("gbunny", 0.0f, -324.0f);
         world.Step();
         bunny->GetHoleAnimationSM()->RequestState(GBunnyClass::kMove);
         world.Step(9);
         return bunny;
     },
     HoleBunnyMachines, StateBytes<GBunnyClass, GBunnyFields>},
};

// Test clips of a record: every length of the first 400 bytes, then every 37th.
bool IsClipTested(std::size_t length) { return length < 400 || length % 37 == 0; }

} // namespace

// Reads each record back whole, then damaged in two ways: with single bytes changed in the last
// machine's part, and cut short. A damaged record must give null and not a half-read object.
TEST_F(CritterShared, RecordsCarryTheMachinesMidStateAndADamagedRecordIsRefused) {
    for (const Recorded& recorded : kRecorded) {
        SCOPED_TRACE(recorded.what);
        Kelvane::Sprite* original = recorded.make(*this);
        const std::string machines = recorded.machines(*original);
        const std::vector<std::uint8_t> record = Record(*original);
        const Core::SmartPointer<Core::Object> loaded = ReadBack(record);
        ASSERT_TRUE(loaded);
        EXPECT_STREQ(loaded->GetClassName(), original->GetClassName());
        EXPECT_EQ(recorded.machines(*loaded), machines);
        // A layered object's record also holds its layer; the loaded one stands alone, and
        // from there on saving and loading give back the same bytes.
        const std::vector<std::uint8_t> alone = Record(*loaded);
        const Core::SmartPointer<Core::Object> reloaded = ReadBack(alone);
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(recorded.machines(*reloaded), machines);
        EXPECT_EQ(Record(*reloaded), alone);

        if (!machines.empty()) {
            // The last machine's record, before the class's state fields, ends with its
            // time, current, pending and initial state and entering flag: a current state
            // the machine does not have is refused.
            const std::size_t machineEnd = record.size() - (recorded.stateBytes ? recorded.stateBytes(*original) : 0);
            std::vector<std::uint8_t> foreign = record;
            foreign[machineEnd - 13] = 99;
            EXPECT_FALSE(ReadBack(foreign)) << "state 99";
            foreign = record;
            // The flag is a truth value, so 0 and 1 are the values a record can hold.
            foreign[machineEnd - 1] = 2;
            EXPECT_FALSE(ReadBack(foreign)) << "entering flag 2";
        }
        // Stops one byte short of the full size, because the whole record is the one length that
        // must load.
        for (std::size_t length = 0; length < record.size(); ++length) {
            // After 399 the next length tried is 407 (37 times 11), then 444. Each try reads the
            // record again from its start, so thinning them out keeps long records affordable.
            if (!IsClipTested(length)) continue;
            const std::vector<std::uint8_t> clipped(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(ReadBack(clipped)) << "clipped to " << length;
        }
        original->Destroy();
        Step();
    }
}

// Checks the copy before it has run at all, then that it enters the world layer and gets through a
// first frame there.
TEST_F(CritterShared, AClonePicksUpItsSourcesMachinesWhereTheyWereAndStartsItsMembersWhenItEnters) {
    for (const Recorded& recorded : kRecorded) {
        SCOPED_TRACE(recorded.what);
        Kelvane::Sprite* original = recorded.make(*this);
        const std::string machines = recorded.machines(*original);
        auto* clone = dynamic_cast<Kelvane::Sprite*>(original->Clone());
        ASSERT_NE(clone, nullptr);
        // Holds the clone until the world takes it. Adopt later makes another smart pointer from
        // the same raw one, which works because the count is kept in the object.
        Core::SmartPointer<Kelvane::GameObject> held(clone);
        EXPECT_STREQ(clone->GetClassName(), original->GetClassName());
        EXPECT_EQ(recorded.machines(*clone), machines);
        // The source is told to go before the clone's first frame, so that frame runs without a
        // living source beside it.
        original->Destroy();
        clone->SetName("clone");
        Adopt(*clone);
        Step();
        EXPECT_EQ(clone->GetLayer(), &World());
        original = nullptr;
        clone->Destroy();
        Step();
    }
}

// Lets source and clone run side by side for ten frames. The machine's position is copied while
// the plain members start afresh, and the numbers at the end tell the two apart.
TEST_F(CritterShared, ACloneRunsItsOwnCopyOfTheMachine) {
    auto* bird = Add<BirdClass>("bird", 0.0f, 0.0f);
    Step();
    bird->GetBirdSM()->RequestState(BirdClass::kRespawn);
    Step(30);
    const float cloned = bird->GetBirdSM()->GetTimeInState();
    ASSERT_GT(cloned, 0.0f);
    auto* clone = static_cast<BirdClass*>(bird->Clone());
    clone->SetName("bird1");
    // Set before the clone enters the world, because it takes its start from where it stands on
    // entering.
    clone->SetPositionXY(300.0f, 100.0f);
    Adopt(*clone);
    EXPECT_EQ(clone->counter, 0) << "members are not copied";
    Step(10);
    // The clone counts on from its source's time in RESPAWN, its own counter from 0.
    EXPECT_EQ(clone->GetBirdSM()->GetCurrentIndex(), BirdClass::kRespawn);
    // Ten frames add about 0.167 s to the copied time. The tolerance covers the rounding of ten
    // separate float additions.
    EXPECT_NEAR(clone->GetBirdSM()->GetTimeInState(), cloned + 10.0f * kDt, 1e-4f);
    EXPECT_FLOAT_EQ(clone->GetBirdSM()->GetTimeInState(), bird->GetBirdSM()->GetTimeInState());
    EXPECT_EQ(clone->counter, 10);
    // The source has 30 frames before cloning and 10 after, which makes 40; the clone has just the
    // last 10.
    EXPECT_EQ(bird->counter, 40) << "one count in its entering frame and one in each later";
    EXPECT_EQ(clone->startX, 300) << "its start is where it entered";
    // A copied machine that still named the source as its owner would steer the source instead of
    // the clone.
    EXPECT_EQ(clone->GetBirdSM()->GetOwner(), clone);
    EXPECT_EQ(bird->GetBirdSM()->GetOwner(), bird);
}

namespace {

// Starts from a fresh hash on each call, so two results differ just when the object fed in
// different values.
std::uint64_t HashOf(Kelvane::GameObject& object) {
    Kelvane::StateHash hash;
    object.AddToStateHash(hash);
    return hash.GetValue();
}

// A class of the table below, and one field of it or of its base set off its start value.
struct Hashed {
    const char* what;
    std::function<Kelvane::GameObject*()> make;
    // Must set a value other than the one the constructor gives; otherwise the hash stays equal
    // and the case fails.
    std::function<void(Kelvane::GameObject&)> change;
};

// The cast is unchecked, so the make and change functions of a row have to name the same class.
template <class T>
T& As(Kelvane::GameObject& object) {
    return static_cast<T&>(object);
}

} // namespace

// The objects are hashed as constructed and never enter a world, so nothing but the changed field
// can move the hash.
TEST_F(CritterShared, TheStateHashTakesTheFieldsOfEachClassAndOfItsBase) {
    const Hashed cases[] = {
        {"roast food's window", [] { return new BBQClass(); }, [](Kelvane::GameObject& o) { As<BBQClass>(o).reach = 1; }},
        {"pineapple's pause", [] { return new BBQFruitClass_T(); },
         [](Kelvane::GameObject& o) { As<BBQFruitClass_T>(o).paused = true; }},
        {"pineapple's roast food window", [] { return new BBQFruitClass_T(); },
         [](Kelvane::GameObject& o) { As<BBQFruitClass_T>(o).biasLeft = 20; }},
        {"tutorial mushroom's count", [] { return new Mushroom_T(); },
         [](Kelvane::GameObject& o) { As<Mushroom_T>(o).counter = 5; }},
        {"tutorial mushroom's roast food window", [] { return new Mushroom_T(); },
         [](Kelvane::GameObject& o) { As<Mushroom_T>(o).reach = 1; }},
        {"stage mushroom's fade", [] { return new Mushroom_S1(); },
         [](Kelvane::GameObject& o) { As<Mushroom_S1>(o).opacity = 0.5f; }},
        {"stage mushroom's roast food window", [] { return new Mushroom_S1(); },
         [](Kelvane::GameObject& o) { As<Mushroom_S1>(o).biasRight = -20; }},
        {"bunny's home", [] { return new BunnyClass(); }, [](Kelvane::GameObject& o) { As<BunnyClass>(o).startX = 9; }},
        {"hole bunny's own", [] { return new GBunnyClass(); },
         [](Kelvane::GameObject& o) { As<GBunnyClass>(o).goUp = false; }},
        {"hole bunny's bunny fields", [] { return new GBunnyClass(); },
         [](Kelvane::GameObject& o) { As<GBunnyClass>(o).counter = 3; }},
    };
    for (const Hashed& c : cases) {
        SCOPED_TRACE(c.what);
        const Core::SmartPointer<Kelvane::GameObject> object(c.make());
        const std::uint64_t before = HashOf(*object);
        // Hashing twice first shows that the hash is repeatable and leaves the object as it was.
        // Without that, the difference checked below could have another cause.
        EXPECT_EQ(HashOf(*object), before);
        c.change(*object);
        EXPECT_NE(HashOf(*object), before);
    }
}

} // namespace CritterSharedTestFile
