// The tutorial's pineapple in a running world: it hangs until the spear hits it, then
// falls for good; the squatting tutorial character eats it within 30 px both ways for 30
// food and takes collision Z 10; the pause holds it, and its record keeps the pause.
#include "tests/game/CritterTestSupport.h"

#include "collision/DynamicObject.h"
#include "framework/FindObject.h"
#include "game/player/CharacterClass_T.h"
#include "game/world/BBQFruitClass_T.h"
#include "physics/Forces.h"

#include <limits>
#include <string>

namespace BBQFruitClass_TTestFile {

using namespace CritterTest;

namespace {

// The fixture keeps the tutorial character and the spear far from the pineapple, which starts at
// (0, 200) above a ground line at y 0, so that nothing eats, holds or hits it until a test moves
// one of them.
class PineappleTest : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        MakeCharacterAs<CharacterClass_T>(-2500.0f, 0.0f);
        MakeSpear(2500.0f, 2500.0f);
        AddLine(-1000.0f, 0.0f, 1000.0f, 0.0f, kGround);
        pineapple = Add<BBQFruitClass_T>("apple1", 0.0f, 200.0f);
        Step();
    }
    std::int32_t State() const { return pineapple->GetPineSM()->GetCurrentIndex(); }
    Math::Vector2D Velocity() const {
        Math::Vector2D velocity;
        pineapple->GetVelocity(velocity);
        return velocity;
    }
    BBQFruitClass_T* pineapple = nullptr;
};

} // namespace

TEST_F(PineappleTest, ItHangsUntilTheSpearHitsItAndThenFallsForGood) {
    // With no forces on it, a velocity given by hand carries it down unhindered, which shows that
    // staying up comes from the missing gravity and not from a fixed position.
    pineapple->SetVelocity(Math::Vector2D(0.0f, -5.0f));
    Step(60);
    EXPECT_EQ(State(), BBQFruitClass_T::kStay);
    EXPECT_TRUE(ForceKinds(*pineapple).empty());
    EXPECT_LT(pineapple->GetPositionY(), 200.0f) << "nothing holds it but it has no forces";
    pineapple->SetPositionXY(0.0f, 200.0f);
    pineapple->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    Step();
    EXPECT_FLOAT_EQ(pineapple->GetPositionY(), 200.0f);

    ThrowSpearAt(0.0f, 200.0f);
    Step(2);
    ASSERT_EQ(State(), BBQFruitClass_T::kDrop);
    EXPECT_EQ(ForceKinds(*pineapple),
              (std::vector<std::int32_t>{Physics2D::Force::KindGravity, Physics2D::Force::KindDrag}));
    // Position and old position move together, so that the spear does not seem to have travelled
    // the whole way in one frame.
    spear->SetPositionXY(2500.0f, 2500.0f);
    spear->SetOldPositionXY(2500.0f, 2500.0f);
    EXPECT_GT(StepUntil([&] { return pineapple->GetPositionY() < 9.0f; }, 600), 0);
    Step(60);
    EXPECT_EQ(State(), BBQFruitClass_T::kDrop) << "it never leaves DROP";
    // Its position comes to rest about 8 above the ground line at y 0, which is why the wait above
    // ends below 9.
    EXPECT_NEAR(pineapple->GetPositionY(), 8.0f, 1.0f) << "lying on the ground";
    EXPECT_EQ(ForceKinds(*pineapple).size(), 2u);
}

TEST_F(PineappleTest, ItIsEatenWithinThirtyPixelsBothWaysForThirtyFoodAndZTen) {
    struct Case {
        bool flipped;
        float dx;
        float dy;
        bool eaten;
    };
    // The facing shifts the reach of 30 sideways by 20 towards where the character looks: flipped,
    // it can stand up to 30 + 20 = 50 to the right of the fruit, unflipped up to 50 to the left.
    // Up and down there is no shift. The limits belong to the window, so 50 and 30 are eaten, 50.5
    // and 31 are not.
    const Case cases[] = {
        {true, 50.0f, 0.0f, true},    {true, 50.5f, 0.0f, false}, {false, -50.0f, 30.0f, true},
        {false, 10.0f, -30.0f, true}, {false, 0.0f, 31.0f, false}, {false, 0.0f, -31.0f, false},
    };
    // Each far from the others and from the pineapple at (0, 200).
    float x = -2000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy) + (c.flipped ? " flipped" : ""));
        // The fruits hang at -1700, -1400 and so on to -200, so even the last one is 200 away from
        // the pineapple at 0, well beyond the 50 of the window.
        x += 300.0f;
        Squat(false);
        PlaceCharacter(-2500.0f, 0.0f, c.flipped);
        auto* fruit = Add<BBQFruitClass_T>("apple1", x, 200.0f);
        // The new fruit gets its first frame with the character far away, so the one frame after
        // the squat decides the case.
        Step();
        PlaceCharacter(x + c.dx, 200.0f + c.dy, c.flipped);
        Squat(true);
        Step();
        EXPECT_EQ(fruit->IsDestroyRequested(), c.eaten);
    }

    // Eating in the cases above has already left its marks on the character. They are cleared so
    // that the Z of 10, the flag and 120 + 30 = 150 food can come from this pineapple alone.
    Collision2D::DynamicObject& collision = *character->GetCollisionObject();
    collision.SetZCollision(0);
    collision.SetCanCollid(10, false);
    character->ate = false;
    Game().food = 120.0f;
    PlaceCharacter(0.0f, 190.0f, false);
    Squat(true);
    Step();
    EXPECT_TRUE(pineapple->IsDestroyRequested());
    EXPECT_TRUE(character->ate);
    EXPECT_FLOAT_EQ(Game().food, 150.0f);
    EXPECT_EQ(collision.GetZCollision(), 10);
    EXPECT_TRUE(collision.GetCanCollid(10));
}

