// The last stage's spear in its running level: its collision layers, the respawn that
// stops it at its own point and ends a throw at once, the pick-up far above the
// character, no throw from past the cliff's edge, the freeze once the view moves on, and
// its own machine in the base's place through records, clones and the pause.
#include "tests/game/SpearRecordSupport.h"
#include "tests/game/Stage2LevelSupport.h"

#include "collision/DynamicObject.h"
#include "core/File.h"

namespace SpearClass_S2TestFile {

using namespace Stage2Test;

namespace {

using S = SpearClass_S2;

class SpearS2Test : public Stage2Level {
protected:
    std::int32_t SpearState() { return Spear().MovingSM->GetCurrentIndex(); }
    Math::Vector2D SpearVelocity() {
        Math::Vector2D velocity(0.0f, 0.0f);
        Spear().GetVelocity(velocity);
        return velocity;
    }
};

TEST_F(SpearS2Test, ItMeetsZTwoOnlyAndRespawnsStoppedAtItsOwnPoint) {
    StartStage();
    const Collision2D::DynamicObject* collision = Spear().GetCollisionObject();
    EXPECT_TRUE(collision->GetCanCollid(2));
    EXPECT_FALSE(collision->GetCanCollid(1));
    EXPECT_FALSE(collision->GetCanCollid(3));
    EXPECT_FALSE(Spear().respawned);

    struct Case {
        std::int32_t x;
        std::int32_t y;
        float placeX;
        float placeY;
    };
    for (const Case& c : {Case{0, 0, 44.0f, -275.0f}, Case{700, 100, 700.0f, 100.0f}}) {
        SCOPED_TRACE(c.x);
        Spear().SetVelocity(Math::Vector2D(30.0f, 12.0f));
        Spear().Respawn(c.x, c.y);
        EXPECT_TRUE(Spear().respawned);
        EXPECT_EQ(Spear().throwFrames, 0);
        EXPECT_FLOAT_EQ(SpearVelocity().x, 0.0f) << "unlike the first stage's spear it stops";
        EXPECT_FLOAT_EQ(Spear().GetPositionX(), c.placeX);
        EXPECT_FLOAT_EQ(Spear().GetPositionY(), c.placeY);
        EXPECT_FLOAT_EQ(Spear().GetRotationAngle(), 230.0f);
        EXPECT_TRUE(Find("spearArrow") == nullptr || Find("spearArrow")->GetVisible());
    }
    EXPECT_TRUE(collision->GetCanCollid(0)) << "a respawn at a point meets Z 0";
}

TEST_F(SpearS2Test, AThrowOutOfPlayEndsAtOnceAndTheSpearLiesAtItsPoint) {
    StartStage();
    WakeUp();
    ASSERT_TRUE(Spear().MovingSM->RequestState(S::kThrowing));
    Frame();
    ASSERT_EQ(SpearState(), S::kThrowing);
    // Out of the level: it is put back, and lands in the next frame.
    Spear().SetVisible(true);
    Spear().SetOldPositionXY(800.0f, -600.0f);
    Spear().SetPositionXY(800.0f, -600.0f);
    Frame();
    EXPECT_TRUE(Spear().respawned);
    EXPECT_EQ(SpearState(), S::kThrowing);
    Frame();
    EXPECT_EQ(SpearState(), S::kParticleEffect);
    EXPECT_FLOAT_EQ(Spear().GetPositionX(), 44.0f);
    EXPECT_FLOAT_EQ(Spear().GetPositionY(), -275.0f);
    const int frames = FrameUntil([&] { return SpearState() == S::kNotHolding; }, 60);
    EXPECT_NEAR(frames, 24, 2) << "after the landing's 0.39 s";
    EXPECT_FALSE(Spear().respawned);
}

TEST_F(SpearS2Test, PickedUpItWaitsFarAboveTheCharacter) {
    StartStage();
    WakeUp();
    Character().SetCurrentAnimationIndex(6, false);
    Frame();
    ASSERT_EQ(SpearState(), S::kHolding);
    EXPECT_TRUE(Spear().inHand);
    EXPECT_FALSE(Spear().GetVisible());
    EXPECT_NEAR(Spear().GetPositionX(), Character().GetPositionX(), 2.0f);
    EXPECT_NEAR(Spear().GetPositionY(), Character().GetPositionY() - 500.0f, 2.0f);
}

TEST_F(SpearS2Test, NoThrowStartsFromPastTheCliffsEdge) {
    StartStage();
    WakeUp();
    Kelvane::Sprite& cursor = *Find("cursor");
    struct Case {
        float x;
        bool cursorTouched;
    };
    for (const Case& c : {Case{1599.0f, true}, Case{1600.0f, false}}) {
        SCOPED_TRACE(c.x);
        cursor.SetCurrentFrameIndex(3, false);
        Character().SetPositionX(c.x);
        EXPECT_FALSE(Spear().AimCondition(WorldTest::kFrameSeconds));
        EXPECT_EQ(cursor.GetCurrentFrameIndex() != 3, c.cursorTouched);
    }
}

TEST_F(SpearS2Test, OnceTheViewMovesOnTheSpearStandsStillWithoutHints) {
    StartStage();
    Frame(3);
    const float time = Spear().MovingSM->GetTimeInState();
    Find("leftHint")->SetVisible(true);
    Camera().minX = 100;
    // The camera's own update would drop the limit again: the test holds it there.
    for (int i = 0; i < 10; ++i) {
        Camera().minX = 100;
        Spear().Update(WorldTest::kFrameSeconds);
    }
    EXPECT_FLOAT_EQ(Spear().MovingSM->GetTimeInState(), time) << "its machine stands still";
    EXPECT_EQ(Find("cursor")->GetCurrentFrameIndex(), 4);
    EXPECT_FALSE(Find("cursor")->IsPlaying());
    EXPECT_FALSE(Find("leftHint")->GetVisible());
    // Neither can the character pick it up or throw it.
    Character().SetPositionXY(Spear().GetPositionX(), Spear().GetPositionY());
    EXPECT_FALSE(Character().SpearReachable(WorldTest::kFrameSeconds));
    Camera().minX = 0;
    EXPECT_TRUE(Character().SpearReachable(WorldTest::kFrameSeconds));
}

TEST_F(SpearS2Test, ItsOwnMachineRunsInTheBasesPlaceThroughRecordsClonesAndPauses) {
    StartStage();
    WakeUp();
    Character().SetCurrentAnimationIndex(6, false);
    Frame(3);
    ASSERT_EQ(SpearState(), S::kHolding);
    const SpearClass& base = Spear();
    EXPECT_EQ(base.MovingSM->GetCurrentIndex(), S::kHolding) << "the machine that runs";
    EXPECT_TRUE(base.SpearClass::inHand) << "one copy of the spear's members";

    Core::MemoryFile out;
    Spear().Save(out);
    // The record keeps the place of the SpearClass part's machine as built.
    const std::string basePart = SpearRecord::VariantBasePart(Spear());
    ASSERT_GT(out.GetSize(), basePart.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), basePart.size()), basePart);
    auto* copy = new SpearClass_S2();
    Core::SmartPointer<Core::Object> held(copy);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    copy->Load(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(copy->MovingSM->GetCurrentIndex(), S::kHolding);

    Core::SmartPointer<Core::Object> clone(Spear().Clone());
    auto* twin = dynamic_cast<SpearClass_S2*>(clone.Get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->MovingSM->GetCurrentIndex(), S::kHolding);
    EXPECT_EQ(twin->MovingSM->GetOwner(), twin);
    EXPECT_STREQ(twin->GetClassName(), "SpearClass_S2");

    // Paused, a falling spear is held and its machine waits.
    Character().SetCurrentAnimationIndex(0, false);
    Spear().MovingSM->RequestState(S::kNotHolding);
    Frame();
    Spear().SetOldPositionXY(900.0f, 300.0f);
    Spear().SetPositionXY(900.0f, 300.0f);
    SetPaused(true);
    Frame(2);
    const float y = Spear().GetPositionY();
    const float time = Spear().MovingSM->GetTimeInState();
    Frame(10);
    EXPECT_FLOAT_EQ(Spear().GetPositionY(), y);
    EXPECT_FLOAT_EQ(Spear().MovingSM->GetTimeInState(), time);
}

// Held and mid-throw, a new object read from the record has the spear's fields, its own
// `respawned` and its machine as they were; a record of the first version reads its
// old layout (the fields keep what they held).
TEST_F(SpearS2Test, HeldAndMidThrowARecordBringsItBack) {
    StartStage();
    WakeUp();
    Character().SetCurrentAnimationIndex(6, false);
    Frame();
    ASSERT_EQ(SpearState(), S::kHolding);
    for (const bool thrown : {false, true}) {
        SCOPED_TRACE(thrown ? "mid-throw" : "held");
        if (thrown) {
            ASSERT_TRUE(Spear().MovingSM->RequestState(S::kThrowing));
            Frame();
            // Let go at the release frame of the attack.
            Spear().SetVisible(true);
            Spear().inHand = false;
            Frame(3);
            ASSERT_EQ(SpearState(), S::kThrowing);
            Spear().respawned = true;
        }
        SpearClass_S2& spear = Spear();
        ASSERT_EQ(spear.inHand, !thrown);
        ASSERT_EQ(spear.flying, thrown);
        SpearRecord::ExpectRecordBringsBack(spear, thrown);
    }
}

} // namespace

} // namespace SpearClass_S2TestFile
