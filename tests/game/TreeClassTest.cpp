// The falling trees on a running stage: the tree that the charging character knocks over
// and the trees that the bull knocks over, their fall to 90 degrees, the dust, FELL then
// STOP, never falling twice, the pause, OnStart, their records mid-fall and a saved game.
#include "tests/game/WorldTestSupport.h"

#include "game/player/CharacterClass.h"
#include "game/world/BullTreeClass.h"
#include "game/world/TreeClass.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/SavedGame.h"
#include "framework/StateFields.h"
#include "framework/StateHash.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace TreeClassTestFile {

using namespace WorldTest;

namespace {

// The character holds still: its own update is not under test here.
class StillCharacter : public CharacterClass {
public:
    // Only the dead flag is cleared here; the start of CharacterClass itself does not run in these
    // tests.
    void OnStart() override { dead = false; }
    // With no update of its own, the character keeps the velocity and place a test gives it, so a
    // velocity that drops to zero was not cleared by its own code.
    void Update(float) override {}
};

// The machine reports its state as a plain index, so the enum values are cast once here and
// compared as integers below.
constexpr std::int32_t kFell = static_cast<std::int32_t>(FallingState::Fell);
constexpr std::int32_t kStop = static_cast<std::int32_t>(FallingState::Stop);
constexpr std::int32_t kNeutral = static_cast<std::int32_t>(FallingState::Neutral);

// From 0 degrees the step grows by 0.005 degrees a frame: 90 is reached in frame 190.
constexpr int kFallFrames = 190;
// The dust cloud: 8 frames of 0.1 s, hidden until the tree lands.
const Animations kDust = {8};

// The three pointers are null until StartTree has run, so each test calls it first. They belong to
// the stage, not to the fixture, and a test that loads a saved game must look its object up again.
class TreeTest : public WorldFixture {
protected:
    // "tree" at (0, 0) with a tall box, the character away to the left, the dust.
    void StartTree() {
        // The dust starts hidden and stopped, so when it is later seen visible and playing, the
        // landing has started it.
        Start([](Stage& stage) {
            stage.Add<TreeClass>("tree", 0.0f, 0.0f, {1}, Body{16.0f, 100.0f, true, false});
            stage.Add<StillCharacter>("character", -300.0f, 0.0f, {14}, Body{16.0f, 16.0f, true, true});
            Kelvane::Sprite* dust = stage.Add("smoke", 80.0f, -90.0f, kDust, Body{0.0f, 0.0f, false, false});
            dust->SetVisible(false);
            dust->Play(false);
            stage.AddSound("bigTreeFalling");
        });
        tree = Find<TreeClass>("tree");
        character = Find<CharacterClass>("character");
        dust = Find("smoke");
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(character, nullptr);
    }
    // The character runs into the tree with that walk force.
    void RunIntoTree(std::int32_t walkForce) {
        // The boxes are 16 wide, so with centres 10 apart they overlap at once and no frames are
        // spent walking up. The walk force is what varies between the tests: 480 knocks the tree
        // over, 240 does not.
        character->walkForce = walkForce;
        character->SetVelocity(Math::Vector2D(20.0f, 0.0f));
        character->SetPositionXY(-10.0f, 0.0f);
    }
    std::int32_t State() const { return tree->GetFallingSM()->GetCurrentIndex(); }

    TreeClass* tree = nullptr;
    CharacterClass* character = nullptr;
    Kelvane::Sprite* dust = nullptr;
};

} // namespace

