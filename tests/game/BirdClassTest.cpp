// The bird in a running world: its flight and patrol, the spear's hit, the fall onto the
// ground or into a pit, the meat the squatting character eats, the wait before it flies
// again, and its two sounds.
#include "tests/game/FirstVersionRecord.h"
#include "tests/game/CritterTestSupport.h"

#include "core/File.h"
#include "framework/Sound.h"
#include "framework/StateFields.h"
#include "framework/StateHash.h"
#include "game/world/BirdClass.h"
#include "physics/Forces.h"

#include <limits>
#include <string>

namespace BirdClassTestFile {

using namespace CritterTest;

namespace {

// The bird starts at (0, 100), with the character parked at x -2500, the spear at (2500, 2500) and
// no ground below; a test adds the line that decides what the fall ends on.
class BirdTest : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        MakeCharacter(-2500.0f, 0.0f);
        MakeSpear(2500.0f, 2500.0f);
        flySound = &AddSound("birdFly");
        dieSound = &AddSound("birdDie");
        bird = Add<BirdClass>("bird", 0.0f, 100.0f);
        // It enters flying; the flight sound starts once the scene has placed it on screen.
        Step(2);
    }
    std::int32_t State() const { return bird->GetBirdSM()->GetCurrentIndex(); }
    Math::Vector2D Velocity() const {
        Math::Vector2D velocity;
        bird->GetVelocity(velocity);
        return velocity;
    }
    // Hits the flying bird and lets it fall onto a line of `userId` under it: the frames
    // until it left DROP.
    int HitAndDropOnto(std::uint32_t userId) {
        AddLine(-1000.0f, 0.0f, 1000.0f, 0.0f, userId);
        ThrowSpearAt(bird->GetPositionX(), bird->GetPositionY());
        Step(2);
        // This is an EXPECT because an ASSERT returns without a value and so cannot stand in a
        // method that returns int.
        EXPECT_EQ(State(), BirdClass::kDrop);
        return StepUntil([&] { return State() != BirdClass::kDrop; }, 300);
    }

    BirdClass* bird = nullptr;
    Kelvane::Sound* flySound = nullptr;
    Kelvane::Sound* dieSound = nullptr;
};

std::uint64_t HashOf(BirdClass& bird) {
    Kelvane::StateHash hash;
    bird.AddToStateHash(hash);
    return hash.GetValue();
}

// A record as a build before the game state wrote it: the record of an object in no layer
// (so that it holds no other object) without its trailing `fields`, read as version 1.
Core::SmartPointer<Core::Object> ReadAsEarlierBuild(std::vector<std::uint8_t> record, BirdFields fields) {
    bool wholeRecord = false;
    Core::SmartPointer<Core::Object> object = FirstVersion::Read(record, FirstVersion::FieldsSize(fields), &wholeRecord);
    EXPECT_TRUE(wholeRecord);
    return object;
}

} // namespace

TEST_F(BirdTest, ItFliesFromItsStartLeftAtFourteenFadingInWithItsSound) {
    EXPECT_EQ(State(), BirdClass::kFly);
    EXPECT_EQ(bird->startX, 0);
    EXPECT_EQ(bird->startY, 100);
    EXPECT_FLOAT_EQ(Velocity().x, -14.0f);
    EXPECT_FALSE(bird->GetFlipHorizontal()) << "flying left";
    EXPECT_EQ(bird->GetCurrentAnimationIndex(), BirdClass::kFlying);
    EXPECT_TRUE(bird->IsInViewport(0));
    EXPECT_TRUE(flySound->IsPlaying());
    EXPECT_FLOAT_EQ(bird->GetOpacity(), 0.02f);
    Step(98);
    EXPECT_NEAR(bird->GetOpacity(), 1.0f, 1e-4f);
    Step(10);
    EXPECT_GE(bird->GetOpacity(), 1.0f);
    // The fade adds 0.01 a frame until the opacity is at least 1 and does not clamp it. Rounding
    // may leave the sum just under 1 after 100 frames, and one more then gives about 1.01, hence
    // the bound of 1.011.
    EXPECT_LT(bird->GetOpacity(), 1.011f) << "it stops just above 1";
    EXPECT_LT(bird->GetPositionX(), -20.0f);
    EXPECT_FLOAT_EQ(bird->GetPositionY(), 100.0f);
}

