// The glow: a copy of the template placed in view shrinks away in 50 frames from scale 2,
// the template kept at or left of x = -500 never shrinks, and the pause stops it.
#include "tests/game/CritterTestSupport.h"

#include "game/world/BirdGlowClass.h"
#include "game/world/WorldObject.h"

namespace BirdGlowClassTestFile {

using namespace CritterTest;

namespace {

class GlowTest : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        Shape shape;
        shape.body = false;
        // At x = -600 the template is on the side where nothing shrinks, so it stays at scale 2
        // and its copies start from that size.
        glow = Add<BirdGlowClass>("birdcharge", -600.0f, 0.0f, shape);
        glow->SetScale(2.0f, 2.0f);
        Step();
    }
    BirdGlowClass* glow = nullptr;
};

} // namespace

TEST_F(GlowTest, ACopyInViewShrinksAwayInFiftyFramesWhileTheTemplateStays) {
    Kelvane::GameObject* copy = WorldObject::CloneTemplate(
        "birdcharge", "birdchargeCopy", [](Kelvane::GameObject& clone) { clone.SetPositionXY(120.0f, 40.0f); });
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetLayer(), &World());
    // Keeps the copy alive once it asks to be destroyed, so reads through the raw pointer stay
    // valid.
    Core::SmartPointer<Kelvane::GameObject> held(copy);
    Step();
    EXPECT_FLOAT_EQ(copy->GetScaleX(), 1.96f);
    EXPECT_FLOAT_EQ(copy->GetScaleY(), 1.96f);
    const int frames = StepUntil([&] { return copy->IsDestroyRequested(); }, 100);
    // The Step above was the first shrink, hence the + 1. One update takes 0.04, and 49 of them
    // nominally leave 0.04, a size the table below already ends, so 50 rather than 49 hangs on
    // float rounding.
    EXPECT_EQ(frames + 1, 50) << "updates from scale 2 until it goes";
    EXPECT_FLOAT_EQ(glow->GetScaleX(), 2.0f);
    EXPECT_FALSE(glow->IsDestroyRequested());
}

TEST_F(GlowTest, OnlyAGlowRightOfMinusFiveHundredShrinksAndATinyOneGoesAnywhere) {
    struct Case {
        float x;
        float scale;
        float scaleAfter;
        bool destroyed;
    };
    // Shrinking comes before the size check: 0.06 drops to 0.02 and goes in the same update, while
    // 0.09 drops to 0.05 and stays. The size check ignores x, as the rows at -2000 show.
    const Case cases[] = {
        {-500.0f, 1.0f, 1.0f, false},  {-499.9f, 1.0f, 0.96f, false}, {-2000.0f, 0.04f, 0.04f, true},
        {-2000.0f, 0.03f, 0.03f, true}, {300.0f, 0.06f, 0.02f, true},  {300.0f, 0.09f, 0.05f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " at scale " + std::to_string(c.scale));
        Shape shape;
        shape.body = false;
        auto* other = Add<BirdGlowClass>("birdchargeCopy", c.x, 0.0f, shape);
        other->SetScale(c.scale, c.scale);
        Step();
        EXPECT_NEAR(other->GetScaleX(), c.scaleAfter, 1e-6f);
        EXPECT_EQ(other->IsDestroyRequested(), c.destroyed);
        // Clears this glow before the next round adds another under the same name.
        other->Destroy();
        Step();
    }
}

TEST_F(GlowTest, WhileTheGameIsPausedItNeitherShrinksNorGoes) {
    glow->SetPositionXY(0.0f, 0.0f);
    // At 0.04 a running update would end it, so this half covers the removal and the scale of 1
    // below covers the shrinking.
    glow->SetScale(0.04f, 0.04f);
    Game().pause = true;
    Step(5);
    EXPECT_FALSE(glow->IsDestroyRequested());
    glow->SetScale(1.0f, 1.0f);
    Step(5);
    EXPECT_FLOAT_EQ(glow->GetScaleX(), 1.0f);
    Game().pause = false;
    Step();
    EXPECT_FLOAT_EQ(glow->GetScaleX(), 0.96f);
}

} // namespace BirdGlowClassTestFile
