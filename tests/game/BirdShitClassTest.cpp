// The droppings: thrown copies keep the velocity they were given, kill the character they
// hit (with their splash sound), and vanish on lines 0 to 3 and on the visible spear.
#include "tests/game/CritterTestSupport.h"

#include "framework/Sound.h"
#include "game/world/BirdShitClass.h"
#include "game/world/WorldObject.h"

#include <string>

namespace BirdShitClassTestFile {

using namespace CritterTest;

namespace {

class DroppingTest : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        // Character and spear are parked far from where the droppings fall, so they are hit only
        // in a test that moves them there itself.
        MakeCharacter(-2500.0f, 0.0f);
        MakeSpear(2500.0f, 2500.0f);
        splash = &AddSound("shit2");
        Shape shape;
        shape.body = true;
        Add<BirdShitClass>("birdshit", -2000.0f, 2000.0f, shape);
        Step();
    }
    // A copy of the template thrown down from (x, y) at 20 units a second.
    BirdShitClass& Throw(float x, float y) {
        // The old position is set along with the new one, so the copy carries no movement from the
        // template's place at (-2000, 2000) into its first frame.
        Kelvane::GameObject* copy = WorldObject::CloneTemplate("birdshit", "birdshitCopy", [&](Kelvane::GameObject& c) {
            c.SetPositionXY(x, y);
            c.SetOldPositionXY(x, y);
            c.SetVelocity(Math::Vector2D(0.0f, -20.0f));
        });
        EXPECT_NE(copy, nullptr);
        return static_cast<BirdShitClass&>(*copy);
    }
    Kelvane::Sound* splash = nullptr;
};

} // namespace

TEST_F(DroppingTest, ACopyKeepsItsVelocityAndKillsTheCharacterItHitsWithASplash) {
    PlaceCharacter(0.0f, 0.0f, false);
    BirdShitClass& dropping = Throw(0.0f, 100.0f);
    Core::SmartPointer<Kelvane::GameObject> held(&dropping);
    Step();
    Math::Vector2D velocity;
    dropping.GetVelocity(velocity);
    EXPECT_FLOAT_EQ(velocity.y, -20.0f) << "its start gives it nothing";
    // Silent before the hit, so the sound found playing at the end must have started since.
    EXPECT_FALSE(splash->IsPlaying());
    // At 5 px a frame the 100 px drop takes no more than 20 frames; the limit of 60 only bounds a
    // miss.
    const int frames = StepUntil([&] { return dropping.IsDestroyRequested(); }, 60);
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(character->dead);
    EXPECT_TRUE(splash->IsPlaying()) << "its own circle took part";
}

TEST_F(DroppingTest, LinesZeroToThreeAndTheVisibleSpearEndIt) {
    struct Case {
        const char* what;
        std::int32_t line;  // user id of a line under it, -1 for none
        bool spearUnder;
        bool spearVisible;
        bool ends;
    };
    const Case cases[] = {
        {"ground", 0, false, false, true},       {"branch", 1, false, false, true},
        {"wall", 2, false, false, true},         {"pit", 3, false, false, true},
        {"tree line", 4, false, false, false},   {"visible spear", -1, true, true, true},
        {"hidden spear", -1, true, false, false},
    };
    float x = -1500.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lines stay in the world, so the cases get columns 300 px apart, from x = -1200 to
        // 600. A line reaches 50 px to either side and so stays out of the neighbouring columns.
        x += 300.0f;
        // The -1 has to be filtered out before the cast, which would turn it into 4294967295.
        if (c.line >= 0) AddLine(x - 50.0f, 0.0f, x + 50.0f, 0.0f, static_cast<std::uint32_t>(c.line));
        if (c.spearUnder) {
            spear->SetPositionXY(x, 0.0f);
            spear->SetOldPositionXY(x, 0.0f);
            spear->SetVisible(c.spearVisible);
        }
        BirdShitClass& dropping = Throw(x, 60.0f);
        // The dropping may end during the steps below, and this reference keeps it readable for
        // the checks after them.
        Core::SmartPointer<Kelvane::GameObject> held(&dropping);
        Step(20);  // 5 px a frame: it meets what lies at y = 0 after 10 frames
        EXPECT_EQ(dropping.IsDestroyRequested(), c.ends);
        EXPECT_FALSE(character->dead);
        // A dropping that passed its obstacle is still falling here, so it is removed, and the
        // spear goes back to its parking place before the next case.
        dropping.Destroy();
        Step();
        spear->SetPositionXY(2500.0f, 2500.0f);
        spear->SetOldPositionXY(2500.0f, 2500.0f);
    }
}

TEST_F(DroppingTest, ARecordTakenDuringAPauseKeepsTheVelocityItWillFlyOnWith) {
    BirdShitClass& dropping = Throw(0.0f, 1000.0f);
    Core::SmartPointer<Kelvane::GameObject> held(&dropping);
    Step(3);
    // During the pause the velocity to resume with is held in savedVelocity, so a record taken now
    // must carry that field or the loaded dropping would lose its fall.
    Game().pause = true;
    Step(2);
    ASSERT_TRUE(dropping.paused);
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(dropping));
    auto* loaded = dynamic_cast<BirdShitClass*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->paused);
    EXPECT_EQ(loaded->wasPlaying, dropping.wasPlaying);
    EXPECT_FLOAT_EQ(loaded->savedVelocity.x, 0.0f);
    EXPECT_FLOAT_EQ(loaded->savedVelocity.y, -20.0f) << "thrown at 20 a second, it flies on so";
}

} // namespace BirdShitClassTestFile
