// The waterfall stage's spear: its respawn points, the water and the other ways out of
// play that end a throw at once, its own machine in the base part's place, the pause and
// its records.
#include "tests/game/SpearRecordSupport.h"
#include "tests/game/Stage1TestSupport.h"

#include "core/File.h"

#include <gtest/gtest.h>

namespace Stage1Test {
namespace SpearClass_S1TestFile {
namespace {

using C = CharacterClass_S1;
using S = SpearClass_S1;
using CharacterTest::kFloorY;
using CharacterTest::kHalfHeight;

class Stage1Spear : public Stage1 {
public:
    std::int32_t SpearState() { return Spear1().MovingSM->GetCurrentIndex(); }

    // Awake at the spear, picks it up and stands.
    void PickUp() {
        WakeUp1();
        Put(Spear1().GetPositionX(), kFloorY + kHalfHeight);
        Hold(C::kSquatKey);
        ASSERT_GE(StepUntil([&] { return SpearState() == S::kHolding; }, 120), 0);
        Release(C::kSquatKey);
        ASSERT_GE(StepUntil([&] { return Animation1() == C::kStand_S1; }, 120), 0);
    }
    // Standing with the spear, throws it up and to the right; returns once it flies.
    void Throw() {
        Step(2);
        Harness().PointAt(S1().GetPositionX() + 300.0f, S1().GetPositionY() + 200.0f);
        Step();
        Harness().SetMouseButton(0, true);
        Step();
        Harness().SetMouseButton(0, false);
        ASSERT_GE(StepUntil([&] { return SpearState() == S::kThrowing; }, 5), 0);
        ASSERT_GE(StepUntil([&] { return Spear1().flying; }, 120), 0);
    }
    void PickUpAndThrow() {
        ASSERT_NO_FATAL_FAILURE(PickUp());
        Throw();
    }
};

TEST_F(Stage1Spear, StartsLyingWithItsOwnMachineInTheBasesPlace) {
    StartStage1();
    SpearClass_S1& spear = Spear1();
    EXPECT_EQ(SpearState(), S::kNotHolding);
    EXPECT_FALSE(spear.respawned);
    const SpearClass& base = spear;
    EXPECT_NE(base.MovingSM.Get(), nullptr);
    EXPECT_EQ(base.MovingSM->GetCurrentIndex(), S::kNotHolding);
    // One copy of the spear's members, its machine included: what this class's machine
    // writes, the base part reads.
    PickUpAndThrow();
    EXPECT_TRUE(spear.flying);
    EXPECT_TRUE(base.flying);
    EXPECT_EQ(&base.throwFrames, &spear.throwFrames);
    EXPECT_EQ(base.MovingSM->GetCurrentIndex(), S::kThrowing);
    EXPECT_EQ(SpearState(), S::kThrowing);
}

// Held and mid-throw, a new object read from the record has the spear's fields, its own
// `respawned` and its machine as they were; a record of the first version reads its
// old layout (the fields keep what they held).
TEST_F(Stage1Spear, HeldAndMidThrowARecordBringsItBack) {
    StartStage1();
    ASSERT_NO_FATAL_FAILURE(PickUp());
    for (const bool thrown : {false, true}) {
        SCOPED_TRACE(thrown ? "mid-throw" : "held");
        SpearClass_S1& spear = Spear1();
        if (thrown) {
            ASSERT_NO_FATAL_FAILURE(Throw());
            Step(3);
            // Put back in this frame: the landing follows at the next.
            spear.respawned = true;
        }
        ASSERT_EQ(spear.inHand, !thrown);
        ASSERT_EQ(spear.flying, thrown);
        SpearRecord::ExpectRecordBringsBack(spear, thrown);
    }
}

TEST_F(Stage1Spear, RespawnPointsFollowTheCharacter) {
    StartStage1();
    struct Case {
        float characterX;
        std::int32_t x;
        std::int32_t y;
        float placeX;
        float placeY;
    };
    for (const Case& c : {Case{1300.0f, 0, 0, 940.0f, 348.0f}, Case{1150.0f, 0, 0, 510.0f, -275.0f},
                          Case{0.0f, 0, 0, 510.0f, -275.0f}, Case{1300.0f, 100, 50, 100.0f, 50.0f}}) {
        SCOPED_TRACE(c.characterX + static_cast<float>(c.x));
        Put(c.characterX, kFloorY + kHalfHeight);
        SpearClass_S1& spear = Spear1();
        spear.respawned = false;
        spear.throwFrames = 17;
        spear.SetVelocity(Math::Vector2D(30.0f, 10.0f));
        spear.Respawn(c.x, c.y);
        EXPECT_FLOAT_EQ(spear.GetPositionX(), c.placeX);
        EXPECT_FLOAT_EQ(spear.GetPositionY(), c.placeY);
        EXPECT_FLOAT_EQ(spear.GetRotationAngle(), 230.0f);
        EXPECT_TRUE(spear.respawned);
        EXPECT_EQ(spear.throwFrames, 0);
        Math::Vector2D velocity;
        spear.GetVelocity(velocity);
        EXPECT_FLOAT_EQ(velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(velocity.y, 0.0f);
        EXPECT_TRUE(Find("spearArrow")->GetVisible());
    }
}

TEST_F(Stage1Spear, AThrowIntoTheWaterEndsAtOnceAtTheRespawnPoint) {
    StartStage1([](Kelvane::Layer& layer) {
        Kelvane::Sprite* water = CharacterTest::MakeSprite("water", 1, 1);
        CharacterTest::AddBox(layer, water, 2000.0f, 1000.0f, 100.0f, 100.0f);
        water->SetName("water");
    });
    PickUpAndThrow();
    SpearClass_S1& spear = Spear1();
    spear.SetOldPositionXY(1950.0f, 1150.0f);
    spear.SetVelocity(Math::Vector2D(0.0f, -20.0f));
    ASSERT_GE(StepUntil([&] { return spear.respawned; }, 30), 0);
    // Back at its point in the frame it touched the water...
    EXPECT_FLOAT_EQ(spear.GetPositionX(), 510.0f);
    EXPECT_FLOAT_EQ(spear.GetPositionY(), -275.0f);
    EXPECT_EQ(SpearState(), S::kThrowing);
    // ...lands at the next frame and lies there after the landing's 0.39 s.
    Step();
    EXPECT_EQ(SpearState(), S::kParticleEffect);
    EXPECT_FLOAT_EQ(spear.GetPositionX(), 510.0f);
    EXPECT_FALSE(spear.flying);
    ASSERT_GE(StepUntil([&] { return SpearState() == S::kNotHolding; }, 30), 20);
    EXPECT_FALSE(spear.respawned);
    EXPECT_FLOAT_EQ(spear.GetPositionX(), 510.0f);
}

TEST_F(Stage1Spear, PastTheWaterfallsEdgeHighUpIsOutOfPlay) {
    StartStage1();
    PickUpAndThrow();
    SpearClass_S1& spear = Spear1();
    struct Case {
        float x;
        float y;
        bool out;
    };
    for (const Case& c : {Case{1589.0f, 400.0f, false}, Case{1590.0f, 160.0f, false}, Case{1590.0f, 161.0f, true}}) {
        SCOPED_TRACE(c.x + c.y);
        spear.respawned = false;
        spear.SetOldPositionXY(c.x, c.y);
        spear.SetVelocity(Math::Vector2D(0.0f, 0.0f));
        spear.ThrowingUpdate(1.0f / 60.0f);
        EXPECT_EQ(spear.respawned, c.out);
    }
}

TEST_F(Stage1Spear, APickUpClearsRespawnedAndHidesTheSpearBelowTheCharacter) {
    StartStage1();
    WakeUp1();
    Spear1().respawned = true;
    Put(Spear1().GetPositionX(), kFloorY + kHalfHeight);
    Hold(C::kSquatKey);
    ASSERT_GE(StepUntil([&] { return SpearState() == S::kHolding; }, 120), 0);
    Release(C::kSquatKey);
    EXPECT_FALSE(Spear1().respawned);
    EXPECT_FALSE(Spear1().GetVisible());
    EXPECT_LT(Spear1().GetPositionY(), S1().GetPositionY() - 400.0f);
}

TEST_F(Stage1Spear, PauseSaveLoadAndClone) {
    StartStage1();
    PickUpAndThrow();
    SpearClass_S1& spear = Spear1();
    const float x = spear.GetPositionX();
    Find("yesno")->SetPositionY(0.0f);
    Step(10);
    EXPECT_NEAR(spear.GetPositionX(), x, 3.0f);
    EXPECT_EQ(SpearState(), S::kThrowing);
    Find("yesno")->SetPositionY(660.0f);
    Step();

    // The record: the base part's layout first, then this class's machine and fields.
    const std::string base = SpearRecord::VariantBasePart(spear);
    Core::MemoryFile file;
    spear.Save(file);
    const std::string all(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    ASSERT_GT(all.size(), base.size());
    EXPECT_EQ(all.substr(0, base.size()), base);
    SpearClass_S1 loaded;
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    loaded.Load(reader);
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    EXPECT_EQ(loaded.MovingSM->GetCurrentIndex(), S::kThrowing);

    Core::SmartPointer<Core::Object> copy(spear.Clone());
    auto* clone = dynamic_cast<SpearClass_S1*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetClassName(), "SpearClass_S1");
    EXPECT_EQ(clone->MovingSM->GetCurrentIndex(), S::kThrowing);
    EXPECT_EQ(clone->MovingSM->GetOwner(), clone);
}

} // namespace
} // namespace SpearClass_S1TestFile
} // namespace Stage1Test
