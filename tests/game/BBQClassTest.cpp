// The roast food in a running world: eaten by the character squatting within reach for
// 50 food without bound and a refreshed spear power, held still while the character
// stands by, left alone while the game is paused, and its eating window in its record.
#include "tests/game/CritterTestSupport.h"

#include "framework/FindObject.h"
#include "game/world/BBQClass.h"
#include "game/world/WorldObject.h"

namespace BBQClassTestFile {

using namespace CritterTest;

namespace {

class BBQTest : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        MakeCharacter(100.0f, 0.0f);
        MakeSpear(2500.0f, 2500.0f);
        food = Add<BBQClass>("bbq", 100.0f, 0.0f);
        Step();
    }
    BBQClass* food = nullptr;
};

} // namespace

TEST_F(BBQTest, TheSquattingCharacterEatsItForFiftyFoodWithoutBoundAndItsPowerRefreshed) {
    Game().food = 180.0f;
    // The power was raised without being applied: eating applies it.
    character->powerLevel = 1;
    ASSERT_EQ(character->jumpForce, 1710);
    Step(3);
    EXPECT_FALSE(food->IsDestroyRequested()) << "standing by does not eat";
    Squat(true);
    Step();
    EXPECT_TRUE(food->IsDestroyRequested());
    EXPECT_TRUE(character->ate);
    EXPECT_FLOAT_EQ(Game().food, 230.0f);
    EXPECT_EQ(character->jumpForce, 2900);
    EXPECT_EQ(Kelvane::FindObject<Kelvane::Sprite>("power")->GetCurrentFrameIndex(), 1);
    Step();
    EXPECT_EQ(Kelvane::FindObject<BBQClass>("bbq"), nullptr) << "gone from the level";
    EXPECT_FLOAT_EQ(Game().food, 230.0f) << "eaten once";
}

TEST_F(BBQTest, WithinReachItIsHeldStillOutOfReachItMoves) {
    food->SetVelocity(Math::Vector2D(3.0f, 0.0f));
    Step();
    Math::Vector2D velocity;
    food->GetVelocity(velocity);
    EXPECT_FLOAT_EQ(velocity.x, 0.0f);
    EXPECT_TRUE(ForceKinds(*food).empty());

    PlaceCharacter(400.0f, 0.0f, false);
    food->SetVelocity(Math::Vector2D(3.0f, 0.0f));
    const float x = food->GetPositionX();
    Step(2);
    food->GetVelocity(velocity);
    EXPECT_FLOAT_EQ(velocity.x, 3.0f);
    EXPECT_GT(food->GetPositionX(), x);
}

TEST_F(BBQTest, WhileTheGameIsPausedItIsNotEaten) {
    Game().pause = true;
    Squat(true);
    Step(10);
    EXPECT_FALSE(food->IsDestroyRequested());
    EXPECT_FALSE(character->ate);
    EXPECT_FLOAT_EQ(Game().food, 100.0f);
    Game().pause = false;
    Step();
    EXPECT_TRUE(food->IsDestroyRequested());
    EXPECT_FLOAT_EQ(Game().food, 150.0f);
}

TEST_F(BBQTest, ARecordCarriesItsWindowAndAnOldRecordReadsWithTheStartWindow) {
    PlaceCharacter(400.0f, 0.0f, true);
    Step();
    ASSERT_EQ(food->biasLeft, 20) << "the character faces left";
    food->reach = 25;  // not the start value: the record must carry it
    const std::vector<std::uint8_t> record = Record(*food);
    const Core::SmartPointer<Core::Object> back = ReadBack(record);
    auto* loaded = dynamic_cast<BBQClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->reach, 25);
    EXPECT_EQ(loaded->biasLeft, 20);
    EXPECT_EQ(loaded->biasRight, -20);

    // Before the window was kept a loaded roast had none and could not be eaten; now it
    // has the start window.
    const Core::SmartPointer<Core::Object> old = ReadBackAsVersion1(record, FieldBytes<BBQFields>(*food).size());
    auto* oldFood = dynamic_cast<BBQClass*>(old.Get());
    ASSERT_NE(oldFood, nullptr);
    EXPECT_EQ(oldFood->reach, WorldObject::kReach);
    EXPECT_EQ(oldFood->GetPositionX(), food->GetPositionX());
}

} // namespace BBQClassTestFile
