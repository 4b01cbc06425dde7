// The monkey's projectile: the harmful kind kills on contact and bursts into 16 pieces
// where it lands; the fruit is harmless, lies still where it lands and is eaten for 10;
// the spear or the trunk knocks either down under one gravity, which a pause gives back.
#include "tests/game/FirstVersionRecord.h"
#include "tests/game/StageWorldTestSupport.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/StateFields.h"
#include "game/world/MonkeyProjectile.h"
#include "game/world/WorldObject.h"

#include <cmath>
#include <limits>

namespace MonkeyProjectileTestFile {

using namespace StageWorldTest;

namespace {

// Throws copies of a template into a staged world and follows each one until it touches the
// character, is knocked down, lands, is eaten or is paused. SetUp decides which collision Z values
// meet and adds the template before any throw, because Throw copies it by name. Throw gives the
// copy its kind, place and speed, and keeps a reference in `held`, so a test can still read a
// projectile whose destruction was requested. The closing tests carry the fall, the spin and the
// pause through records, copies and an earlier record layout.
class ProjectileTest : public StageWorld {
protected:
    void SetUp() override {
        StageWorld::SetUp();
        MakeStageCharacter(-2500.0f, 0.0f);
        MakeStageSpear(2500.0f, 2500.0f);
        // The stage character meets what flies at collision Z 1.
        stageCharacter->GetCollisionObject()->SetZCollision(1);
        stageCharacter->GetCollisionObject()->SetCanCollid(1, true);
        // The spear flies at collision Z 2 and meets what flies at Z 1.
        stageSpear->GetCollisionObject()->SetZCollision(2);
        stageSpear->GetCollisionObject()->SetCanCollid(1, true);
        Shape piece;
        piece.animations = 1;
        piece.frames = 3;
        Add<Kelvane::Sprite>("debris", 2800.0f, -2800.0f, piece);
        Add<MonkeyProjectile>("rfruit", -2800.0f, 2800.0f);
        Step();
    }
    // A copy of the template of that kind at (x, y), flying with that velocity.
    MonkeyProjectile& Throw(std::int32_t kind, float x, float y, const Math::Vector2D& velocity) {
        // Each copy gets the same name, so tests work through the returned reference, and those
        // that throw repeatedly rename or destroy the previous copy first.
        Kelvane::GameObject* copy = WorldObject::CloneTemplate("rfruit", "rfruitCopy0", [&](Kelvane::GameObject& c) {
            static_cast<Kelvane::Sprite&>(c).SetCurrentAnimationIndex(kind, false);
            c.SetPositionXY(x, y);
            // Without this the copy could keep the template's far corner as its previous place.
            c.SetOldPositionXY(x, y);
            c.SetVelocity(velocity);
            c.SetAngularVelocity(90.0f);
        });
        EXPECT_NE(copy, nullptr);
        // Held, so that a destroyed copy can still be looked at.
        held.emplace_back(copy);
        return static_cast<MonkeyProjectile&>(*copy);
    }
    std::vector<Core::SmartPointer<Kelvane::GameObject>> held;
};

} // namespace

TEST_F(ProjectileTest, OnlyTheHarmfulKindKillsTheCharacterItTouches) {
    for (std::int32_t kind : {MonkeyProjectile::kFruit, MonkeyProjectile::kHarmful}) {
        SCOPED_TRACE(kind);
        // The character's death outlives a turn, so it is cleared before each kind is tried.
        stageCharacter->dead = false;
        PlaceCharacter(0.0f, 0.0f, false);
        // Starts 40 to the left of the character and flies at it, so the contact comes from the
        // flight and not from the placing.
        MonkeyProjectile& projectile = Throw(kind, -40.0f, 0.0f, Math::Vector2D(10.0f, 0.0f));
        Step(20);
        EXPECT_EQ(stageCharacter->dead, kind == MonkeyProjectile::kHarmful);
        EXPECT_EQ(projectile.IsDestroyRequested(), kind == MonkeyProjectile::kHarmful);
        // The fruit survives its turn and would otherwise still hold the name that the next copy
        // takes.
        projectile.SetName("gone");
        PlaceCharacter(-2500.0f, 0.0f, false);
        Step();
    }
}

TEST_F(ProjectileTest, AFruitBelowMinus50LiesOutOfTheWayTheHarmfulKindNever) {
    struct Case {
        std::int32_t kind;
        float y;
        std::uint8_t z;
    };
    // -49 and -51 lie on either side of the limit of -50. The third row repeats the lower height
    // with the harmful kind, to show that height alone does not move a projectile to Z 3.
    const Case cases[] = {{MonkeyProjectile::kFruit, -49.0f, 1},
                          {MonkeyProjectile::kFruit, -51.0f, 3},
                          {MonkeyProjectile::kHarmful, -51.0f, 1}};
    for (const Case& c : cases) {
        // With no velocity and no gravity the projectile stays at its height while the steps run.
        MonkeyProjectile& projectile = Throw(c.kind, 1000.0f, c.y, Math::Vector2D(0.0f, 0.0f));
        Step(2);
        const Collision2D::DynamicObject& collision = *projectile.GetCollisionObject();
        // SetUp lets the character and the spear meet Z 1, so a fruit moved to Z 3 is no longer
        // among what that setting covers.
        EXPECT_EQ(collision.GetZCollision(), c.z) << c.kind << " at " << c.y;
        EXPECT_FALSE(collision.GetCanCollid(1));
        EXPECT_TRUE(collision.GetCanCollid(2));
        EXPECT_FALSE(collision.GetCanCollid(3));
        projectile.Destroy();
    }
}

TEST_F(ProjectileTest, KnockedDownItFallsUnderOneGravityAndAPauseGivesItBack) {
    MonkeyProjectile& thrown = Throw(MonkeyProjectile::kFruit, 500.0f, 200.0f, Math::Vector2D(0.0f, 0.0f));
    Step(3);
    EXPECT_TRUE(CritterTest::ForceKinds(thrown).empty()) << "a thrown one flies without gravity";
    // A line of user id 4 counts as the trunk; laid through the projectile's own place, it touches
    // it at once.
    AddLine(450.0f, 200.0f, 550.0f, 200.0f, 4);
    Step(3);
    EXPECT_TRUE(thrown.falling);
    EXPECT_EQ(CritterTest::ForceKinds(thrown).size(), 1u);
    // Into free air, away from the trunk's contact.
    thrown.SetPositionXY(500.0f, 1500.0f);
    thrown.SetOldPositionXY(500.0f, 1500.0f);
    Step(2);
    float spinBefore = 0.0f;
    thrown.GetAngularVelocity(spinBefore);
    // The spin must not be zero already, or the zero found during the pause would prove nothing.
    ASSERT_NE(spinBefore, 0.0f);
    Game().pause = true;
    Step(3);
    EXPECT_TRUE(CritterTest::ForceKinds(thrown).empty());
    // Starts at 1, so the zero below has to be written by the getter.
    float spin = 1.0f;
    thrown.GetAngularVelocity(spin);
    EXPECT_FLOAT_EQ(spin, 0.0f);
    Game().pause = false;
    Step();
    // The pause took the pull away, and the end of it gives back exactly one, not a second on top.
    EXPECT_EQ(CritterTest::ForceKinds(thrown).size(), 1u);
    thrown.GetAngularVelocity(spin);
    EXPECT_NEAR(spin, spinBefore, 0.01f) << "the spin it had";

    // The harmful kind is used for the spear and the fruit for the trunk, so both kinds and both
    // ways of being knocked down are covered.
    MonkeyProjectile& speared = Throw(MonkeyProjectile::kHarmful, -500.0f, 300.0f, Math::Vector2D(0.0f, 0.0f));
    Step();
    ThrowSpearAt(-500.0f, 300.0f);
    Step(3);
    EXPECT_TRUE(speared.falling);
}

TEST_F(ProjectileTest, LandingTheFruitLiesStillAndTheHarmfulKindBurstsIntoSixteen) {
    AddLine(-2000.0f, -100.0f, 2000.0f, -100.0f, 0);
    // The fruit starts above -50 and comes down on the ground at -100, so it passes the height
    // where its collision Z changes and must still land.
    MonkeyProjectile& fruit = Throw(MonkeyProjectile::kFruit, 0.0f, 150.0f, Math::Vector2D(0.0f, -20.0f));
    ASSERT_GT(StepUntil([&] { return fruit.GetCollisionData().IsCollidedWithLineSegment(0); }, 600), 0);
    Step(3);
    Math::Vector2D velocity;
    fruit.GetVelocity(velocity);
    // Starts at 1, so that a spin of 0 has to come from the projectile.
    float spin = 1.0f;
    fruit.GetAngularVelocity(spin);
    EXPECT_FLOAT_EQ(velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(spin, 0.0f);
    EXPECT_FALSE(fruit.IsDestroyRequested());

    // Starts 40 above the ground and flies straight down, so the landing is what makes it burst.
    MonkeyProjectile& harmful = Throw(MonkeyProjectile::kHarmful, 500.0f, -60.0f, Math::Vector2D(0.0f, -20.0f));
    ASSERT_GT(StepUntil([&] { return harmful.IsDestroyRequested(); }, 600), 0);
    const auto pieces = Numbered("d");
    // Sixteen pieces numbered from 0 end at d15.
    ASSERT_EQ(pieces.size(), 16u);
    EXPECT_EQ(pieces.front()->GetName(), Core::String("d0"));
    EXPECT_EQ(pieces.back()->GetName(), Core::String("d15"));
}

TEST_F(ProjectileTest, AFruitIsEatenForTenAndTheSpearPowerStays) {
    MonkeyProjectile& fruit = Throw(MonkeyProjectile::kFruit, 0.0f, 0.0f, Math::Vector2D(0.0f, 0.0f));
    // 1 is neither 0 nor the 3 that eating the monkey gives, so a change in either direction would
    // show.
    stageCharacter->powerLevel = 1;
    const float before = Game().food;
    PlaceCharacter(0.0f, 0.0f, false);
    // The character stands on the fruit for two frames without squatting; only the squat that
    // follows turns the contact into a meal.
    Step(2);
    EXPECT_FALSE(fruit.IsDestroyRequested()) << "touching is not eating";
    SquatStage(true);
    Step();
    EXPECT_TRUE(fruit.IsDestroyRequested());
    EXPECT_FLOAT_EQ(Game().food - before, 10.0f);
    EXPECT_TRUE(stageCharacter->ate);
    EXPECT_EQ(stageCharacter->powerLevel, 1);
    EXPECT_FALSE(stageCharacter->dead);
}

TEST_F(ProjectileTest, ItCarriesTheMonkeysMachineThroughRecordsAndCopies) {
    MonkeyProjectile& fruit = Throw(MonkeyProjectile::kFruit, 0.0f, 500.0f, Math::Vector2D(0.0f, 0.0f));
    Step(3);
    // A machine still waiting to enter its first state after three steps shows that the
    // projectile's update leaves it alone.
    EXPECT_TRUE(fruit.atkSM->IsEntering()) << "never run";
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(fruit));
    auto* loaded = dynamic_cast<MonkeyProjectile*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->atkSM->GetCurrentIndex(), MonkeyClass::kIdle);
    const Core::SmartPointer<Core::Object> copy(fruit.Clone());
    auto* clone = dynamic_cast<MonkeyProjectile*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    // The copy's machine has to name the copy as its owner, not the fruit it was cloned from.
    EXPECT_EQ(clone->atkSM->GetOwner(), clone);
}

