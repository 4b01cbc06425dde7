// The tutorial spear with the tutorial character: picked up into its own machine (in the
// SpearClass part's place: the members are the one copy both parts share), put
// back when it lies below the level, flies too long or meets a deadly line, at its own
// point and keeping its velocity; records and copies.
#include "tests/game/SpearRecordSupport.h"
#include "tests/game/TutorialTestSupport.h"

#include "core/File.h"
#include "framework/FindObject.h"
#include "physics/MassProperties.h"

namespace SpearClass_TTestFile {

using namespace TutorialTest;

namespace {

using C = CharacterClass_T;
using S = SpearClass_T;

class TutorialSpearTest : public TutorialStage {
public:
    void StartWithBody(CharacterTest::StageContents contents = CharacterTest::StageContents()) {
        StartTutorial(std::move(contents));
        TutorialSpear().AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0e6f, Math::Point2D()), 0);
    }
    std::int32_t OwnState() { return TutorialSpear().MovingSM->GetCurrentIndex(); }
    std::string Bytes(const Core::MemoryFile& file) {
        return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    }
};

} // namespace

TEST_F(TutorialSpearTest, TheTutorialCharacterPicksItUpIntoItsOwnMachine) {
    StartTutorial();
    S& spear = TutorialSpear();
    EXPECT_EQ(OwnState(), S::kNotHolding);
    EXPECT_FALSE(spear.owned);
    WakeTutorial();
    Hold(C::kRightKey);
    ASSERT_GE(StepUntil([&] { return Tutorial().GetPositionX() > spear.GetPositionX() - 10.0f; }, 600), 0);
    Release(C::kRightKey);
    Step(10);
    Hold(C::kSquatKey);
    ASSERT_GE(StepUntil([&] { return OwnState() == S::kHolding; }, 60), 0);
    Release(C::kSquatKey);
    EXPECT_TRUE(spear.owned);
    EXPECT_TRUE(spear.inHand);
    EXPECT_FALSE(spear.GetVisible());

    // The record: the SpearClass part's layout, then the own machine; loading brings
    // HOLDING back.
    Core::MemoryFile saved;
    spear.Save(saved);
    Core::MemoryFile own;
    spear.MovingSM->Save(own);
    EXPECT_EQ(Bytes(saved), SpearRecord::VariantBasePart(spear) + Bytes(own));
    Core::SmartPointer<S> fresh(new S());
    Core::MemoryFile in(saved.GetData(), saved.GetSize());
    fresh->Load(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(fresh->MovingSM->GetCurrentIndex(), S::kHolding);

    Core::SmartPointer<S> copy(dynamic_cast<S*>(spear.Clone()));
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_STREQ(copy->GetClassName(), "SpearClass_T");
    EXPECT_EQ(copy->MovingSM->GetCurrentIndex(), S::kHolding);
    EXPECT_EQ(copy->MovingSM->GetOwner(), copy.Get());
}

TEST_F(TutorialSpearTest, OutOfPlayInAnyStateItComesBackAtItsPointKeepingItsVelocity) {
    struct Case {
        const char* what;
        float y;
        std::int32_t throwFrames;
        bool back;
    };
    const Case cases[] = {
        {"lying below -500", -520.0f, 0, true},
        {"lying at -490", -490.0f, 0, false},
        {"300 frames of a throw", 500.0f, 300, true},
        {"299 frames of a throw", 500.0f, 299, false},
        {"on a deadly line", 2020.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterTest::StageContents contents;
        contents.extra = [](Kelvane::Layer& layer) {
            layer.AddStaticSegment(Math::Point2D(1900.0f, 2000.0f), Math::Point2D(2100.0f, 2000.0f), 0, 3);
        };
        StartWithBody(contents);
        S& spear = TutorialSpear();
        ASSERT_EQ(OwnState(), S::kNotHolding);
        const float x = c.y > 2000.0f ? 2000.0f : -1500.0f;
        spear.SetOldPositionXY(x, c.y);
        // Onto the deadly line: swept down through it.
        if (c.y > 2000.0f) spear.SetPositionXY(x, c.y - 25.0f);
        spear.throwFrames = c.throwFrames;
        Step();
        // The line is met in the frame's collision pass and seen by the next update.
        if (c.y > 2000.0f && spear.GetPositionX() == x) Step();
        if (c.back) {
            EXPECT_NEAR(spear.GetPositionX(), 1053.0f, 1.0f);
            EXPECT_NEAR(spear.GetPositionY(), -225.0f, 1.0f);
            EXPECT_FLOAT_EQ(spear.GetRotationAngle(), 230.0f);
            EXPECT_EQ(spear.throwFrames, 0);
            EXPECT_TRUE(Find("spearArrow")->GetVisible());
        } else {
            EXPECT_NEAR(spear.GetPositionX(), x, 1.0f);
            EXPECT_EQ(spear.throwFrames, c.throwFrames);
        }
        m_Harness.reset();
    }

    // Put back at a given point, the spear keeps its velocity and its forces.
    StartWithBody();
    S& spear = TutorialSpear();
    spear.SetVelocity(Math::Vector2D(12.0f, -7.0f));
    spear.throwFrames = 40;
    spear.Respawn(300, 100);
    Math::Vector2D velocity;
    ASSERT_TRUE(spear.GetVelocity(velocity));
    EXPECT_FLOAT_EQ(velocity.x, 12.0f);
    EXPECT_FLOAT_EQ(velocity.y, -7.0f);
    EXPECT_FLOAT_EQ(spear.GetPositionX(), 300.0f);
    EXPECT_FLOAT_EQ(spear.GetPositionY(), 100.0f);
    EXPECT_EQ(spear.throwFrames, 0);
}

// Held and mid-throw, a new object read from the record has the spear's fields, which the
// tutorial's own machine runs on, and both machines as they were; a record of the first
// version reads its old layout (the fields keep what they held).
TEST_F(TutorialSpearTest, HeldAndMidThrowARecordBringsItBack) {
    StartWithBody();
    S& spear = TutorialSpear();
    WakeTutorial();
    Hold(C::kRightKey);
    ASSERT_GE(StepUntil([&] { return Tutorial().GetPositionX() > spear.GetPositionX() - 10.0f; }, 600), 0);
    Release(C::kRightKey);
    Step(10);
    Hold(C::kSquatKey);
    ASSERT_GE(StepUntil([&] { return OwnState() == S::kHolding; }, 60), 0);
    Release(C::kSquatKey);
    ASSERT_GE(StepUntilOwnState(C::AnimState::kStand, 120), 0);
    for (const bool thrown : {false, true}) {
        SCOPED_TRACE(thrown ? "mid-throw" : "held");
        if (thrown) {
            Step(2);
            m_Harness->PointAt(Tutorial().GetPositionX() + 300.0f, Tutorial().GetPositionY() + 200.0f);
            Step();
            m_Harness->SetMouseButton(0, true);
            Step();
            m_Harness->SetMouseButton(0, false);
            ASSERT_GE(StepUntil([&] { return OwnState() == S::kThrowing; }, 5), 0);
            ASSERT_GE(StepUntil([&] { return spear.flying; }, 120), 0);
            Step(3);
        }
        ASSERT_EQ(spear.inHand, !thrown);
        ASSERT_EQ(spear.flying, thrown);
        EXPECT_EQ(spear.SpearClass::inHand, !thrown) << "one copy of the spear's members";
        SpearRecord::ExpectRecordBringsBack(spear, thrown);
    }
}

} // namespace SpearClass_TTestFile
