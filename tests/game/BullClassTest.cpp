// The bull on a running stage: idle at home, roused by the character within range, the
// stop of at least 2 s and the walk home, the charge after a spear hit, death on the wall
// line (user id 2), being eaten, the character's jump taken and given back, the spear sent
// back to its place, the pause, and its record with the machine mid-state.
#include "tests/game/WorldTestSupport.h"

#include "game/player/CharacterClass.h"
#include "game/player/SpearClass.h"
#include "game/world/BullClass.h"

#include "core/File.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace BullClassTestFile {

using namespace WorldTest;

namespace {

// The character and the spear hold still: their own updates are not under test here, and
// the tests set the members the bull reads.
class StillCharacter : public CharacterClass {
public:
    void OnStart() override { dead = false; }
    void Update(float) override {}
};

class StillSpear : public SpearClass {
public:
    void OnStart() override {}
    void Update(float) override {}
};

constexpr std::int32_t kAggro = static_cast<std::int32_t>(BullState::Aggro);
constexpr std::int32_t kDeaggro = static_cast<std::int32_t>(BullState::Deaggro);
constexpr std::int32_t kWalk = static_cast<std::int32_t>(BullState::Walk);
constexpr std::int32_t kFullAttack = static_cast<std::int32_t>(BullState::FullAttack);
constexpr std::int32_t kDead = static_cast<std::int32_t>(BullState::Dead);
constexpr std::int32_t kIdle = static_cast<std::int32_t>(BullState::Idle);
constexpr std::int32_t kDying = static_cast<std::int32_t>(BullState::Dying);

// Frames of the bull's animations: idle, run, dead, dying, angry.
const Animations kBullAnimations = {4, 4, 17, 9, 14};
constexpr float kBullHalf = 32.0f;
constexpr float kGroundY = 0.0f;
constexpr float kHome = 2560.0f;
// The wall line that kills the bull.
constexpr float kWallX = 2200.0f;

struct Layout {
    float bullX = kHome;
    float characterX = 1000.0f;
    float spearX = 500.0f;
    bool wall = true;
    float wallX = kWallX;
};

class BullTest : public WorldFixture {
protected:
    void StartStage(const Layout& layout = Layout()) {
        Start([layout](Stage& stage) {
            stage.AddLine({0.0f, kGroundY}, {4000.0f, kGroundY}, 0);
            // Drawn downwards, so that its front faces the bull coming from the right.
            if (layout.wall) stage.AddLine({layout.wallX, 300.0f}, {layout.wallX, kGroundY}, 2);
            // Just above the ground: it settles on it in the first frames.
            stage.Add<BullClass>("bull", layout.bullX, kGroundY + kBullHalf + 3.0f, kBullAnimations,
                                 Body{kBullHalf, kBullHalf, true, true});
            // Animation 3 is its squat.
            stage.Add<StillCharacter>("character", layout.characterX, 200.0f, {1, 1, 1, 1, 1},
                                      Body{16.0f, 16.0f, true, false});
            stage.Add<StillSpear>("spear", layout.spearX, 100.0f, {1}, Body{8.0f, 8.0f, true, false});
            for (const char* sound : {"bullDistrubed", "bullRoar", "bullCrash"}) stage.AddSound(sound);
        });
        bull = Find<BullClass>("bull");
        character = Find<CharacterClass>("character");
        spear = Find<SpearClass>("spear");
        ASSERT_NE(bull, nullptr);
        ASSERT_NE(character, nullptr);
        ASSERT_NE(spear, nullptr);
    }
    std::int32_t State() const { return bull->GetAggroSM()->GetCurrentIndex(); }
    std::size_t ForceCount() {
        const auto body = Game().GetPhysicsEngine()->GetRigidBody(bull->GetPhysicsId());
        std::size_t count = 0;
        for (const auto& slot : body->GetForces().GetSlots()) count += slot ? 1 : 0;
        return count;
    }
    // Puts the character `distance` px left of the bull.
    void CharacterLeftOfBull(double distance) {
        character->SetPositionX(static_cast<float>(bull->GetPositionX() - distance));
    }
    int FramesUntilState(std::int32_t state, int limit) {
        return FrameUntil([&] { return State() == state; }, limit);
    }
    // The spear flies into the bull's left side (two frames); the bull notes the hit in
    // the frame after.
    void ThrowSpearIntoBull() {
        spear->flying = true;
        spear->SetPositionXY(bull->GetPositionX() - 60.0f, bull->GetPositionY());
        Frame();
        spear->SetPositionXY(bull->GetPositionX() - 30.0f, bull->GetPositionY());
        Frame();
    }
    // The character has caught the spear again, far away.
    void PutSpearAway() {
        spear->flying = false;
        spear->inHand = true;
        spear->SetPositionXY(500.0f, 100.0f);
    }