// Follows one fall from start to end: contact, first falling frame, landing, FELL, STOP, and the
// dust being put away. The order of the single Frame() calls matters, since each check holds for
// one exact frame.
TEST_F(TreeTest, TheChargingCharacterKnocksTheTreeOverToMinus90) {
    StartTree();
    Frame(5);
    EXPECT_EQ(State(), kNeutral);
    EXPECT_FALSE(tree->falling);
    EXPECT_FALSE(tree->landed);
    RunIntoTree(480);
    Frame();  // the contact, found after the tree's update
    EXPECT_FALSE(tree->falling);
    Frame();
    ASSERT_TRUE(tree->falling) << "the frame of the hit is the first falling frame";
    EXPECT_EQ(Velocity(*character), Math::Vector2D(0.0f, 0.0f)) << "the character is stopped";
    // The hit moves the tree to collision layer 1 and stops it meeting layer 0, so the falling
    // trunk no longer blocks the character.
    Collision2D::DynamicObject* collision = tree->GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->GetZCollision(), 1);
    EXPECT_FALSE(collision->GetCanCollid(0));
    // The angle counts upwards from 0 while the sprite turns the other way, so the rotation is the
    // angle with its sign changed.
    EXPECT_FLOAT_EQ(tree->angle, 0.005f);
    EXPECT_FLOAT_EQ(tree->GetRotationAngle(), -0.005f);

    // The frame of the hit has already turned the tree once, so the count starts at 1. The bound
    // of 400 makes a tree that does not land fail the test instead of looping for ever.
    int falling = 1;
    while (!tree->landed && falling < 400) {
        Frame();
        ++falling;
        if (!tree->landed) {
            ASSERT_LT(tree->angle, 90.0f);
        }
    }
    // After n frames the sum is 0.005 * n * (n + 1) / 2: 89.775 degrees at 189 and 90.725 at 190,
    // so frame 190 is the first to pass 90.
    EXPECT_EQ(falling, kFallFrames);
    // The last step would overshoot to 90.725; the angle is held at exactly 90 and the step goes
    // back to 0.
    EXPECT_FLOAT_EQ(tree->angle, 90.0f);
    EXPECT_FLOAT_EQ(tree->GetRotationAngle(), -90.0f);
    EXPECT_EQ(tree->fallStep, 0);
    EXPECT_TRUE(dust->GetVisible());
    EXPECT_TRUE(dust->IsPlaying());

    // FELL at the next machine update, STOP 0.4 s later: the turning ends.
    Frame();
    EXPECT_EQ(State(), kFell);
    EXPECT_TRUE(tree->falling);
    // 0.4 s is 24 frames of a sixtieth of a second; one frame either side leaves room for rounding
    // in the summed time.
    const int toStop = FrameUntil([&] { return State() == kStop; }, 60);
    EXPECT_GE(toStop, 23);
    EXPECT_LE(toStop, 25);
    EXPECT_FALSE(tree->falling);
    EXPECT_TRUE(tree->landed);
    // The dust is put away when it shows its frame 6.
    ASSERT_GE(FrameUntil([&] { return !dust->GetVisible(); }, 120), 0);
    // The dust is rewound as well as hidden, so it is back at its first frame.
    EXPECT_EQ(dust->GetCurrentFrameIndex(), 0);
    EXPECT_FALSE(dust->IsPlaying());
    Frame(30);
    EXPECT_EQ(State(), kStop);
    EXPECT_FLOAT_EQ(tree->GetRotationAngle(), -90.0f);
}

TEST_F(TreeTest, AWalkingCharacterDoesNotKnockTheTreeOverButSoundsIt) {
    StartTree();
    Frame(2);
    EXPECT_FALSE(TakePlaying("bigTreeFalling"));
    RunIntoTree(240);
    // Two frames are needed: the first finds the contact after the tree has updated, the second
    // lets the tree react to it.
    Frame(2);
    EXPECT_TRUE(TakePlaying("bigTreeFalling")) << "the frame of contact";
    character->SetOldPositionXY(-300.0f, 0.0f);  // away, without a sweep through the tree
    character->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    Frame(3);
    EXPECT_FALSE(TakePlaying("bigTreeFalling")) << "no contact, no sound";
    // The weaker contact leaves the tree wholly as it was: upright, not falling and still on
    // collision layer 0.
    EXPECT_FALSE(tree->falling);
    EXPECT_FLOAT_EQ(tree->GetRotationAngle(), 0.0f);
    EXPECT_EQ(tree->GetCollisionObject()->GetZCollision(), 0);
}

