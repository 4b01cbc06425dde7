// The tutorial mushroom on the tutorial stage: eaten by the squatting tutorial character
// for 20 food, sunk 208 px out of sight, back at its place 1200 frames later; "pink" takes
// 40 food more and kills; the pause stops the regrowth, and a record keeps its count.
#include "tests/game/TutorialTestSupport.h"

#include "core/File.h"
#include "framework/FindObject.h"
#include "game/world/Mushroom_T.h"

namespace Mushroom_TTestFile {

using namespace TutorialTest;

namespace {

using C = CharacterClass_T;
constexpr float kMushroomX = 100.0f;
constexpr float kMushroomY = kFloorY + kHalfHeight;

class TutorialMushroomTest : public TutorialStage {
public:
    void StartWith(const char* name) {
        CharacterTest::StageContents contents;
        contents.extra = [name](Kelvane::Layer& layer) {
            auto* mushroom = new Mushroom_T();
            mushroom->SetName(name);
            mushroom->SetPositionXY(kMushroomX, kMushroomY);
            layer.AddGameObject(mushroom);
        };
        StartTutorial(contents);
        mushroom = Kelvane::FindObject<Mushroom_T>(name);
        ASSERT_NE(mushroom, nullptr);
        WakeTutorial();
    }
    // Walks onto the mushroom and squats there until it is eaten (asserted).
    void Eat() {
        Hold(C::kRightKey);
        ASSERT_GE(StepUntil([&] { return Tutorial().GetPositionX() > kMushroomX - 5.0f; }, 300), 0);
        Release(C::kRightKey);
        Step(10);
        Game().food = 50.0f;
        Hold(C::kSquatKey);
        ASSERT_GE(StepUntil([&] { return !mushroom->GetVisible(); }, 30), 0);
        Release(C::kSquatKey);
    }
    Mushroom_T* mushroom = nullptr;
};

} // namespace

TEST_F(TutorialMushroomTest, EatenItFeedsSinksAndGrowsBackAtItsPlace) {
    StartWith("mushroom0");
    Eat();
    // 20 food, less one frame of hunger.
    EXPECT_NEAR(Game().food, 70.0f, 0.05f);
    EXPECT_TRUE(Tutorial().ate || OwnAnimationState() == C::AnimState::kEat);
    EXPECT_FALSE(Tutorial().dead);
    EXPECT_FLOAT_EQ(mushroom->GetPositionY(), kMushroomY - 208.0f);
    Step();
    EXPECT_EQ(mushroom->mushSM->GetCurrentIndex(), Mushroom_T::kGrow);

    // Hidden, it cannot be eaten again; paused, it does not count.
    Hold(C::kSquatKey);
    const float food = Game().food;
    Step(20);
    EXPECT_FALSE(mushroom->GetVisible());
    EXPECT_LT(Game().food, food);
    Release(C::kSquatKey);
    ShowDialog(true);
    Step();
    ASSERT_TRUE(Game().pause);
    const std::int32_t counted = mushroom->counter;
    Step(100);
    EXPECT_EQ(mushroom->counter, counted);
    ShowDialog(false);

    const int frames = StepUntil([&] { return mushroom->GetVisible(); }, 1300);
    // The count reaches 1200 in one frame's update; the next frame's test sees it.
    EXPECT_EQ(counted + frames, 1201);
    EXPECT_FLOAT_EQ(mushroom->GetPositionY(), kMushroomY);
    EXPECT_EQ(mushroom->mushSM->GetCurrentIndex(), Mushroom_T::kStop);
    const float opacity = mushroom->GetOpacity();
    Step(10);
    EXPECT_GT(mushroom->GetOpacity(), opacity) << "fading in";
}

TEST_F(TutorialMushroomTest, APinkOneTakesFoodAndKills) {
    StartWith("pink");
    Eat();
    EXPECT_NEAR(Game().food, 30.0f, 0.05f);
    EXPECT_TRUE(Tutorial().dead);
    ASSERT_GE(StepUntilOwnState(C::AnimState::kDead, 5), 0);
}

TEST_F(TutorialMushroomTest, ARecordKeepsTheCountOfItsRegrowthAndTheRoastFoodsWindow) {
    StartWith("mushroom0");
    Eat();
    Step(50);
    ASSERT_EQ(mushroom->mushSM->GetCurrentIndex(), Mushroom_T::kGrow);
    ASSERT_GT(mushroom->counter, 40);
    mushroom->reach = 21;  // not the start value: the record must carry it
    Core::MemoryFile out;
    out.WriteObject(mushroom);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    ASSERT_FALSE(in.HasFailed());
    auto* loaded = dynamic_cast<Mushroom_T*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->counter, mushroom->counter);
    EXPECT_EQ(loaded->opacity, mushroom->opacity);
    EXPECT_EQ(loaded->reach, 21);
    EXPECT_EQ(loaded->mushSM->GetCurrentIndex(), Mushroom_T::kGrow);
    EXPECT_EQ(loaded->mushSM->GetOwner(), loaded);
}

} // namespace Mushroom_TTestFile
