// The stage mushroom: eaten for 20 food (the "pink" one poisons: 20 - 40 and death), it
// sinks 208 px out of sight and comes back in the 1200th frame of growing, at its old
// place, fading in; hidden or fully transparent it cannot be eaten; its record keeps the
// count of its regrowth.
#include "tests/game/StageWorldTestSupport.h"

#include "game/world/Mushroom_S1.h"

#include <limits>

namespace Mushroom_S1TestFile {

using namespace StageWorldTest;

namespace {

// Keeps the character at x = -2500 and the spear at (2500, 2500), far from the mushroom at the
// origin, so nothing is eaten until a test calls EatAt. A test first calls Grown, since a
// transparent mushroom cannot be eaten, then EatAt, and reads the outcome from the shared food
// value and the character's ate and dead flags.
class MushroomTest : public StageWorld {
protected:
    void SetUp() override {
        StageWorld::SetUp();
        MakeStageCharacter(-2500.0f, 0.0f);
        MakeStageSpear(2500.0f, 2500.0f);
    }
    // A mushroom named `name` at (0, 0), started and fully faded in.
    Mushroom_S1& Grown(const char* name) {
        Shape shape;
        shape.body = false;
        Mushroom_S1* mushroom = Add<Mushroom_S1>(name, 0.0f, 0.0f, shape);
        // At 0.01 of opacity a frame, 100 frames add up to 1; the 101st leaves room for float
        // rounding.
        Step(101);
        EXPECT_GE(mushroom->GetOpacity(), 1.0f);
        return *mushroom;
    }
    // Runs a single frame, and the character is still squatting afterwards: callers release the
    // squat before they step on, or the next mushroom at that spot would be eaten too.
    void EatAt(float x, float y) {
        PlaceCharacter(x, y, false);
        SquatStage(true);
        Step();
    }
};

} // namespace

TEST_F(MushroomTest, EatingFeedsHidesAndSinksItAndThePinkOnePoisons) {
    struct Case {
        const char* name;
        float food;
        bool dies;
    };
    // Grown builds both mushrooms alike, so the name alone decides between feeding and poisoning.
    for (const Case& c : {Case{"brown", 20.0f, false}, Case{"pink", -20.0f, true}}) {
        SCOPED_TRACE(c.name);
        Mushroom_S1& mushroom = Grown(c.name);
        // Both cases share one character. Without the reset, ate would still be true from the
        // brown mushroom and the pink case would pass without a bite.
        stageCharacter->dead = false;
        stageCharacter->ate = false;
        // Food carries over from case to case, so the change is measured and not the total.
        const float before = Game().food;
        EatAt(0.0f, 0.0f);
        EXPECT_FLOAT_EQ(Game().food - before, c.food);
        EXPECT_TRUE(stageCharacter->ate);
        EXPECT_EQ(stageCharacter->dead, c.dies);
        EXPECT_FALSE(mushroom.GetVisible());
        EXPECT_DOUBLE_EQ(mushroom.GetPositionY(), -208.0);
        // The eaten object has to stay alive, because the same one grows back later.
        EXPECT_FALSE(mushroom.IsDestroyRequested());
        // The character stays at (0, 0), where the next case grows its mushroom for 101 frames;
        // still squatting, it would eat that one before the check begins.
        SquatStage(false);
        mushroom.SetName("gone");
    }
}

TEST_F(MushroomTest, ItComesBackInTheTwelveHundredthFrameAtItsPlaceAndFadesIn) {
    Mushroom_S1& mushroom = Grown("brown");
    EatAt(0.0f, 0.0f);
    SquatStage(false);
    PlaceCharacter(-2500.0f, 0.0f, false);
    // The next frame "stop" sees it hidden and "grow" is entered.
    Step();
    ASSERT_EQ(mushroom.mushSM->GetCurrentIndex(), Mushroom_S1::kGrow);
    // A pause stops the count.
    Game().pause = true;
    // If these 50 frames counted, the mushroom would already be visible after the 1199 below.
    Step(50);
    Game().pause = false;
    Step(1199);
    EXPECT_FALSE(mushroom.GetVisible());
    Step();
    EXPECT_TRUE(mushroom.GetVisible()) << "the 1200th frame after the one that entered grow";
    EXPECT_DOUBLE_EQ(mushroom.GetPositionY(), 0.0);
    // The frame that shows it also takes the first fade step, from 0 to 0.01; the 100 frames after
    // it complete the fade.
    EXPECT_NEAR(mushroom.GetOpacity(), 0.01f, 1e-6f);
    Step(100);
    EXPECT_GE(mushroom.GetOpacity(), 1.0f);
}

TEST_F(MushroomTest, NotEatenHiddenTransparentOutOfReachOrStanding) {
    struct Case {
        const char* what;
        bool hide;
        float opacity;
        float cx;
        float cy;
        bool squat;
    };
    // Each row departs in one respect from the setup that does get eaten: visible, opaque, at the
    // same place and squatting. So a row that fails points at one condition.
    const Case cases[] = {
        {"hidden", true, 1.0f, 0.0f, 0.0f, true},
        {"fully transparent", false, 0.0f, 0.0f, 0.0f, true},
        {"31 px above", false, 1.0f, 0.0f, 31.0f, true},
        {"10.5 px right of an unflipped window", false, 1.0f, 10.5f, 0.0f, true},
        {"standing", false, 1.0f, 0.0f, 0.0f, false},
    };
    // One mushroom serves all the rows, which works only because none of them may eat it: a bite
    // would sink it and spoil the rows after it.
    Mushroom_S1& mushroom = Grown("brown");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Growing, the machine neither shows it nor fades it in.
        mushroom.mushSM->RequestState(Mushroom_S1::kGrow);
        mushroom.SetVisible(!c.hide);
        mushroom.SetOpacity(c.opacity);
        const float before = Game().food;
        stageCharacter->ate = false;
        PlaceCharacter(c.cx, c.cy, false);
        SquatStage(c.squat);
        // Updates the mushroom alone instead of stepping the world, so the values set above reach
        // its test unchanged.
        mushroom.Update(CritterTest::kDt);
        EXPECT_FLOAT_EQ(Game().food, before);
        EXPECT_FALSE(stageCharacter->ate);
        EXPECT_DOUBLE_EQ(mushroom.GetPositionY(), 0.0);
    }
}