TEST_F(TreeTest, AFallenTreeNeverFallsAgain) {
    StartTree();
    Frame(2);
    RunIntoTree(480);
    // Waiting for STOP matters: by then falling is false again, so landed and the machine are what
    // is left to tell this tree from a fresh one.
    ASSERT_GE(FrameUntil([&] { return State() == kStop; }, 400), 0);
    const float angle = tree->angle;
    // The tree no longer meets the character's layer; the test puts the contact there.
    tree->GetCollisionObject()->SetCanCollid(0, true);
    RunIntoTree(480);
    Frame(20);
    EXPECT_FALSE(tree->falling);
    // Compared exactly, not nearly: one more step of even 0.005 degrees would show.
    EXPECT_EQ(tree->angle, angle);
}

TEST_F(TreeTest, OnStartClearsBothFlagsAndTheAngle) {
    StartTree();
    // Each field gets a value other than its start value, so a field that OnStart left alone would
    // be caught.
    tree->falling = true;
    tree->landed = true;
    tree->angle = 45.0f;
    tree->fallStep = 9;
    tree->OnStart();
    EXPECT_FALSE(tree->falling);
    EXPECT_FALSE(tree->landed);
    EXPECT_EQ(tree->angle, 0.0f);
    EXPECT_EQ(tree->fallStep, 0);
}

TEST_F(TreeTest, WhilePausedNeitherTheFallNorTheMachineAdvance) {
    StartTree();
    Frame(2);
    RunIntoTree(480);
    Frame(50);
    ASSERT_TRUE(tree->falling);
    SetPaused(true);
    // One frame passes before the values are read, so that the comparison starts once the pause is
    // in force.
    Frame();
    const float angle = tree->angle;
    const float time = tree->GetFallingSM()->GetTimeInState();
    Frame(60);
    EXPECT_EQ(tree->angle, angle);
    EXPECT_EQ(tree->GetFallingSM()->GetTimeInState(), time);
    SetPaused(false);
    Frame();
    // The fall goes on from the held angle once the pause ends.
    EXPECT_GT(tree->angle, angle);
}

TEST_F(TreeTest, ASavedGameGoesOnWithTheFallWhereItWasAndTheTreeOutOfTheWay) {
    StartTree();
    Frame(2);
    RunIntoTree(480);
    ASSERT_GE(FrameUntil([&] { return tree->falling; }, 10), 0);
    Frame(60);  // part of the way down
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Kelvane::SaveGameToBytes(Game(), bytes));
    std::vector<float> wentOn;
    // The uninterrupted run is recorded first, as the reference for the loaded one. 61 falling
    // frames are done at the save, about 9.5 degrees, so the tree lands some 129 frames in and the
    // rest of the loop covers FELL and STOP.
    for (int frame = 0; frame < kFallFrames; ++frame) {
        Frame();
        wentOn.push_back(tree->GetRotationAngle());
    }
    ASSERT_TRUE(tree->landed);

    ASSERT_TRUE(Kelvane::LoadGameFromBytes(Game(), bytes.data(), bytes.size()));
    // Loading builds the stage's objects anew, so the pointer from before the load must not be
    // used again.
    tree = Find<TreeClass>("tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->falling);
    // The collision layer the hit moved it to comes back with the collision engine.
    Collision2D::DynamicObject* collision = tree->GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->GetZCollision(), 1);
    EXPECT_FALSE(collision->GetCanCollid(0));
    for (int frame = 0; frame < kFallFrames; ++frame) {
        Frame();
        // Frame by frame, the loaded fall must match the reference; a lost step count would show
        // at once as a slower turn.
        ASSERT_FLOAT_EQ(tree->GetRotationAngle(), wentOn[static_cast<std::size_t>(frame)]) << "frame " << frame;
    }
    EXPECT_TRUE(tree->landed);
}