    BullClass* bull = nullptr;
    CharacterClass* character = nullptr;
    SpearClass* spear = nullptr;
};

} // namespace

TEST_F(BullTest, StartsIdleAndCalmAndStandsOnTheGround) {
    StartStage();
    // In the air it gains one more gravity force every frame; on the ground it has none.
    std::vector<std::size_t> forces;
    for (int frame = 0; frame < 3; ++frame) {
        forces.push_back(ForceCount());
        Frame();
    }
    EXPECT_EQ(forces[1], forces[0] + 1);
    EXPECT_EQ(forces[2], forces[1] + 1);
    Frame(27);
    EXPECT_EQ(ForceCount(), 0u);
    EXPECT_EQ(State(), kIdle);
    EXPECT_EQ(bull->range, 300);
    EXPECT_TRUE(bull->calm);
    EXPECT_FALSE(bull->dead);
    EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kIdleAnimation);
    EXPECT_TRUE(character->canJump);
    EXPECT_NEAR(bull->GetPositionY(), kGroundY + kBullHalf, 2.0f) << "held up by the ground line";
}

TEST_F(BullTest, TheCharacterRousesTheBullWithinRangeRightOfTheChaseLine) {
    struct Case {
        double distance;  // px left of the bull
        float bullX;
        bool roused;
    };
    const Case cases[] = {
        {300.0, kHome, true},
        {300.5, kHome, false},
        {-40.0, kHome, true},     // right of the bull: bx - cx is negative
        {99.5, 2100.0f, true},    // the character at 2000.5
        {100.0, 2100.0f, false},  // ... at 2000
        {-10.0, 2000.5f, true},   // the bull at 2000.5
        {-10.0, 2000.0f, false},  // ... at 2000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "distance " << c.distance << " bull at " << c.bullX);
        Layout layout;
        layout.bullX = c.bullX;
        layout.wall = false;
        StartStage(layout);
        Frame(2);
        CharacterLeftOfBull(c.distance);
        Frame();
        EXPECT_EQ(State(), c.roused ? kAggro : kIdle);
        EXPECT_EQ(TakePlaying("bullDistrubed"), c.roused);
        if (c.roused) {
            EXPECT_FALSE(bull->calm);
            EXPECT_FALSE(character->canJump);
            EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kRunAnimation);
            EXPECT_FALSE(bull->GetFlipHorizontal());
            Frame();
            EXPECT_LT(bull->GetPositionX(), c.bullX) << "runs left";
        } else {
            EXPECT_TRUE(bull->calm);
            EXPECT_TRUE(character->canJump);
        }
        m_Harness.reset();
    }
}