TEST_F(BirdTest, PastAPatrolBoundItIsPushedBackAndTurnsAround) {
    struct Case {
        const char* what;
        float offset;  // from startX
        float vx;
        bool pushed;
    };
    // The bounds lie 600 either side of the start and still belong to the patrol: at 600 the speed
    // stays 14, at 601 the push slows it.
    const Case cases[] = {
        {"on the left bound", -600.0f, -14.0f, false},
        {"past the left bound", -601.0f, -14.0f, true},
        {"on the right bound", 600.0f, 14.0f, false},
        {"past the right bound", 601.0f, 14.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bird->SetPositionXY(c.offset, 100.0f);
        bird->SetVelocity(Math::Vector2D(c.vx, 0.0f));
        Step();
        const float vx = Velocity().x;
        if (c.pushed)
            EXPECT_LT(std::abs(vx), 14.0f) << "slowed by the push back";
        else
            EXPECT_FLOAT_EQ(vx, c.vx);
    }

    // Far past the left bound, flying on left: pushed until it flies right, showing the
    // turn while it is slow and not yet facing right.
    bird->SetPositionXY(-700.0f, 100.0f);
    bird->SetVelocity(Math::Vector2D(-14.0f, 0.0f));
    bool turned = false;
    const int frames = StepUntil(
        [&] {
            // The turn may be over by the time the condition holds, so it is noted frame by frame
            // inside the condition itself.
            turned = turned || bird->GetCurrentAnimationIndex() == BirdClass::kTurning;
            return Velocity().x > 0.0f && bird->GetFlipHorizontal();
        },
        600);
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(turned);
    Step(60);
    EXPECT_GT(Velocity().x, 0.0f);
}

TEST_F(BirdTest, ItsSpeedIsCappedAtFourteenInItsDirection) {
    struct Case {
        Math::Vector2D given;
        Math::Vector2D kept;
    };
    // The cap works on the length and keeps the direction: (12, 9) is 15 long and is scaled by 14
    // / 15 to (11.2, 8.4), while (3, -4) is 5 long and stays as it is.
    const Case cases[] = {
        {{-14.0f, 0.0f}, {-14.0f, 0.0f}},
        {{-14.01f, 0.0f}, {-14.0f, 0.0f}},
        {{12.0f, 9.0f}, {11.2f, 8.4f}},
        {{3.0f, -4.0f}, {3.0f, -4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.given.x) + ", " + std::to_string(c.given.y));
        // Each case starts from the middle of the patrol, where no push changes the velocity.
        bird->SetPositionXY(0.0f, 100.0f);
        bird->SetVelocity(c.given);
        Step();
        EXPECT_NEAR(Velocity().x, c.kept.x, 1e-5f);
        EXPECT_NEAR(Velocity().y, c.kept.y, 1e-5f);
    }
}

TEST_F(BirdTest, HitByTheSpearItFallsLiesAsMeatIsEatenAndFliesAgainAfterTwoThousandFrames) {
    // The level is raised without being applied, so a jump force still at 1710 after the meal
    // shows that the meat, unlike the roast food, leaves it alone.
    character->powerLevel = 1;
    AddLine(-1000.0f, 0.0f, 1000.0f, 0.0f, 0);
    ThrowSpearAt(bird->GetPositionX(), bird->GetPositionY());
    Step(2);
    ASSERT_EQ(State(), BirdClass::kDrop);
    EXPECT_EQ(bird->GetCurrentAnimationIndex(), BirdClass::kFalling);
    EXPECT_TRUE(dieSound->IsPlaying());
    EXPECT_FALSE(flySound->IsPlaying());
    EXPECT_EQ(ForceKinds(*bird),
              (std::vector<std::int32_t>{Physics2D::Force::KindGravity, Physics2D::Force::KindDrag}));
    EXPECT_LT(Velocity().y, 0.0f);

    // A falling bird is no meat yet.
    PlaceCharacter(bird->GetPositionX(), 0.0f, false);
    // The character squats under the bird for the whole fall, so a bird eaten by then could only
    // mean that it counted as meat too early.
    Squat(true);
    ASSERT_GT(StepUntil([&] { return State() != BirdClass::kDrop; }, 300), 0);
    EXPECT_FALSE(character->ate);
    EXPECT_EQ(State(), BirdClass::kMeat);
    EXPECT_EQ(bird->GetCurrentFrameIndex(), 2);
    EXPECT_TRUE(bird->edible);
    EXPECT_TRUE(ForceKinds(*bird).empty());

    // The meat: eaten at the next update by the squatting character within reach.
    Game().food = 100.0f;
    // 40 is more than the bare reach of 30, but the unflipped character faces the bird and the
    // window leans 20 towards it: 30 + 20 = 50 covers the distance.
    PlaceCharacter(bird->GetPositionX() - 40.0f, 0.0f, false);
    Step();
    EXPECT_TRUE(character->ate);
    EXPECT_FALSE(bird->GetVisible());
    EXPECT_FALSE(bird->edible);
    EXPECT_FLOAT_EQ(Game().food, 130.0f);
    EXPECT_EQ(character->jumpForce, 1710) << "the meat does not apply the power";
    Step();
    ASSERT_EQ(State(), BirdClass::kRespawn);
    EXPECT_FLOAT_EQ(Game().food, 130.0f) << "eaten once";

    // The step above entered RESPAWN and is not counted. At 60 frames a second the 2000 frames
    // take about 33 s, longer than the thirty seconds that must also pass, so here the frame count
    // decides.
    EXPECT_EQ(StepUntil([&] { return State() == BirdClass::kFly; }, 2100), 2000)
        << "2000 frames after the one that entered RESPAWN";
    EXPECT_TRUE(bird->GetVisible());
    EXPECT_FLOAT_EQ(bird->GetPositionY(), 100.0f) << "back at its start";
    // A velocity of 14 moves it 3.5 in a frame, and the frame in which it returns already includes
    // one such move and one step of the fade, 0.01.
    EXPECT_NEAR(bird->GetPositionX(), -3.5f, 1e-3f) << "and one frame on";
    EXPECT_FLOAT_EQ(bird->GetOpacity(), 0.01f) << "fading in again";
    EXPECT_FLOAT_EQ(Velocity().x, -14.0f);
}

TEST_F(BirdTest, AtFasterFrameRatesTheThirtySecondsDecideTheWait) {
    bird->GetBirdSM()->RequestState(BirdClass::kRespawn);
    bird->SetVisible(false);
    // At 120 frames a second 2000 frames take under 17 s, so the bird has to wait on until 30 s,
    // about 3600 frames. Both limits must be reached, and the later one ends the wait.
    const float dt = 1.0f / 120.0f;
    // The bird is updated directly, which lets the test choose the frame time. This first update
    // carries out the requested change and is left out of the count.
    bird->Update(dt);
    ASSERT_EQ(State(), BirdClass::kRespawn);
    int frames = 0;
    while (State() == BirdClass::kRespawn && frames < 5000) {
        bird->Update(dt);
        ++frames;
    }
    EXPECT_GE(static_cast<float>(frames) * dt, 29.99f);
    EXPECT_LE(static_cast<float>(frames) * dt, 30.02f);
    EXPECT_GT(frames, 2000) << "well past its frame count";
}

TEST_F(BirdTest, APitTakesItAtOnceAndGroundWinsOverAPit) {
    EXPECT_GT(HitAndDropOnto(3), 0);
    EXPECT_EQ(State(), BirdClass::kRespawn);
    EXPECT_FALSE(bird->GetVisible());
    EXPECT_FALSE(bird->edible);
    // The fall is stopped as well; a hidden bird would otherwise keep sinking through its wait.
    Math::Vector2D velocity = Velocity();
    EXPECT_FLOAT_EQ(velocity.y, 0.0f);
}

TEST_F(BirdTest, GroundAndPitInOneFrameMakeMeat) {
    // The pit lies 1 above the ground, so the falling bird comes to it first; both are touched
    // within one frame, and the ground still decides.
    AddLine(-1000.0f, 1.0f, 1000.0f, 1.0f, 3);
    EXPECT_GT(HitAndDropOnto(0), 0);
    EXPECT_EQ(State(), BirdClass::kMeat);
    EXPECT_TRUE(bird->GetVisible());
    EXPECT_TRUE(bird->edible);
}

TEST_F(BirdTest, TheFlightSoundPlaysOnlyWhileTheBirdFlapsOnScreen) {
    ASSERT_TRUE(flySound->IsPlaying());
    bird->SetPositionXY(2000.0f, 100.0f);
    Step();
    EXPECT_FALSE(flySound->IsPlaying()) << "off screen";
    bird->SetPositionXY(0.0f, 100.0f);
    Step();
    EXPECT_TRUE(flySound->IsPlaying()) << "back on screen, flapping";
    bird->SetCurrentAnimationIndex(BirdClass::kTurning, false);
    Step();
    EXPECT_FALSE(flySound->IsPlaying()) << "turning";
}

TEST_F(BirdTest, ARecordTakenMidPlayBringsBackItsHomeItsReachAndItsWait) {
    // Placed away from the origin, shot down earlier and now waiting hidden to fly home.
    BirdClass* placed = Add<BirdClass>("bird1", 300.0f, 80.0f);
    Step();
    placed->GetBirdSM()->RequestState(BirdClass::kRespawn);
    placed->SetVisible(false);
    // Forty frames put the wait under way, so the counter in the record is neither zero nor
    // finished.
    Step(40);
    ASSERT_EQ(placed->GetBirdSM()->GetCurrentIndex(), BirdClass::kRespawn);
    ASSERT_GT(placed->counter, 30);
    ASSERT_NE(placed->biasLeft, 0) << "the window leans towards the character";
    // Not their start values: the record must carry them.
    placed->opacity = 0.25f;
    placed->savedVelocity = Math::Vector2D(-3.0f, 1.5f);

    const std::vector<std::uint8_t> record = Record(*placed);
    Core::SmartPointer<Core::Object> back = ReadBack(record);
    auto* loaded = dynamic_cast<BirdClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetBirdSM()->GetCurrentIndex(), BirdClass::kRespawn);
    EXPECT_EQ(loaded->startX, 300);
    EXPECT_EQ(loaded->startY, 80);
    EXPECT_EQ(loaded->reach, 30);
    EXPECT_EQ(loaded->biasLeft, placed->biasLeft);
    EXPECT_EQ(loaded->biasRight, placed->biasRight);
    EXPECT_EQ(loaded->counter, placed->counter);
    EXPECT_FLOAT_EQ(loaded->opacity, 0.25f);
    EXPECT_FLOAT_EQ(loaded->savedVelocity.x, -3.0f);
    EXPECT_FLOAT_EQ(loaded->savedVelocity.y, 1.5f);
    EXPECT_FALSE(loaded->edible);
    EXPECT_EQ(HashOf(*loaded), HashOf(*placed));
    // One changed field has to change the hash; without this check the equality above would also
    // hold for a hash that ignored the fields.
    loaded->startX = 0;
    EXPECT_NE(HashOf(*loaded), HashOf(*placed)) << "the state hash sees the fields";

    // A record of an earlier build reads as it always did: the fields keep the
    // constructor's values.
    Core::SmartPointer<BirdClass> lone(new BirdClass());
    // The lone bird takes over just the fields of the placed one. They differ from the
    // constructor's values, so the zeros below show that the reading left those values alone.
    static_cast<BirdFields&>(*lone) = *placed;
    Core::SmartPointer<Core::Object> old = ReadAsEarlierBuild(Record(*lone, 1), *lone);
    auto* earlier = dynamic_cast<BirdClass*>(old.Get());
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier->reach, 0);
    EXPECT_EQ(earlier->startX, 0);
    EXPECT_EQ(earlier->startY, 0);
    EXPECT_EQ(earlier->counter, 0);
}

TEST_F(BirdTest, ARecordWithValuesPlayNeverGivesIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::int32_t counter;
        float opacity;
        Math::Vector2D velocity;
        bool reads;
    };
    // Each bad row spoils one value and keeps the others playable, so a refusal points to that
    // value; the first row shows that the rest of the record is readable.
    const Case cases[] = {
        {"playable", 5, 0.5f, {1.0f, 2.0f}, true},
        {"a negative frame count", -1, 0.5f, {1.0f, 2.0f}, false},
        {"an opacity that is no number", 5, nan, {1.0f, 2.0f}, false},
        {"an endless velocity", 5, 0.5f, {infinity, 2.0f}, false},
        {"a velocity that is no number", 5, 0.5f, {1.0f, nan}, false},
    };
    // A bird in no layer: its record holds no other object.
    Core::SmartPointer<BirdClass> lone(new BirdClass());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lone->counter = c.counter;
        lone->opacity = c.opacity;
        lone->savedVelocity = c.velocity;
        EXPECT_EQ(ReadBack(Record(*lone)).Get() != nullptr, c.reads);
    }
}

} // namespace BirdClassTestFile