TEST_F(TreeTest, ARecordKeepsTheMachineInFell) {
    StartTree();
    Frame(2);
    RunIntoTree(480);
    ASSERT_GE(FrameUntil([&] { return State() == kFell; }, 400), 0);
    // Ten frames into FELL, well short of its 0.4 s, so the time in state is neither zero nor at
    // its end.
    Frame(10);
    Core::MemoryFile out;
    out.WriteObject(tree);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    ASSERT_FALSE(in.HasFailed());
    auto* loaded = dynamic_cast<TreeClass*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFallingSM()->GetCurrentIndex(), kFell);
    EXPECT_FLOAT_EQ(loaded->GetFallingSM()->GetTimeInState(), tree->GetFallingSM()->GetTimeInState());
    // The machine read back must belong to the tree read back, not to the one that was written.
    EXPECT_EQ(loaded->GetFallingSM()->GetOwner(), loaded);
    EXPECT_FLOAT_EQ(loaded->GetRotationAngle(), -90.0f);
    // STOP ends the turning and settles the dust: the fall's flags are read back too.
    EXPECT_TRUE(loaded->falling);
    EXPECT_TRUE(loaded->landed);
    EXPECT_FLOAT_EQ(loaded->angle, 90.0f);
    // A record cut off at any of the lengths tried, from 0 bytes up in steps of 5, must be
    // reported as failed rather than give a half-read tree.
    for (std::size_t length = 0; length < out.GetSize(); length += 5) {
        Core::MemoryFile cut(out.GetData(), length);
        Core::SmartPointer<Core::Object> partial(cut.ReadObject());
        EXPECT_TRUE(cut.HasFailed()) << length;
    }
}

// ---------------------------------------------------------------------------------------
// The bull's trees

namespace {

// Two trees with a dust cloud each and one bull, so a test can show that the tree that is hit uses
// its own dust and leaves the other tree alone.
class BullTreeTest : public WorldFixture {
protected:
    void StartBullTrees(float rotation, bool withBull = true) {
        Start([rotation, withBull](Stage& stage) {
            for (const char* name : {"tree0", "tree1"}) {
                // The fifth letter of the name is the tree's number: tree0 stands at x 0 and tree1
                // at x 1000. The bull starts at 500, out of reach of both.
                BullTreeClass* tree = stage.Add<BullTreeClass>(name, name[4] == '0' ? 0.0f : 1000.0f, 0.0f, {1},
                                                               Body{16.0f, 100.0f, true, false});
                // The rotation is set while the stage is being built, so it is already in place
                // when OnStart reads it.
                tree->SetRotationAngle(rotation);
            }
            if (withBull) stage.Add("bull", 500.0f, 0.0f, {1}, Body{32.0f, 32.0f, true, false});
            for (const char* name : {"smoke0", "smoke1"}) {
                // Both clouds lie at the same spot, so only their names tell which one a tree has
                // shown.
                Kelvane::Sprite* dust = stage.Add(name, 0.0f, -90.0f, kDust, Body{0.0f, 0.0f, false, false});
                dust->SetVisible(false);
                dust->Play(false);
            }
            stage.AddSound("treeFall");
            stage.AddSound("treeCrash");
        });
    }
};

} // namespace