TEST_F(BullTest, ALostCharacterGivesAStopOfAtLeastTwoSecondsEvenWhenItComesStraightBack) {
    StartStage();
    CharacterLeftOfBull(200.0);
    ASSERT_GE(FramesUntilState(kAggro, 5), 0);
    character->SetPositionX(1900.0f);  // left of the chase line: lost
    Frame();
    ASSERT_EQ(State(), kDeaggro);
    EXPECT_TRUE(bull->calm);
    EXPECT_FALSE(character->canJump);
    EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kAngryAnimation);
    EXPECT_EQ(Velocity(*bull).x, 0.0f);

    CharacterLeftOfBull(100.0);  // straight back
    const int frames = FramesUntilState(kAggro, 300);
    EXPECT_GE(frames, 119);
    EXPECT_LE(frames, 121);

    // The stop loops its first five frames: frame 5 shows for at most the frame in which
    // the animation reached it.
    character->SetPositionX(1900.0f);
    FramesUntilState(kDeaggro, 5);
    std::int32_t previous = 0;
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
        const std::int32_t shown = bull->GetCurrentFrameIndex();
        ASSERT_LE(shown, 5);
        ASSERT_FALSE(shown == 5 && previous == 5);
        previous = shown;
    }
}

TEST_F(BullTest, WithoutTheCharacterTheBullWalksBackHomeAndIdles) {
    Layout layout;
    layout.bullX = 2400.0f;
    layout.wall = false;
    StartStage(layout);
    CharacterLeftOfBull(250.0);
    ASSERT_GE(FramesUntilState(kAggro, 5), 0);
    Frame(20);
    character->SetPositionX(1500.0f);  // gone far left
    character->SetFlipHorizontal(false);
    character->canJump = false;
    ASSERT_GE(FramesUntilState(kDeaggro, 5), 0);
    ASSERT_GE(FramesUntilState(kWalk, 200), 110);
    EXPECT_TRUE(bull->calm);
    EXPECT_TRUE(bull->GetFlipHorizontal());
    EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kRunAnimation);
    EXPECT_FLOAT_EQ(bull->GetAnimationSpeed(), 0.4f);
    Frame();
    EXPECT_TRUE(character->canJump) << "the walk gives the jump back";
    Frame(5);
    EXPECT_GT(Velocity(*bull).x, 0.0f) << "walks right";
    const int frames = FramesUntilState(kIdle, 3000);
    ASSERT_GE(frames, 0);
    EXPECT_GE(bull->GetPositionX(), 2550.0f);
    EXPECT_TRUE(bull->calm);
    EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kIdleAnimation);
    Frame(2);
    EXPECT_EQ(Velocity(*bull), Math::Vector2D(0.0f, 0.0f));
}

TEST_F(BullTest, ASpearHitStartsTheChargeWhichTheWallLineEndsInDeathAndTheBullLiesOnFrame16) {
    Layout layout;
    layout.wallX = kHome - 120.0f;
    StartStage(layout);
    Frame(2);
    ThrowSpearIntoBull();
    Frame();
    EXPECT_TRUE(bull->hitBySpear);
    Frame();
    ASSERT_EQ(State(), kFullAttack);
    EXPECT_TRUE(TakePlaying("bullRoar"));
    EXPECT_FALSE(bull->calm);
    EXPECT_FALSE(character->canJump);
    EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kAngryAnimation);
    PutSpearAway();

    // Standing until frame 7, then charging left at the wall, frames 8 to 12 looping.
    ASSERT_GE(FrameUntil([&] { return bull->GetCurrentFrameIndex() >= 7; }, 120), 0);
    Frame(2);
    EXPECT_LT(Velocity(*bull).x, 0.0f);
    std::vector<std::int32_t> frames;
    const int toDeath = FrameUntil([&] {
        frames.push_back(bull->GetCurrentFrameIndex());
        return bull->dead;
    }, 600);
    ASSERT_GE(toDeath, 0) << "the charge reaches the wall line";
    // Frame 13 shows only until the bull's next update takes it back to 8.
    for (std::int32_t frame : frames) EXPECT_LE(frame, 13);
    EXPECT_EQ(Velocity(*bull).x, 0.0f);
    EXPECT_GT(bull->GetPositionX(), layout.wallX - 10.0f);

    Frame();
    ASSERT_EQ(State(), kDying);
    EXPECT_TRUE(TakePlaying("bullCrash"));
    EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kDyingAnimation);
    EXPECT_FALSE(bull->hitBySpear);
    EXPECT_TRUE(character->canJump);
    ASSERT_GE(FramesUntilState(kDead, 120), 40) << "DYING ends on its frame 8";
    EXPECT_TRUE(bull->calm);
    EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kDeadAnimation);
    ASSERT_GE(FrameUntil([&] { return bull->IsPaused(); }, 200), 0);
    EXPECT_EQ(bull->GetCurrentFrameIndex(), 16);
    Frame(30);
    EXPECT_EQ(bull->GetCurrentFrameIndex(), 16);
    EXPECT_EQ(State(), kDead);
}