TEST_F(PineappleTest, WithinReachAFallingPineappleHangsWhereItIs) {
    ThrowSpearAt(0.0f, 200.0f);
    Step(2);
    ASSERT_EQ(State(), BBQFruitClass_T::kDrop);
    Step(10);
    // Standing on the spot without a squat is enough to hold it, and does not eat it.
    PlaceCharacter(pineapple->GetPositionX(), pineapple->GetPositionY(), false);
    Step();
    const float y = pineapple->GetPositionY();
    Step(20);
    EXPECT_FLOAT_EQ(pineapple->GetPositionY(), y);
    EXPECT_TRUE(ForceKinds(*pineapple).empty());
    EXPECT_EQ(State(), BBQFruitClass_T::kDrop);
}

TEST_F(PineappleTest, WhilePausedItIsHeldAndThenFallsOnWithItsVelocity) {
    ThrowSpearAt(0.0f, 200.0f);
    Step(20);
    ASSERT_EQ(State(), BBQFruitClass_T::kDrop);
    const Math::Vector2D before = Velocity();
    ASSERT_LT(before.y, 0.0f);
    Game().pause = true;
    Step();
    const float y = pineapple->GetPositionY();
    Step(30);
    EXPECT_FLOAT_EQ(pineapple->GetPositionY(), y);
    EXPECT_TRUE(ForceKinds(*pineapple).empty());
    Game().pause = false;
    // The pineapple is updated alone, since a full step would let physics change the velocity
    // before it can be compared with the saved one.
    pineapple->Update(kDt);
    // The velocity its last unpaused update found, one physics step before `before`.
    EXPECT_FLOAT_EQ(Velocity().y, pineapple->savedVelocity.y);
    EXPECT_NEAR(Velocity().y, before.y, 1.0f);
    EXPECT_LT(Velocity().y, 0.0f);
}

TEST_F(PineappleTest, OnlyTheTutorialCharacterEatsIt) {
    // The stage character in its place squats at the pineapple in vain.
    character->SetName("tutorial");
    // This is the spot from which the tutorial character eats the pineapple in an earlier test, so
    // the refusal cannot come from the distance.
    CharacterClass& stage = MakeCharacter(0.0f, 190.0f);
    Squat(true);
    Step();
    EXPECT_FALSE(pineapple->IsDestroyRequested());
    EXPECT_FALSE(stage.ate);
}

TEST_F(PineappleTest, ARecordTakenWhilePausedInItsFallCarriesThePauseAndTheWindow) {
    ThrowSpearAt(0.0f, 200.0f);
    Step(20);
    ASSERT_EQ(State(), BBQFruitClass_T::kDrop);
    Game().pause = true;
    Step();
    ASSERT_TRUE(pineapple->paused);
    const Math::Vector2D falling = pineapple->savedVelocity;
    ASSERT_LT(falling.y, 0.0f);
    pineapple->reach = 24;  // not the start value: the record must carry it
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(*pineapple));
    auto* loaded = dynamic_cast<BBQFruitClass_T*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->paused) << "the first unpaused frame gives the fall its velocity back";
    EXPECT_EQ(loaded->savedVelocity, falling);
    EXPECT_EQ(loaded->reach, 24) << "the roast food's window is the pineapple's";
    EXPECT_EQ(loaded->GetPineSM()->GetCurrentIndex(), BBQFruitClass_T::kDrop);

    // Writing accepts the value; the reading refuses the whole record and gives a null pointer.
    pineapple->savedVelocity.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ReadBack(Record(*pineapple))) << "a velocity that is no number";
}

} // namespace BBQFruitClass_TTestFile