TEST_F(MushroomTest, SaveLoadAndCloneKeepTheRegrowthState) {
    Mushroom_S1& mushroom = Grown("brown");
    EatAt(0.0f, 0.0f);
    SquatStage(false);
    PlaceCharacter(-2500.0f, 0.0f, false);
    // The first of these frames enters grow and the other 299 can count, so the bound of 298 below
    // leaves one frame of slack.
    Step(300);
    ASSERT_EQ(mushroom.mushSM->GetCurrentIndex(), Mushroom_S1::kGrow);
    mushroom.reach = 22;  // not the start value: the record must carry it
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(mushroom));
    // A borrowed pointer: the object lives only as long as the smart pointer above holds it.
    auto* loaded = dynamic_cast<Mushroom_S1*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->mushSM->GetCurrentIndex(), Mushroom_S1::kGrow);
    EXPECT_FALSE(loaded->GetVisible());
    EXPECT_GE(mushroom.counter, 298);
    EXPECT_EQ(loaded->counter, mushroom.counter) << "it comes up when the count says, not 1200 frames after the load";
    EXPECT_FLOAT_EQ(loaded->opacity, 0.0f);
    EXPECT_EQ(loaded->reach, 22) << "the roast food's window is the mushroom's";
    EXPECT_EQ(loaded->biasRight, 20);
    const Core::SmartPointer<Core::Object> copy(mushroom.Clone());
    auto* clone = dynamic_cast<Mushroom_S1*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->mushSM->GetCurrentIndex(), Mushroom_S1::kGrow);
    // With a shared machine, a state change in one mushroom would also move the other.
    EXPECT_NE(clone->mushSM.Get(), mushroom.mushSM.Get());
}

// The regrowth time itself is still a valid count and one more is not. Every row sets both fields,
// so a bad value never leaks into the next row, and each refused row has just one bad field.
TEST_F(MushroomTest, ARecordItCouldNotGrowBackFromIsRefused) {
    Mushroom_S1& mushroom = Grown("brown");
    const struct {
        const char* what;
        std::int32_t counter;
        float opacity;
        bool reads;
    } cases[] = {
        {"the count at the regrowth time", Mushroom_S1::kRegrowFrames, 1.0f, true},
        {"the count past it", Mushroom_S1::kRegrowFrames + 1, 1.0f, false},
        {"a negative count", -1, 1.0f, false},
        {"a fade that is no number", 0, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mushroom.counter = c.counter;
        mushroom.opacity = c.opacity;
        // A refused record reads back as an empty pointer, which converts to false.
        EXPECT_EQ(static_cast<bool>(ReadBack(Record(mushroom))), c.reads);
    }
}

} // namespace Mushroom_S1TestFile