TEST_F(BullTest, AJumpAwayFromTheChargingBullCalmsIt) {
    StartStage();
    Frame(2);
    ThrowSpearIntoBull();
    ASSERT_GE(FramesUntilState(kFullAttack, 5), 0);
    PutSpearAway();
    CharacterLeftOfBull(250.0);  // more than range - 100
    character->jumpStarted = true;
    Frame();
    EXPECT_EQ(State(), kDeaggro);
    EXPECT_FALSE(bull->hitBySpear);

    // Killed counts as escaped too; closer than 200 without dying does not.
    character->jumpStarted = false;
    ThrowSpearIntoBull();
    ASSERT_GE(FramesUntilState(kFullAttack, 300), 0);
    PutSpearAway();
    CharacterLeftOfBull(150.0);
    character->jumpStarted = true;
    Frame(3);
    EXPECT_EQ(State(), kFullAttack);
    character->dead = true;
    Frame();
    EXPECT_EQ(State(), kDeaggro);
}

TEST_F(BullTest, AHitDuringTheStopTakesEffectOnlyAfterIt) {
    Layout layout;
    layout.bullX = 2400.0f;  // away from home: the walk does not end at once
    layout.wall = false;
    StartStage(layout);
    CharacterLeftOfBull(200.0);
    ASSERT_GE(FramesUntilState(kAggro, 5), 0);
    character->SetPositionX(1900.0f);
    ASSERT_GE(FramesUntilState(kDeaggro, 5), 0);
    ThrowSpearIntoBull();
    Frame();
    EXPECT_TRUE(bull->hitBySpear);
    PutSpearAway();
    const int frames = FramesUntilState(kWalk, 300);
    EXPECT_GE(frames, 110) << "the stop is not cut short";
    Frame();
    EXPECT_EQ(State(), kFullAttack) << "WALK's hit transition";
}

TEST_F(BullTest, ADeadBullOutsideTheChargeKeepsItsLookWhileItsStatesChange) {
    StartStage();
    Frame(2);
    bull->dead = true;
    CharacterLeftOfBull(200.0);
    Frame();
    ASSERT_EQ(State(), kAggro);
    EXPECT_TRUE(TakePlaying("bullDistrubed")) << "only the sound";
    EXPECT_TRUE(bull->calm) << "AGGRO's enter changed nothing";
    EXPECT_TRUE(character->canJump);
    EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kIdleAnimation);
    ThrowSpearIntoBull();
    ASSERT_GE(FramesUntilState(kFullAttack, 5), 0);
    EXPECT_TRUE(TakePlaying("bullRoar"));
    EXPECT_TRUE(bull->calm);
    Frame();
    EXPECT_EQ(State(), kDying) << "a dead bull reaches DYING through the charge";
}