TEST_F(ProjectileTest, ARecordOfAKnockedDownProjectileKeepsItsFallItsSpinAndItsPause) {
    MonkeyProjectile& thrown = Throw(MonkeyProjectile::kFruit, 500.0f, 200.0f, Math::Vector2D(0.0f, 0.0f));
    Step(3);
    AddLine(450.0f, 200.0f, 550.0f, 200.0f, 4);
    Step(3);
    ASSERT_TRUE(thrown.falling);
    // Paused in mid-fall, so the velocity and the spin move into the saved fields, and the record
    // has to carry them there.
    Game().pause = true;
    Step(2);
    ASSERT_TRUE(thrown.paused);
    thrown.savedAngularVelocity = 33.0f;  // not a start value: the record must carry it
    const Core::SmartPointer<Core::Object> back = ReadBack(Record(thrown));
    auto* loaded = dynamic_cast<MonkeyProjectile*>(back.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->falling);
    EXPECT_TRUE(loaded->paused);
    // Compared with the live projectile, which is not stepped after the record was taken.
    EXPECT_EQ(loaded->wasPlaying, thrown.wasPlaying);
    EXPECT_FLOAT_EQ(loaded->savedAngularVelocity, 33.0f);
    EXPECT_FLOAT_EQ(loaded->savedVelocity.x, thrown.savedVelocity.x);
    EXPECT_FLOAT_EQ(loaded->savedVelocity.y, thrown.savedVelocity.y);
    EXPECT_LT(loaded->savedVelocity.y, 0.0f) << "it was falling when the pause took it";
}

