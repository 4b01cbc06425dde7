// The rock breaks once under a charge (not a walk) into 32 pieces of debris and stops
// colliding with collision Z 0; the water splashes 64 droplets round the character in
// every frame of contact; the bursts draw their random values in a fixed order.
#include "tests/game/StageWorldTestSupport.h"

#include "collision/DynamicObject.h"
#include "framework/FindObject.h"
#include "framework/GameRandom.h"
#include "framework/Sound.h"
#include "game/world/DebrisBurst.h"
#include "game/world/Rock_S1.h"
#include "game/world/Water_S1.h"
#include "game/world/WorldObject.h"

namespace Rock_S1TestFile {

using namespace StageWorldTest;

namespace {

// Puts a rock, a body of water and two sprite templates into a stage, then moves the character
// into contact and looks at what the bursts leave behind. The tests step the world and collect the
// copies by name prefix, counting them and reading their properties. The burst test also replays
// the random generator from the same seed, which predicts the first piece exactly. The last tests
// cover a missing template and whether records and clones keep their class.
class RockWaterTest : public StageWorld {
protected:
    void SetUp() override {
        StageWorld::SetUp();
        // Far from the rock at x 0 and the water at x 1000, so there is no contact until a test
        // moves the character.
        MakeStageCharacter(-2500.0f, 0.0f);
        MakeStageSpear(2500.0f, 2500.0f);
        Shape piece;
        piece.animations = 1;
        // With three frames, a drawn frame index of up to 2 is valid.
        piece.frames = 3;
        // The templates stand far out of the way; their copies are placed by the burst.
        Add<Kelvane::Sprite>("debris", 2800.0f, -2800.0f, piece);
        Add<Kelvane::Sprite>("droplets", 2800.0f, 2800.0f, piece);
        crash = &AddSound("rock");
        drowned = &AddSound("drowned");
        rock = Add<Rock_S1>("rock", 0.0f, 0.0f);
        water = Add<Water_S1>("water", 1000.0f, 0.0f);
        Step();
    }
    Rock_S1* rock = nullptr;
    Water_S1* water = nullptr;
    Kelvane::Sound* crash = nullptr;
    Kelvane::Sound* drowned = nullptr;
};

} // namespace

TEST_F(RockWaterTest, OnlyAChargingCharacterBreaksTheRockAndOnlyOnce) {
    StepInto(0.0f, 0.0f);
    stageCharacter->walkForce = 240;
    Step(3);
    EXPECT_TRUE(rock->GetVisible()) << "a walk pushes against it";
    // Empty although the templates debris and droplets also begin with d: the prefix has to be
    // followed by a number.
    EXPECT_TRUE(Numbered("d").empty());
    EXPECT_FALSE(crash->IsPlaying());

    // Only the force changes while the contact stays, so the break one frame later is due to the
    // charge.
    stageCharacter->walkForce = Rock_S1::kChargeForce;
    Step();
    EXPECT_FALSE(rock->GetVisible());
    EXPECT_FALSE(rock->GetCollisionObject()->GetCanCollid(0));
    EXPECT_TRUE(crash->IsPlaying());
    const auto pieces = Numbered("d");
    ASSERT_EQ(pieces.size(), 32u);
    EXPECT_EQ(pieces.front()->GetName(), Core::String("d0"));
    EXPECT_EQ(pieces.back()->GetName(), Core::String("d31"));
    for (const Kelvane::GameObject* piece : pieces) EXPECT_FLOAT_EQ(piece->GetLifeTime(), 3.0f);

    // Stopped by hand, so that a second break would be heard as the sound playing again.
    crash->Stop();
    Step(3);
    EXPECT_EQ(Numbered("d").size(), 32u) << "a broken rock does nothing";
    EXPECT_FALSE(crash->IsPlaying());
}

TEST_F(RockWaterTest, WaterSplashesRoundTheCharacterInEveryFrameOfContact) {
    StepInto(1000.0f, 0.0f);
    // The first frame finds the contact, the water sees it in the three after it.
    Step(4);
    const auto droplets = Numbered("droplets");
    // Four steps less the first make three splashes, 3 * 64 = 192. Each splash numbers from 0
    // again, so entry 64 is another droplets0.
    ASSERT_EQ(droplets.size(), 192u) << "64 in each of three frames; names repeat";
    EXPECT_EQ(droplets[64]->GetName(), Core::String("droplets0"));
    EXPECT_TRUE(drowned->IsPlaying());
    EXPECT_TRUE(water->GetVisible()) << "water never breaks";
    // One more splash, looked at before physics moves it: around the character, not the water.
    water->SetPositionX(1010.0f);
    // Updating the water alone adds one splash, entries 192 to 255, without a physics step.
    water->Update(CritterTest::kDt);
    const auto all = Numbered("droplets");
    ASSERT_EQ(all.size(), 256u);
    for (std::size_t i = 192; i < all.size(); ++i) {
        // The character is at x 1000 and the water now at 1010. Droplets must lie in 980 to 1040;
        // a splash centred on the water would span 990 to 1050.
        EXPECT_GE(all[i]->GetPositionX(), 1000.0 - 20.0);
        EXPECT_LE(all[i]->GetPositionX(), 1000.0 + 40.0);
        EXPECT_DOUBLE_EQ(all[i]->GetPositionY(), -80.0);
        EXPECT_GE(all[i]->GetOpacity(), 0.2f);
        EXPECT_LE(all[i]->GetOpacity(), 0.5f + 1e-6f);
    }
    PlaceCharacter(-2500.0f, 0.0f, false);
    Step(2);
    // Two steps add a single splash: the first still sees the contact, the second does not.
    EXPECT_EQ(Numbered("droplets").size(), 256u + 64u) << "the frame after leaving still sees the contact";
}

TEST_F(RockWaterTest, APieceDrawsFrameVyVxPositionRotationScalesAndSpinInThatOrder) {
    struct Case {
        DebrisBurst::Kind kind;
        const char* prefix;
        int pieces;
    };
    for (const Case& c : {Case{DebrisBurst::Kind::Projectile, "d", 16}, Case{DebrisBurst::Kind::Rock, "d", 32}}) {
        // Both kinds name their pieces with d, so without the renaming the second round would
        // count 16 + 32 pieces.
        for (Kelvane::GameObject* old : Numbered(c.prefix)) old->SetName("old");
        Kelvane::SetRandomSeed(77);
        ASSERT_EQ(DebrisBurst::Spawn(c.kind, Math::Point2D(100.0f, 200.0f)), c.pieces);
        // Copying the template draws for its scene node as the burst's copy did.
        Kelvane::SetRandomSeed(77);
        // The clone uses up the same draws as the burst's own copy. Without it, every value
        // predicted below would be shifted.
        ASSERT_NE(WorldObject::CloneTemplate("debris", "scratch", nullptr), nullptr);
        const bool rock = c.kind == DebrisBurst::Kind::Rock;
        // One draw per statement keeps the order fixed; C++ leaves the evaluation order of
        // function arguments open.
        const int frame = Kelvane::RandomInteger(2);
        // A draw of 10 gives a vy of 10 for the rock but 14 for the projectile; for vx it gives 2
        // in both.
        const int vy = rock ? Kelvane::RandomInteger(32) : Kelvane::RandomInteger(16) + 4;
        const int vx = (rock ? Kelvane::RandomInteger(32) : Kelvane::RandomInteger(16)) - 8;
        // Only y is scattered: a draw of 30 gives -70, which puts the piece at 200 - 70 = 130,
        // while x stays at 100.
        const int dy = Kelvane::RandomInteger(120) - 100;
        const int rotation = Kelvane::RandomInteger(360);
        // Y is drawn before X, and both are hundredths: a draw of 25 means a scale of 0.25.
        const int scaleY = Kelvane::RandomInteger(rock ? 100 : 50);
        const int scaleX = Kelvane::RandomInteger(rock ? 100 : 50);
        const int spin = Kelvane::RandomInteger(720) - 360;
        const auto pieces = Numbered(c.prefix);
        ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces);
        auto* first = dynamic_cast<Kelvane::Sprite*>(pieces.front());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetCurrentFrameIndex(), frame);
        Math::Vector2D velocity;
        first->GetVelocity(velocity);
        EXPECT_NEAR(velocity.x, static_cast<float>(vx), 1e-3f);
        EXPECT_NEAR(velocity.y, static_cast<float>(vy), 1e-3f);
        EXPECT_DOUBLE_EQ(first->GetPositionX(), 100.0);
        EXPECT_DOUBLE_EQ(first->GetPositionY(), 200.0 + dy);
        EXPECT_FLOAT_EQ(first->GetRotationAngle(), static_cast<float>(rotation));
        EXPECT_FLOAT_EQ(first->GetScaleY(), static_cast<float>(scaleY) / 100.0f);
        EXPECT_FLOAT_EQ(first->GetScaleX(), static_cast<float>(scaleX) / 100.0f);
        float angular = 0.0f;
        first->GetAngularVelocity(angular);
        EXPECT_NEAR(angular, static_cast<float>(spin), 1e-2f);
    }
}

TEST_F(RockWaterTest, AMissingTemplateSpawnsNothing) {
    // Templates are looked up by name, so renaming this one hides it while the sprite stays in the
    // world.
    Kelvane::FindObject<Kelvane::Sprite>("debris")->SetName("elsewhere");
    EXPECT_EQ(DebrisBurst::Spawn(DebrisBurst::Kind::Rock, Math::Point2D(0.0f, 0.0f)), 0);
    EXPECT_TRUE(Numbered("d").empty());
}

TEST_F(RockWaterTest, RecordsAndCopiesKeepTheClass) {
    // The casts give both objects one pointer type, which the braced list needs.
    for (Kelvane::Sprite* object : {static_cast<Kelvane::Sprite*>(rock), static_cast<Kelvane::Sprite*>(water)}) {
        const Core::SmartPointer<Core::Object> back = ReadBack(Record(*object));
        ASSERT_TRUE(back);
        EXPECT_STREQ(back->GetClassName(), object->GetClassName());
        const Core::SmartPointer<Core::Object> copy(object->Clone());
        EXPECT_STREQ(copy->GetClassName(), object->GetClassName());
    }
}

} // namespace Rock_S1TestFile