TEST_F(BullTest, ADeadBullIsEatenOnlyByTheSquattingCharacterWithin30Pixels) {
    struct Case {
        const char* what;
        bool dead;
        double distance;
        std::int32_t animation;
        bool squatting;
        bool eaten;
    };
    const Case cases[] = {
        {"eaten", true, 30.0, 3, true, true},
        {"from the right", true, -30.0, 3, true, true},
        {"too far", true, 30.5, 3, true, false},
        {"alive", false, 0.0, 3, true, false},
        {"not in the squat animation", true, 0.0, 4, true, false},
        {"not asking to squat", true, 0.0, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartStage();
        Frame(2);
        const float food = Game().food;
        bull->dead = c.dead;
        CharacterLeftOfBull(c.distance);
        character->SetCurrentAnimationIndex(c.animation, true);
        character->squatRequested = c.squatting;
        // Not near enough to the chase line to matter: the bull idles.
        bull->range = -1000;
        Frame();
        EXPECT_EQ(character->ate, c.eaten);
        EXPECT_EQ(character->powerLevel, c.eaten ? 2 : 0);
        EXPECT_FLOAT_EQ(Game().food, food + (c.eaten ? 100.0f : 0.0f));
        EXPECT_EQ(bull->IsDestroyRequested(), c.eaten);
        Frame();
        EXPECT_EQ(Find<BullClass>("bull") == nullptr, c.eaten) << "gone at the next update";
        m_Harness.reset();
    }
}

TEST_F(BullTest, AtTheChaseLineTheStopAndTheWalkKeepTheJumpFromACharacterCloseBy) {
    Layout layout;
    layout.bullX = 2030.0f;
    layout.wall = false;
    StartStage(layout);
    CharacterLeftOfBull(150.0);  // at 1880: not chased
    Frame(2);
    ASSERT_EQ(State(), kIdle);
    CharacterLeftOfBull(-50.0);  // right of it: chased, and the bull runs left over the line
    ASSERT_GE(FramesUntilState(kAggro, 3), 0);
    ASSERT_GE(FramesUntilState(kDeaggro, 60), 0);
    ASSERT_LE(bull->GetPositionX(), 2000.0f);
    CharacterLeftOfBull(150.0);
    character->canJump = true;
    Frame();
    EXPECT_FALSE(character->canJump) << "cornered at the line during the stop";
    // The walk's first update runs in the frame that enters it, the bull still at the line.
    ASSERT_GE(FramesUntilState(kWalk, 200), 0);
    EXPECT_FALSE(character->canJump) << "the walk leaves it while the bull stays close at the line";
    CharacterLeftOfBull(250.0);
    Frame();
    EXPECT_TRUE(character->canJump) << "and gives it back once the character is further away";
}

TEST_F(BullTest, TheCharacterGetsItsJumpBackFarLeftWhenFacingLeft) {
    StartStage();
    Frame(2);
    struct Case {
        float x;
        bool flipped;
        bool given;
    };
    for (const Case& c : {Case{1600.0f, true, true}, Case{1600.5f, true, false}, Case{1000.0f, false, false}}) {
        character->SetPositionX(c.x);
        character->SetFlipHorizontal(c.flipped);
        character->canJump = false;
        Frame();
        EXPECT_EQ(character->canJump, c.given) << c.x << " flipped " << c.flipped;
    }
}

TEST_F(BullTest, ASpearLyingAheadOfTheCalmBullIsSentBackToItsRespawnPlace) {
    struct Case {
        const char* what;
        double ahead;  // px of the spear left of the bull
        bool inHand;
        bool flying;
        bool hit;
        bool characterDead;
        bool sentBack;
    };
    const Case cases[] = {
        {"at range", 300.0, false, false, false, false, true},
        {"beyond range", 300.5, false, false, false, false, false},
        {"held", 0.0, true, false, false, false, false},
        {"flying", 100.0, false, true, false, false, false},
        {"after a hit", 100.0, false, false, true, false, false},
        {"character dead", 100.0, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout layout;
        layout.spearX = 100.0f;
        StartStage(layout);
        Frame(2);
        spear->inHand = c.inHand;
        spear->flying = c.flying;
        bull->hitBySpear = c.hit;
        character->dead = c.characterDead;
        const float x = static_cast<float>(bull->GetPositionX() - c.ahead);
        spear->SetPositionXY(x, 400.0f);  // clear of the bull's box
        Frame();
        if (c.sentBack) {
            EXPECT_FLOAT_EQ(spear->GetPositionX(), 1325.0f);
            EXPECT_FLOAT_EQ(spear->GetPositionY(), -128.0f);
        } else {
            EXPECT_FLOAT_EQ(spear->GetPositionX(), x);
        }
        m_Harness.reset();
    }
}

TEST_F(BullTest, WhilePausedTheBullNeitherMovesNorChangesStateAndResumesItsRun) {
    StartStage();
    CharacterLeftOfBull(250.0);
    ASSERT_GE(FramesUntilState(kAggro, 5), 0);
    Frame(10);
    const Math::Vector2D running = Velocity(*bull);
    ASSERT_LT(running.x, 0.0f);
    SetPaused(true);
    character->SetPositionX(1900.0f);  // would be lost
    Frame();
    const Math::Point2D held = bull->GetPositionRef();
    const std::int32_t frame = bull->GetCurrentFrameIndex();
    const float time = bull->GetAggroSM()->GetTimeInState();
    Frame(60);
    EXPECT_EQ(State(), kAggro);
    EXPECT_FLOAT_EQ(bull->GetAggroSM()->GetTimeInState(), time);
    EXPECT_FLOAT_EQ(bull->GetPositionX(), held.x);
    EXPECT_EQ(bull->GetCurrentFrameIndex(), frame);
    EXPECT_TRUE(bull->paused);
    CharacterLeftOfBull(250.0);
    SetPaused(false);
    Frame();
    EXPECT_FALSE(bull->paused);
    EXPECT_TRUE(bull->IsPlaying());
    EXPECT_LT(bull->GetPositionX(), held.x) << "runs on";
    EXPECT_NEAR(Velocity(*bull).x, running.x, std::fabs(running.x) * 0.5f);
}

TEST_F(BullTest, ARecordAndACloneKeepTheMachineMidState) {
    StartStage();
    CharacterLeftOfBull(200.0);
    ASSERT_GE(FramesUntilState(kAggro, 5), 0);
    character->SetPositionX(1900.0f);
    ASSERT_GE(FramesUntilState(kDeaggro, 5), 0);
    Frame(30);  // half a second into the stop
    const Kelvane::StateMachine<BullClass>& machine = *bull->GetAggroSM();
    bull->range = 250;  // not the start value: the record must carry it

    Core::MemoryFile out;
    out.WriteObject(bull);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    ASSERT_FALSE(in.HasFailed());
    auto* loaded = dynamic_cast<BullClass*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    Core::SmartPointer<Core::Object> copy(bull->Clone());
    auto* clone = dynamic_cast<BullClass*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    for (BullClass* other : {loaded, clone}) {
        const Kelvane::StateMachine<BullClass>& again = *other->GetAggroSM();
        EXPECT_EQ(again.GetCurrentIndex(), kDeaggro);
        EXPECT_FLOAT_EQ(again.GetTimeInState(), machine.GetTimeInState());
        EXPECT_EQ(again.IsEntering(), false);
        EXPECT_EQ(again.GetOwner(), other);
        EXPECT_EQ(other->GetCurrentAnimationIndex(), BullClass::kAngryAnimation);
    }
    EXPECT_EQ(loaded->range, 250) << "the record carries the bull's state";
    EXPECT_EQ(loaded->calm, bull->calm);
    EXPECT_EQ(clone->range, 300) << "a clone starts afresh: OnStart sets its state";

    // A record cut anywhere fails cleanly.
    for (std::size_t length = 0; length < out.GetSize(); length += 7) {
        Core::MemoryFile cut(out.GetData(), length);
        Core::SmartPointer<Core::Object> partial(cut.ReadObject());
        EXPECT_TRUE(cut.HasFailed()) << length;
    }
}

} // namespace BullClassTestFile