TEST_F(ProjectileTest, ARecordOfAnEarlierBuildReadsAndOneWithASpinThatIsNoNumberIsRefused) {
    // A projectile in no layer, so that its record holds no other object.
    Core::SmartPointer<MonkeyProjectile> lone(new MonkeyProjectile());
    // Both flags differ from the constructor's values, so finding them false after the earlier
    // layout is read shows that they were not taken from this projectile.
    lone->falling = true;
    lone->paused = true;
    // Taken before the spin is spoiled further down, so the same projectile supplies both the
    // readable record and the refused one.
    const std::vector<std::uint8_t> record = Record(*lone);
    // An earlier build wrote the monkey's sprite and machine only.
    Core::MemoryFile fields;
    Kelvane::SaveFields(fields, static_cast<MonkeyFields&>(*lone));
    Kelvane::SaveFields(fields, static_cast<MonkeyProjectileFields&>(*lone));
    bool wholeRecord = false;
    Core::SmartPointer<Core::Object> earlier = FirstVersion::Read(Record(*lone, 1), fields.GetSize(), &wholeRecord);
    EXPECT_TRUE(wholeRecord);
    auto* read = dynamic_cast<MonkeyProjectile*>(earlier.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->falling);
    EXPECT_FALSE(read->paused);

    EXPECT_TRUE(ReadBack(record));
    // Only the spin changes between the two reads, so the refusal can be put down to it alone.
    lone->savedAngularVelocity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ReadBack(Record(*lone)));
}

} // namespace MonkeyProjectileTestFile