TEST_F(BullTreeTest, TheBullKnocksATreeOverFromItsPlacedRotationTo90WithItsOwnDust) {
    for (const char* name : {"tree0", "tree1"}) {
        SCOPED_TRACE(name);
        // Each round builds a fresh stage, since the bull's contact changes the tree for good; the
        // harness is dropped at the end of the round.
        StartBullTrees(30.0f);
        auto* tree = Find<BullTreeClass>(name);
        ASSERT_NE(tree, nullptr);
        EXPECT_FLOAT_EQ(tree->angle, 30.0f) << "OnStart takes the placed rotation";
        Frame(2);
        EXPECT_FALSE(tree->falling);
        // Half of 16 and half of 32 make 24, so at 20 apart the boxes overlap.
        Find("bull")->SetPositionXY(tree->GetPositionX() + 20.0f, 0.0f);
        Frame(2);  // the contact is found after the trees' update
        ASSERT_TRUE(tree->falling);
        EXPECT_TRUE(TakePlaying("treeFall"));
        EXPECT_FALSE(TakePlaying("treeCrash"));
        // These trees turn towards plus 90, so rotation and angle have the same sign here, and the
        // first step adds 0.005 to the placed 30.
        EXPECT_FLOAT_EQ(tree->GetRotationAngle(), 30.005f);
        // 60 degrees are left: 154 steps add 59.675 and 155 add 60.45, so the tree lands on its
        // 155th falling frame.
        const int frames = FrameUntil([&] { return tree->landed; }, 400);
        ASSERT_GT(frames, 0);
        EXPECT_LT(frames, kFallFrames) << "from 30 degrees the fall is shorter";
        EXPECT_FLOAT_EQ(tree->GetRotationAngle(), 90.0f);
        const bool first = name[4] == '0';
        EXPECT_EQ(Find(first ? "smoke0" : "smoke1")->GetVisible(), true);
        EXPECT_EQ(Find(first ? "smoke1" : "smoke0")->GetVisible(), false);
        auto* other = Find<BullTreeClass>(first ? "tree1" : "tree0");
        EXPECT_FALSE(other->falling);

        Frame();
        EXPECT_EQ(tree->GetFallingSM()->GetCurrentIndex(), kFell);
        // The crash belongs to FELL, not to the hit: it was silent when the fall began.
        EXPECT_TRUE(TakePlaying("treeCrash"));
        ASSERT_GE(FrameUntil([&] { return tree->GetFallingSM()->GetCurrentIndex() == kStop; }, 60), 20);
        EXPECT_FALSE(tree->falling);
        // The bull still stands against the fallen tree: it does not fall again.
        Frame(30);
        EXPECT_FALSE(tree->falling);
        EXPECT_FLOAT_EQ(tree->GetRotationAngle(), 90.0f);
        m_Harness.reset();
    }
}

TEST_F(BullTreeTest, WithoutABullNothingFallsAndPausingHoldsTheFall) {
    StartBullTrees(0.0f, false);
    auto* tree = Find<BullTreeClass>("tree0");
    Frame(30);
    EXPECT_FALSE(tree->falling);
    EXPECT_EQ(tree->GetFallingSM()->GetCurrentIndex(), kNeutral);
    // The first stage is dropped before the second is started, and with it the tree found there,
    // which is why the tree is looked up again below.
    m_Harness.reset();

    StartBullTrees(0.0f);
    tree = Find<BullTreeClass>("tree0");
    Find("bull")->SetPositionXY(20.0f, 0.0f);
    Frame(20);
    ASSERT_TRUE(tree->falling);
    SetPaused(true);
    Frame();
    const float angle = tree->angle;
    Frame(30);
    EXPECT_EQ(tree->angle, angle);
    SetPaused(false);
    Frame();
    EXPECT_GT(tree->angle, angle);
}

TEST_F(BullTreeTest, ARecordTakenMidFallCarriesTheFallAndRefusesOneThatCouldNotEnd) {
    StartBullTrees(30.0f);
    auto* tree = Find<BullTreeClass>("tree1");
    Find("bull")->SetPositionXY(tree->GetPositionX() + 20.0f, 0.0f);
    // Long enough for the contact and part of the fall, and far from the landing, so the record
    // holds a moving tree with a step above 0.
    Frame(40);
    ASSERT_TRUE(tree->falling);
    ASSERT_FALSE(tree->landed);
    ASSERT_GT(tree->fallStep, 0);
    auto record = [](BullTreeClass& object, std::uint32_t version = Core::File::kNewestRecordVersion) {
        Core::MemoryFile out;
        out.SetRecordVersion(version);
        out.WriteObject(&object);
        // The bytes are copied out because the memory file ends with this call.
        return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize());
    };
    auto read = [](const std::vector<std::uint8_t>& bytes, std::uint32_t version) {
        Core::MemoryFile in(bytes.data(), bytes.size());
        in.SetRecordVersion(version);
        Core::SmartPointer<Core::Object> object(in.ReadObject());
        // A failed read gives a null pointer, so callers can test the result directly.
        return in.HasFailed() ? Core::SmartPointer<Core::Object>() : object;
    };
    const std::vector<std::uint8_t> bytes = record(*tree);
    const Core::SmartPointer<Core::Object> back = read(bytes, Core::File::kNewestRecordVersion);
    auto* loaded = dynamic_cast<BullTreeClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->falling);
    EXPECT_FALSE(loaded->landed);
    EXPECT_EQ(loaded->angle, tree->angle);
    EXPECT_EQ(loaded->fallStep, tree->fallStep);
    // The machine stays in NEUTRAL during the whole fall, so its state alone could not tell a
    // reader that the tree is falling.
    EXPECT_EQ(loaded->GetFallingSM()->GetCurrentIndex(), kNeutral);

    // A record of a build before the fall was kept ends with the machine: the fall keeps
    // its start values. (A tree outside a layer: a layer's record holds the other tree's.)
    Core::SmartPointer<BullTreeClass> alone(new BullTreeClass());
    // Copies just the fall's fields, not the sprite or the machine, so this tree has a running
    // fall that an older record must lose.
    static_cast<FallingTreeFields&>(*alone) = *tree;
    Core::MemoryFile fields;
    // Writing the fields alone measures how many bytes they take. They stand at the end of the
    // tree's record, so cutting that many bytes off leaves the older form.
    Kelvane::SaveFields(fields, static_cast<FallingTreeFields&>(*alone));
    const std::vector<std::uint8_t> whole = record(*alone, 1);
    const std::vector<std::uint8_t> old(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(fields.GetSize()));
    const Core::SmartPointer<Core::Object> oldBack = read(old, 1);
    auto* oldTree = dynamic_cast<BullTreeClass*>(oldBack.Get());
    ASSERT_NE(oldTree, nullptr);
    // The tree that was written was falling, so false here shows that the start value was kept and
    // not read.
    EXPECT_FALSE(oldTree->falling);
    EXPECT_EQ(oldTree->fallStep, 0);
    EXPECT_FALSE(read(old, Core::File::kNewestRecordVersion)) << "read as a new record it is cut short";

    // Adding to NaN gives NaN, which does not compare as reaching 90. At -1e30 a float is too
    // coarse for small steps to change it. From two below the largest integer, the third increment
    // would overflow. A negative step is refused as well.
    const struct {
        const char* what;
        float angle;
        std::int32_t fallStep;
    } spoilt[] = {
        {"an angle that is no number", std::numeric_limits<float>::quiet_NaN(), 10},
        {"an angle too far to fall from", -1.0e30f, 10},
        {"a negative step", 40.0f, -5},
        {"a step near the end of the integers", 40.0f, std::numeric_limits<std::int32_t>::max() - 2},
    };
    // The good values are kept so they can be put back after the loop.
    const FallingTreeFields sound = *tree;
    for (const auto& s : spoilt) {
        SCOPED_TRACE(s.what);
        tree->angle = s.angle;
        tree->fallStep = s.fallStep;
        // Writing does not check the values; it is the read that refuses them.
        EXPECT_FALSE(read(record(*tree), Core::File::kNewestRecordVersion));
    }
    static_cast<FallingTreeFields&>(*tree) = sound;
    // The same tree with its good values reads back, so the refusals above came from the spoilt
    // fields alone.
    EXPECT_TRUE(read(record(*tree), Core::File::kNewestRecordVersion));

    // The state hash takes the fall too.
    Kelvane::StateHash before;
    tree->AddToStateHash(before);
    // Only the step count changes between the two hashes, so a difference proves that this field
    // is part of the hash.
    ++tree->fallStep;
    Kelvane::StateHash after;
    tree->AddToStateHash(after);
    EXPECT_NE(after.GetValue(), before.GetValue());
}

} // namespace TreeClassTestFile
