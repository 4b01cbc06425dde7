// The spear on a small bull stage: picked up, aimed with the mouse, thrown, flying under
// gravity and drag, landing with its burst and sound, pushed back by walls, respawning,
// its hints, its collision layer by the bull's flags, the pause, records and clones.
#include "SpearRecordSupport.h"
#include "SpearTestSupport.h"

#include "bindings/LuaBinding.h"
#include "collision/CollisionResults.h"
#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/Layer.h"
#include "framework/SavedGame.h"
#include "framework/StateHash.h"
#include "physics/Forces.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidBody.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace SpearClassTestFile {

using namespace SpearTest;

namespace {

// Handed to the calls made without the game loop, such as SpearReachable, ThrowingUpdate and the
// machine's own updates, so that they see a frame of 1/60 s.
constexpr float kDt = 1.0f / 60.0f;

// The helpers are public because the case tables hold functions that take a SpearTest&. A test
// body belongs to a class derived from this one, and C++ would not let it reach a protected
// TouchSegment through a reference to the base.
class SpearTest : public SpearStage {
public:
    // Looks the burst up afresh at each call and gives null when there is none. The tests use that
    // null as their sign that no burst was made or that it has ended.
    Kelvane::ParticleSystem* Burst() const {
        return Kelvane::FindObject<Kelvane::ParticleSystem>(Core::String("spearTouchCopy"));
    }
    // The lying spear's arrow stands 40 above it, at its first frame.
    void ExpectArrowAboveSpear() {
        Kelvane::Sprite* arrow = Sprite("spearArrow");
        // A failed ASSERT leaves only this helper, before the null arrow is used. The test that
        // called it goes on with its next line.
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->GetVisible());
        EXPECT_FLOAT_EQ(arrow->GetPositionX(), Spear()->GetPositionX());
        // For a spear put back at (1325, -128) the arrow has to stand at (1325, -88).
        EXPECT_FLOAT_EQ(arrow->GetPositionY(), Spear()->GetPositionY() + 40.0f);
        EXPECT_EQ(arrow->GetCurrentFrameIndex(), 0);
    }
    // Mid-flight, the spear is put just above the ground at x, falling: it lands there.
    void LandAt(float x) {
        // Starts 10 above the ground and moves down at 20, so the landing comes within a few
        // frames. The sideways speed of 1 carries it slightly off x, which is why callers compare
        // x with a tolerance.
        Spear()->SetOldPosition(Math::Point2D(x, kGroundY + 10.0f));
        Spear()->SetVelocity(Math::Vector2D(1.0f, -20.0f));
        // StepUntil's -1 is taken as the state not being reached within the 30 frames.
        ASSERT_NE(StepUntil([&] { return SpearState() == SpearClass::kParticleEffect; }, 30), -1);
    }
    // Gives the forces now on the spear's body, in slot order. The smart pointers keep them alive
    // while a test looks at them, even if the body drops them meanwhile.
    std::vector<Core::SmartPointer<Physics2D::Force>> Forces() {
        std::vector<Core::SmartPointer<Physics2D::Force>> forces;
        auto body = Game().GetPhysicsEngine()->GetRigidBody(Spear()->GetPhysicsId());
        // Slots may be empty. Skipping those makes the size of the result the number of forces
        // really present, which the tests compare with 2 or 3.
        for (const auto& force : body->GetForces().GetSlots())
            if (force) forces.push_back(force);
        return forces;
    }
    // This frame's collision results of the spear say it touches a static segment of `userId`.
    void TouchSegment(std::uint32_t userId) {
        // Written straight into the spear's results, with no segment on the stage. Callers run
        // ThrowingUpdate directly afterwards, so that no frame of the game comes between the
        // made-up touch and the code that reads it.
        Collision2D::CollisionResults& results = Spear()->GetCollisionObject()->GetResults();
        // Whatever the last frame left is removed first, so that the reaction can only come from
        // the segment added here.
        results.Clear();
        // The slot is filled in before AddLineSegmentResult adds it. The tests use id 2 for a
        // wall, which pushes back, and id 3 for an out-of-play segment, which respawns the spear.
        results.NextLineSegmentResult().userId = userId;
        results.AddLineSegmentResult();
    }
};

TEST_F(SpearTest, ALyingSpearIsMarkedAndPickedUpIntoTheHand) {
    Start();
    EXPECT_EQ(SpearState(), SpearClass::kNotHolding);
    EXPECT_FALSE(Spear()->owned);
    EXPECT_FALSE(Spear()->inHand);
    EXPECT_EQ(Spear()->pickUpReach, 48);
    ExpectArrowAboveSpear();
    // Frame 4 is the cursor without an aim. The tests below expect it again while a throw is under
    // way and while the dialog is in.
    EXPECT_EQ(Sprite("cursor")->GetCurrentFrameIndex(), 4);

    // Another animation of the character does not pick it up.
    Show(4);
    // Three frames leave a pick-up time to happen, so the unchanged state is a refusal and not a
    // delay.
    Step(3);
    EXPECT_EQ(SpearState(), SpearClass::kNotHolding);

    PickUp();
    EXPECT_TRUE(Spear()->inHand);
    EXPECT_TRUE(Spear()->owned);
    EXPECT_FALSE(Spear()->flying);
    EXPECT_FALSE(Spear()->GetVisible());
    // 270 is the base of the spear's rotation. The flight angle and the facing offset are added to
    // it, and here both count for nothing.
    EXPECT_FLOAT_EQ(Spear()->GetRotationAngle(), 270.0f);
    EXPECT_FALSE(Sprite("spearArrow")->GetVisible());
}

// The character's pick-up condition reads the spear's reach: a box 48 to either side and
// 58 above and below a free, lying spear.
TEST_F(SpearTest, ThePickUpBoxIsTheSpearsReachWideAndTenHigher) {
    struct Case {
        float dx, dy;  // the character relative to the spear
        std::int32_t reach;
        bool reachable;
    };
    // The edges belong to the box: 48 to the side is reachable and 48.5 is not. The height follows
    // the reach too, so with a reach of 20 a distance of 30 above passes (20 + 10) and 31 fails.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, 48, true},     {48.0f, 0.0f, 48, true},    {-48.0f, 0.0f, 48, true},
        {48.5f, 0.0f, 48, false},   {-49.0f, 0.0f, 48, false},  {0.0f, 58.0f, 48, true},
        {0.0f, -58.0f, 48, true},   {0.0f, 58.5f, 48, false},   {48.0f, -58.0f, 48, true},
        {30.0f, 0.0f, 20, false},   {20.0f, 30.0f, 20, true},   {0.0f, 31.0f, 20, false},
    };
    Start();
    // The spear's place is read once and stays the centre. Only the character is moved around it.
    const float x = Spear()->GetPositionX();
    const float y = Spear()->GetPositionY();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy << " reach " << c.reach);
        Spear()->pickUpReach = c.reach;
        Character()->SetPositionXY(x + c.dx, y + c.dy);
        // The condition is asked directly, without a step, so that gravity or the character's
        // logic cannot shift the exact distances first.
        EXPECT_EQ(Character()->SpearReachable(kDt), c.reachable);
    }
    // Held, owned or flying, it is not there to be picked up.
    Character()->SetPositionXY(x, y);
    Spear()->pickUpReach = 48;
    // Shows that the place and reach are good before a flag is set, so that each refusal below can
    // only come from its flag.
    ASSERT_TRUE(Character()->SpearReachable(kDt));
    Spear()->owned = true;
    EXPECT_FALSE(Character()->SpearReachable(kDt));
    // Cleared again before flying is set. Otherwise the last check would pass on ownership alone.
    Spear()->owned = false;
    Spear()->flying = true;
    EXPECT_FALSE(Character()->SpearReachable(kDt));
}

// Each case changes one thing from a standing, awake character aiming ahead of itself.
TEST_F(SpearTest, AClickStartsAThrowOnlyWhenTheCharacterCanThrowAhead) {
    struct Case {
        const char* name;
        std::function<void(SpearTest&)> setUp;
        float aimX;  // relative to the character
        bool throws;
        int cursorFrame;  // -1: not checked
        bool cursorPlaying;
    };
    // The pairs mark the limits: an aim 1 ahead throws and 0 does not, a dialog at 401 lets the
    // throw through and one at 400 stops it. A character unable to throw that way gets the still
    // frame 0, while the dialog gives frame 4. "Ahead" follows the facing, so -300 is good for a
    // character flipped to the left.
    const std::vector<Case> cases = {
        {"ahead", [](SpearTest&) {}, 300.0f, true, -1, false},
        {"one pixel ahead", [](SpearTest&) {}, 1.0f, true, -1, false},
        {"dialog at 401", [](SpearTest& t) { t.Sprite("yesno")->SetPositionY(401.0f); }, 300.0f, true, -1, false},
        {"dialog at 400", [](SpearTest& t) { t.Sprite("yesno")->SetPositionY(400.0f); }, 300.0f, false, 4, false},
        {"straight above", [](SpearTest&) {}, 0.0f, false, 0, false},
        {"behind", [](SpearTest&) {}, -300.0f, false, 0, false},
        {"facing left, aimed left", [](SpearTest& t) { t.Character()->SetFlipHorizontal(true); }, -300.0f, true, -1,
         false},
        {"facing left, aimed right", [](SpearTest& t) { t.Character()->SetFlipHorizontal(true); }, 300.0f, false, 0,
         false},
        {"asleep", [](SpearTest& t) { t.Character()->asleep = true; }, 300.0f, false, 0, false},
        {"squatting", [](SpearTest& t) { t.Character()->squatRequested = true; }, 300.0f, false, 0, false},
        {"dead", [](SpearTest& t) { t.Character()->dead = true; }, 300.0f, false, 0, false},
        {"no controls", [](SpearTest& t) { t.Character()->controlsEnabled = false; }, 300.0f, false, 0, false},
        {"in the air", [](SpearTest& t) { t.Character()->inAir = true; }, 300.0f, false, 0, false},
        {"walking", [](SpearTest& t) { t.Character()->moving = true; }, 300.0f, false, 0, false},
        // Aiming works, but only a standing character throws.
        {"eating", [](SpearTest& t) { t.Show(4); }, 300.0f, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        PickUp();
        // Applied after the pick-up, so that the changed condition can only stop the throw and not
        // the taking of the spear.
        c.setUp(*this);
        AimAt(Character()->GetPositionX() + c.aimX, 100.0f);
        // The cursor's new place gets a frame of its own before the button is struck, so the click
        // meets an aim already seen by the spear.
        Step();
        Click();
        Kelvane::Sprite* cursor = Sprite("cursor");
        if (c.throws) {
            EXPECT_EQ(SpearState(), SpearClass::kThrowing);
            EXPECT_TRUE(Character()->throwRequested);
            EXPECT_EQ(cursor->GetCurrentFrameIndex(), 4) << "a throw under way shows no aim";
            EXPECT_FALSE(cursor->IsPlaying());
        } else {
            // A refused click must leave no trace: the spear is still held, and the character has
            // not been asked to attack either.
            EXPECT_EQ(SpearState(), SpearClass::kHolding);
            EXPECT_FALSE(Character()->throwRequested);
            if (c.cursorFrame >= 0) {
                EXPECT_EQ(cursor->GetCurrentFrameIndex(), c.cursorFrame);
            }
            EXPECT_EQ(cursor->IsPlaying(), c.cursorPlaying);
        }
        // Start is called again for the next case, so the stage is taken down by hand. GoogleTest
        // calls TearDown once more after the test, so it has to bear a second call in a row. A
        // failed ASSERT inside a loop like this leaves the rest to that last call.
        TearDown();
    }
}

// A click is struck in one frame only, and the aim must hold 0.01 s: a shorter frame
// starts no throw.
TEST_F(SpearTest, AClickInAFrameShorterThanTheAimsHoldStartsNoThrow) {
    // 0.005 s is below the hold of 0.01 s and 0.01 s just reaches it, so the limit itself is
    // enough for a throw.
    for (const auto& c : {std::make_pair(0.005f, false), std::make_pair(0.01f, true)}) {
        SCOPED_TRACE(c.first);
        Start();
        PickUp();
        AimAt(300.0f, 100.0f);
        Step();
        // The button is driven by hand, and not with Click, because the one frame that sees it
        // struck must have the length of the case.
        m_Harness->SetMouseButton(0, true);
        Game().FrameStep(c.first);
        m_Harness->SetMouseButton(0, false);
        // Two ordinary frames follow with the button up. They give the state time to change, and
        // they show that a click missed in the short frame is not made up for later.
        Step(2);
        EXPECT_EQ(SpearState() == SpearClass::kThrowing, c.second);
        TearDown();
    }
}

// The aim is shown by the cursor itself: ahead of the character it plays from frame 1, and behind
// it stands still at frame 0. Moving the mouse across is enough to switch, without a click.
TEST_F(SpearTest, AimingAheadPlaysTheCursorFromItsFirstAimFrame) {
    Start();
    PickUp();
    Kelvane::Sprite* cursor = Sprite("cursor");
    AimAt(300.0f, 0.0f);
    Step();
    EXPECT_TRUE(cursor->IsPlaying());
    EXPECT_EQ(cursor->GetCurrentFrameIndex(), 1);
    AimAt(-300.0f, 0.0f);
    Step();
    EXPECT_FALSE(cursor->IsPlaying());
    EXPECT_EQ(cursor->GetCurrentFrameIndex(), 0);
}

TEST_F(SpearTest, TheSpearLeavesTheHandAtTheAttacksThirdFrameTowardsTheCursor) {
    struct Case {
        const char* name;
        bool facingLeft;
        float targetX, targetY;
        float angleOffset;
    };
    // A throw to the left carries an offset of -180. The flight angle comes from atan, which gives
    // the same value for opposite directions, so the offset has to tell them apart.
    const std::vector<Case> cases = {
        {"right, upwards", false, 300.0f, 40.0f, 0.0f},
        {"right, downwards", false, 250.0f, -180.0f, 0.0f},
        {"left, upwards", true, -300.0f, 90.0f, -180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        PickUp();
        Character()->SetFlipHorizontal(c.facingLeft);
        AimAt(c.targetX, c.targetY);
        Step();
        Click();
        ASSERT_EQ(SpearState(), SpearClass::kThrowing);
        // Placed in the hand, 20 above the character, turned by the facing.
        EXPECT_FLOAT_EQ(Spear()->GetPositionX(), Character()->GetPositionX());
        EXPECT_FLOAT_EQ(Spear()->GetPositionY(), Character()->GetPositionY() + 20.0f);
        EXPECT_FLOAT_EQ(Spear()->angleOffset, c.angleOffset);
        // No direction has been taken yet, so the flight angle adds nothing: 270 facing right and
        // 270 - 180 = 90 facing left.
        EXPECT_FLOAT_EQ(Spear()->GetRotationAngle(), c.angleOffset + 270.0f);

        // Not before the release frame.
        Show(5, 2);
        // The attack is held at frame 2 for three frames. Only the frame number lets the spear go,
        // not the time spent attacking.
        Step(3);
        EXPECT_FALSE(Spear()->GetVisible());
        EXPECT_TRUE(Spear()->inHand);
        EXPECT_FALSE(Spear()->flying);

        // Read before the release step, because the direction runs from this place in the hand to
        // the cursor. After the step the spear has already moved.
        const float fromX = Spear()->GetPositionX();
        const float fromY = Spear()->GetPositionY();
        Show(5, 3);
        Step();
        Show(0);
        EXPECT_TRUE(Spear()->GetVisible());
        EXPECT_FALSE(Spear()->inHand);
        EXPECT_TRUE(Spear()->flying);
        // The distances are cut to whole numbers before the angle is taken, so 100.7 counts as 100
        // and -100.7 as -100. Leaving this out would miss the tolerance of 0.001 degrees.
        const float dx = std::trunc(c.targetX - fromX);
        const float dy = std::trunc(c.targetY - fromY);
        // 57.29578 turns radians into degrees. With dx = -300 and dy = 90 the result is
        // atan(-0.3), about -16.7, and the rotation for a left throw is -16.7 - 180 + 270 = 73.3.
        const float angle = std::atan(dy / dx) * 57.29578f;
        EXPECT_NEAR(Spear()->flightAngle, angle, 1e-3f);
        EXPECT_NEAR(Spear()->GetRotationAngle(), angle + c.angleOffset + 270.0f, 1e-3f);
        // One physics step of gravity and drag after the throw speed was given.
        const Math::Vector2D velocity = Velocity();
        // The throw speed is 48. The tolerance of 2 covers what gravity and drag have changed in
        // the step that released the spear.
        EXPECT_NEAR(velocity.GetLength(), 48.0f, 2.0f);
        // atan2 is used here instead of atan because it keeps the quadrant, so a left throw that
        // flew to the right would be noticed.
        EXPECT_NEAR(std::atan2(velocity.y, velocity.x), std::atan2(dy, dx), 0.05f);

        // The direction was taken once: the mouse no longer steers.
        AimAt(fromX - c.targetX, fromY - c.targetY);
        Step(2);
        // The mouse now points to the other side of the release point. Only the sign is compared,
        // since gravity and drag go on changing the values.
        EXPECT_EQ(Velocity().x > 0.0f, dx > 0.0f);
        TearDown();
    }
}

TEST_F(SpearTest, InFlightGravityAndDragActAndTheSpearTurnsWithItsDirection) {
    Start();
    PickUp();
    Throw(300.0f, 100.0f);
    const auto forces = Forces();
    // The two are told apart by slot order below, gravity first and drag second, so the size is
    // asserted before either index is used.
    ASSERT_EQ(forces.size(), 2u) << "gravity and drag, nothing else";
    auto* gravity = dynamic_cast<Physics2D::GravityForce*>(forces[0].Get());
    ASSERT_NE(gravity, nullptr);
    EXPECT_FLOAT_EQ(gravity->GetAcceleration(), 32.0f);
    EXPECT_FLOAT_EQ(gravity->GetDirection().y, -1.0f);
    EXPECT_NE(dynamic_cast<Physics2D::DragForce*>(forces[1].Get()), nullptr);

    // Rising, then falling: the nose follows the velocity.
    float highest = Spear()->GetPositionY();
    bool fell = false;
    for (int frame = 0; frame < 200 && SpearState() == SpearClass::kThrowing; ++frame) {
        // Taken before the step because the angle shown after a frame comes from the velocity the
        // frame began with. The 1.5 degrees allow for small differences between the two.
        const Math::Vector2D before = Velocity();
        Step();
        // The frame that lands is left out: a landing sets the velocity to zero, and there is no
        // flight direction left to compare.
        if (SpearState() != SpearClass::kThrowing) break;
        EXPECT_NEAR(Spear()->flightAngle, std::atan(before.y / before.x) * 57.29578f, 1.5f) << frame;
        highest = std::max(highest, Spear()->GetPositionY());
        if (Velocity().y < 0.0f) fell = true;
    }
    EXPECT_TRUE(fell);
    // The release was 20 above the character, so a higher top proves that the spear really rose
    // before it fell.
    EXPECT_GT(highest, Character()->GetPositionY() + 20.0f);
    EXPECT_EQ(SpearState(), SpearClass::kParticleEffect) << "it lands on the ground";
}

// atan(0 / 0) has no value: a flying spear brought to rest keeps the angle it had.
TEST_F(SpearTest, AFlyingSpearAtRestKeepsItsAngle) {
    Start();
    PickUp();
    Throw(300.0f, 100.0f);
    const float angle = Spear()->flightAngle;
    Spear()->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    // The update is called directly, without a physics step. A full step would let gravity give
    // the resting spear a new velocity before its angle is computed.
    Spear()->ThrowingUpdate(kDt);
    EXPECT_FLOAT_EQ(Spear()->flightAngle, angle);
    EXPECT_FLOAT_EQ(Spear()->GetRotationAngle(), angle + 270.0f);
    // Straight down is a direction: -90 degrees.
    Spear()->SetVelocity(Math::Vector2D(0.0f, -5.0f));
    Spear()->ThrowingUpdate(kDt);
    // -5 / 0 is minus infinity in floating point, and its atan is -90 degrees. Only 0 / 0 needs
    // the old angle kept.
    EXPECT_FLOAT_EQ(Spear()->flightAngle, -90.0f);
}

TEST_F(SpearTest, ALandingStopsTheSpearWithABurstAndItsSoundThenItLiesFree) {
    StageOptions options;
    options.bull = true;
    options.sounds = true;
    Start(options);
    PickUp();
    auto* landing = Kelvane::FindObject<Kelvane::Sound>(Core::String("spearLanding"));
    ASSERT_NE(landing, nullptr);
    Throw(300.0f, 100.0f);
    EXPECT_FALSE(landing->IsPlaying());
    EXPECT_EQ(Burst(), nullptr);
    // The sound and the burst were absent just before, so whatever is found after this wait was
    // started by the landing.
    ASSERT_NE(StepUntil([&] { return SpearState() == SpearClass::kParticleEffect; }, 300), -1);

    EXPECT_NEAR(Spear()->GetPositionY(), kGroundY, 6.0f);
    EXPECT_FALSE(Spear()->flying);
    EXPECT_FALSE(Spear()->inHand);
    // Ownership is given up at the landing already, before the lying state is reached.
    EXPECT_FALSE(Spear()->owned);
    EXPECT_FALSE(Spear()->badLanding);
    EXPECT_EQ(Velocity().x, 0.0f);
    EXPECT_EQ(Velocity().y, 0.0f);
    EXPECT_TRUE(landing->IsPlaying());

    Kelvane::ParticleSystem* burst = Burst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->GetLayer(), Layer(1)) << "bursts go to the second layer";
    EXPECT_TRUE(burst->GetVisible());
    EXPECT_FLOAT_EQ(burst->GetLifeTime(), 0.4f);
    // The burst is an object of its own beside the one named spearTouch. The two are found under
    // different names and must stand at the same point.
    Kelvane::GameObject* touch = Kelvane::FindObject<Kelvane::ParticleSystem>(Core::String("spearTouch"));
    EXPECT_FLOAT_EQ(burst->GetPositionX(), touch->GetPositionX());
    EXPECT_FLOAT_EQ(burst->GetPositionY(), touch->GetPositionY());
    // The particles' own life time is read through the script getter, which pushes two values and
    // returns their count. Both must be 0.4, so the particles live as long as the burst.
    lua_State* L = ScriptEngine::GetState();
    const int top = lua_gettop(L);
    ASSERT_EQ(burst->ScriptGetParticleLifeTime(L), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -2)), 0.4f);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -1)), 0.4f);
    // Drops the two pushed values, since the Lua state is shared with the running game and its
    // stack must be left as it was found.
    lua_settop(L, top);

    // PARTICLE_EFFECT lasts 0.39 s, then the spear lies free, marked.
    const int frames = StepUntil([&] { return SpearState() == SpearClass::kNotHolding; }, 60);
    // 0.39 s at 60 frames a second is 23.4 frames. The range of 23 to 25 leaves room for the
    // frames in which the state is entered and left.
    EXPECT_GE(frames, 23);
    EXPECT_LE(frames, 25);
    ExpectArrowAboveSpear();
    EXPECT_FALSE(touch->GetVisible());
    // The burst is gone once its 0.4 s have passed.
    Step(5);
    EXPECT_EQ(Burst(), nullptr);
    // It does not move while it lies.
    const float x = Spear()->GetPositionX();
    Step(10);
    EXPECT_FLOAT_EQ(Spear()->GetPositionX(), x);
}

TEST_F(SpearTest, MeetingGroundTailFirstEndsTheFlightWithoutBurstOrSound) {
    StageOptions options;
    options.bull = true;
    options.sounds = true;
    options.ceiling = true;
    Start(options);
    PickUp();
    // Aimed steeply upwards, so that the spear reaches the overhang while it still rises.
    Throw(200.0f, 200.0f);
    ASSERT_NE(StepUntil([&] { return SpearState() == SpearClass::kParticleEffect; }, 100), -1);
    EXPECT_LT(Spear()->GetPositionY(), kCeilingY) << "it met the overhang rising";
    // The flag is already cleared when the state can be seen from outside, so the kind of landing
    // can only be told by the missing burst and sound checked below.
    EXPECT_FALSE(Spear()->badLanding) << "the flag lives inside the landing only";
    EXPECT_FALSE(Spear()->flying);
    EXPECT_EQ(Velocity().y, 0.0f);
    EXPECT_EQ(Burst(), nullptr);
    EXPECT_FALSE(Kelvane::FindObject<Kelvane::Sound>(Core::String("spearLanding"))->IsPlaying());
}

TEST_F(SpearTest, AWallPushesTheSpearBackAndBursts) {
    StageOptions options;
    options.bull = true;
    // Starts the character close to the wall and aims level, so the spear reaches the wall before
    // it can fall to the ground.
    options.characterX = 450.0f;
    Start(options);
    PickUp();
    Throw(options.characterX + 300.0f, 0.0f);
    // The burst is the sign waited for, because the state does not change at a wall: the spear is
    // still in its throw, as the next check shows.
    ASSERT_NE(StepUntil([&] { return Burst() != nullptr; }, 60), -1) << "the wall's burst";
    EXPECT_EQ(SpearState(), SpearClass::kThrowing);
    EXPECT_LE(Spear()->GetPositionX(), kWallX);
    // The push is a force and not a new velocity, so it needs steps to turn the spear around.
    Step(3);
    EXPECT_LT(Velocity().x, 0.0f) << "pushed back from the wall";
    ASSERT_NE(StepUntil([&] { return SpearState() == SpearClass::kParticleEffect; }, 200), -1);
    EXPECT_LT(Spear()->GetPositionX(), kWallX);
}

// Slow sideways, the wall pushes twice as hard across as along it; fast, evenly.
TEST_F(SpearTest, TheWallsPushDependsOnHowFastTheSpearMovesSideways) {
    struct Case {
        float vx, vy;
        float pushX, pushY;
    };
    // Below a sideways speed of 20 the push is -200 times vx and -100 times vy: 10 and 4 give
    // -2000 and -400. From 20 on both factors are -90: 20 and -3 give -1800 and 270. The sign of
    // vx does not choose the case, only its size, and 20 itself counts as fast.
    const std::vector<Case> cases = {
        {10.0f, 4.0f, -2000.0f, -400.0f},
        {-19.5f, 4.0f, -200.0f * -19.5f, -400.0f},
        {20.0f, -3.0f, -1800.0f, 270.0f},
        {-30.0f, 2.0f, 2700.0f, -180.0f},
    };
    Start();
    PickUp();
    Throw(300.0f, 100.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx);
        Spear()->SetVelocity(Math::Vector2D(c.vx, c.vy));
        TouchSegment(2);
        Spear()->ThrowingUpdate(kDt);
        const auto forces = Forces();
        // The count must be 3 in every case, so the push of the case before may not still be there
        // when the new one is added.
        ASSERT_EQ(forces.size(), 3u) << "gravity, drag and the push";
        // Found by its type and not by its slot, as the push may take any slot that is free.
        Physics2D::ConstantForce* push = nullptr;
        for (const auto& force : forces)
            if (auto* constant = dynamic_cast<Physics2D::ConstantForce*>(force.Get())) push = constant;
        ASSERT_NE(push, nullptr);
        EXPECT_FLOAT_EQ(push->GetVector().x, c.pushX);
        EXPECT_FLOAT_EQ(push->GetVector().y, c.pushY);
        // Shorter than one frame of 1/60 s, about 0.0167, so the push is a single knock and does
        // not keep driving the spear away.
        EXPECT_FLOAT_EQ(push->GetTimeToLive(), 0.0117647f);
    }
}

TEST_F(SpearTest, AThrowOutOfPlayRespawnsAndLandsFromTheRespawnPoint) {
    struct Case {
        const char* name;
        std::function<void(SpearTest&)> cause;
    };
    // Three separate causes for one result. A count of 299 becomes 300 in the single update that
    // follows, and the height is set to -500 itself.
    const std::vector<Case> cases = {
        {"300 frames in the air", [](SpearTest& t) { t.Spear()->throwFrames = 299; }},
        {"below -500", [](SpearTest& t) { t.Spear()->SetOldPosition(Math::Point2D(100.0f, -500.0f)); }},
        {"out-of-play segment", [](SpearTest& t) { t.TouchSegment(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageOptions options;
        options.bull = true;
        Start(options);
        PickUp();
        Throw(300.0f, 100.0f);
        Step(5);
        c.cause(*this);
        // One direct update lets the place and the rotation be compared exactly, before physics
        // moves the spear on from the respawn point.
        Spear()->ThrowingUpdate(kDt);
        // A respawn does not end the throw. The spear goes on falling in the same state, and its
        // count starts again from 0 so that the 300-frame limit does not strike again at once.
        EXPECT_EQ(SpearState(), SpearClass::kThrowing);
        EXPECT_EQ(Spear()->throwFrames, 0);
        EXPECT_FLOAT_EQ(Spear()->GetPositionX(), 1325.0f);
        EXPECT_FLOAT_EQ(Spear()->GetPositionY(), -128.0f);
        EXPECT_FLOAT_EQ(Spear()->GetRotationAngle(), 230.0f);
        ExpectArrowAboveSpear();
        // It falls from there and lands; beyond the bull's stretch a powerless character
        // finds it back near the start.
        ASSERT_NE(StepUntil([&] { return SpearState() == SpearClass::kParticleEffect; }, 200), -1);
        // The spear moves twice: first to x = 1325, and then, since landing that far out is beyond
        // the bull's stretch, to (128, -234).
        EXPECT_FLOAT_EQ(Spear()->GetPositionX(), 128.0f);
        EXPECT_FLOAT_EQ(Spear()->GetPositionY(), -234.0f);
        TearDown();
    }
}

TEST_F(SpearTest, AThrowIntoAnOutOfPlaySegmentRespawns) {
    StageOptions options;
    options.pitWall = true;
    Start(options);
    PickUp();
    // Turned round first, because a throw only starts when the aim lies ahead.
    Character()->SetFlipHorizontal(true);
    Throw(-400.0f, 100.0f);
    // The jump in x is the sign of the respawn: a spear thrown to the left can only get past 3000
    // by being put there.
    ASSERT_NE(StepUntil([&] { return Spear()->GetPositionX() > 3000.0f; }, 60), -1);
    EXPECT_EQ(SpearState(), SpearClass::kThrowing);
    // Put back at the far end, it keeps its speed, falls and lands there.
    EXPECT_NEAR(Spear()->GetPositionX(), 3066.0f, 10.0f);
    EXPECT_NEAR(Spear()->GetPositionY(), -187.0f, 1.0f);
    EXPECT_LT(Velocity().x, 0.0f);
    ASSERT_NE(StepUntil([&] { return SpearState() == SpearClass::kParticleEffect; }, 60), -1);
    // There is no bull on this stage, and a landing this far out stays where it is, unlike a short
    // one.
    EXPECT_GT(Spear()->GetPositionX(), 2900.0f);
    EXPECT_NEAR(Spear()->GetPositionY(), kGroundY, 6.0f);
}

TEST_F(SpearTest, TheDefaultRespawnPointDependsOnTheBull) {
    struct Case {
        const char* name;
        bool bull;
        bool bullDead;
        bool bullIsPlainSprite;
        float x, y;
    };
    // The near point at 1325 needs a standing bull. A dead bull counts as none, and so does a
    // plain sprite of that name, so the name alone does not decide.
    const std::vector<Case> cases = {
        {"bull standing", true, false, false, 1325.0f, -128.0f},
        {"bull stopped", true, true, false, 3066.0f, -187.0f},
        {"no bull", false, false, false, 3066.0f, -187.0f},
        {"a sprite named bull", false, false, true, 3066.0f, -187.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageOptions options;
        options.bull = c.bull;
        Start(options);
        if (c.bullDead) Kelvane::FindObject<BullClass>(Core::String("bull"))->dead = true;
        if (c.bullIsPlainSprite) {
            auto* impostor = new Kelvane::Sprite();
            impostor->SetName("bull");
            Layer(0)->AddGameObject(impostor);
        }
        // Speed and count get values of their own, so that the checks can tell what a respawn
        // resets (the count) from what it leaves (the velocity).
        Spear()->SetVelocity(Math::Vector2D(3.0f, 4.0f));
        Spear()->throwFrames = 17;
        // (0, 0) asks for the default point, so the spear is not put at the origin.
        Spear()->Respawn(0, 0);
        EXPECT_FLOAT_EQ(Spear()->GetPositionX(), c.x);
        EXPECT_FLOAT_EQ(Spear()->GetPositionY(), c.y);
        EXPECT_FLOAT_EQ(Spear()->GetRotationAngle(), 230.0f);
        EXPECT_EQ(Spear()->throwFrames, 0);
        EXPECT_TRUE(Forces().empty());
        EXPECT_FLOAT_EQ(Velocity().x, 3.0f) << "the velocity is kept";
        ExpectArrowAboveSpear();
        // A given point is taken as it is.
        Spear()->Respawn(-77, 310);
        EXPECT_FLOAT_EQ(Spear()->GetPositionX(), -77.0f);
        EXPECT_FLOAT_EQ(Spear()->GetPositionY(), 310.0f);
        ExpectArrowAboveSpear();
        TearDown();
    }
}

TEST_F(SpearTest, WhereTheSpearLandsDecidesWhetherItIsPutBack) {
    struct Case {
        const char* name;
        bool bull;
        std::int32_t powerLevel;
        float x;
        float expectedX;  // where it lies afterwards (the landing x when it stays)
    };
    // With a bull and no power, a landing from 1215 on or behind the start goes back to 128. Any
    // power above the tested 0 is represented by 1, which keeps the spear at 1240. Without a bull
    // it is the short throw that is moved, from 600 on to 3066, and the far one stays.
    const std::vector<Case> cases = {
        {"bull, in its stretch", true, 0, 600.0f, 600.0f},
        {"bull, beyond its stretch", true, 0, 1240.0f, 128.0f},
        {"bull, its edge", true, 0, 1215.0f, 128.0f},
        {"bull, behind the start", true, 0, -600.0f, 128.0f},
        {"bull, powered character", true, 1, 1240.0f, 1240.0f},
        {"no bull, short", false, 0, 600.0f, 3066.0f},
        {"no bull, far", false, 0, 1500.0f, 1500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageOptions options;
        options.bull = c.bull;
        Start(options);
        Character()->powerLevel = c.powerLevel;
        PickUp();
        Throw(300.0f, 100.0f);
        LandAt(c.x);
        // The tolerance of 2 takes up the small sideways drift that LandAt gives the spear.
        EXPECT_NEAR(Spear()->GetPositionX(), c.expectedX, 2.0f);
        EXPECT_FALSE(Spear()->owned);
        TearDown();
    }
}

TEST_F(SpearTest, ANeverReleasedThrowIsGivenUp) {
    Start();
    PickUp();
    AimAt(300.0f, 100.0f);
    Step();
    Click();
    ASSERT_EQ(SpearState(), SpearClass::kThrowing);
    // The character never attacks: after 30 frames the cancel must hold for 0.4 s.
    const int frames = StepUntil([&] { return SpearState() == SpearClass::kHolding; }, 120);
    // 30 frames of waiting and 0.4 s, which is 24 frames, make about 54.
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 57);
    EXPECT_FALSE(Character()->throwRequested);
    EXPECT_TRUE(Spear()->inHand);
    EXPECT_FALSE(Spear()->GetVisible());

    // The character calling the throw off itself.
    Step();
    Click();
    ASSERT_EQ(SpearState(), SpearClass::kThrowing);
    // Frame 0 of the attack lies before the release frame, so the spear is still in the hand when
    // the throw is called off.
    Show(5, 0);
    Character()->throwRequested = false;
    const int early = StepUntil([&] { return SpearState() == SpearClass::kHolding; }, 120);
    // With the request withdrawn the 30 frames of waiting fall away and only the 0.4 s remain,
    // about 24 frames.
    EXPECT_GE(early, 23);
    EXPECT_LE(early, 26);
}

TEST_F(SpearTest, HintsPointToALyingSpearOutOfView) {
    struct Case {
        const char* name;
        float offset;  // spear x minus camera x
        bool left, right;
    };
    // The view reaches 400 to either side of the camera, edge included: 400 shows nothing and 401
    // shows the hint and arrow of that side.
    const std::vector<Case> cases = {
        {"far left", -401.0f, true, false},
        {"left edge", -400.0f, false, false},
        {"in view", 0.0f, false, false},
        {"right edge", 400.0f, false, false},
        {"far right", 401.0f, false, true},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spear()->SetOldPosition(Math::Point2D(Camera()->GetPositionX() + c.offset, -190.0f));
        Step();
        EXPECT_EQ(Sprite("leftHint")->GetVisible(), c.left);
        EXPECT_EQ(Sprite("leftArrow")->GetVisible(), c.left);
        EXPECT_EQ(Sprite("rightHint")->GetVisible(), c.right);
        EXPECT_EQ(Sprite("rightArrow")->GetVisible(), c.right);
    }
    // Held or flying far off: no hints.
    Spear()->SetOldPosition(Math::Point2D(Camera()->GetPositionX() + 1000.0f, -190.0f));
    PickUp();
    Step();
    EXPECT_FALSE(Sprite("rightHint")->GetVisible());
    Throw(300.0f, 100.0f);
    Spear()->SetOldPosition(Math::Point2D(Camera()->GetPositionX() + 1000.0f, 100.0f));
    Step();
    // Makes sure the hints are hidden because the spear flies, and not because it has landed
    // somewhere in view.
    EXPECT_TRUE(Spear()->flying);
    EXPECT_FALSE(Sprite("rightHint")->GetVisible());
    EXPECT_FALSE(Sprite("rightArrow")->GetVisible());
}

TEST_F(SpearTest, TheBullsHitFlagPutsTheSpearOnAnotherCollisionLayer) {
    StageOptions options;
    options.bull = true;
    Start(options);
    Collision2D::DynamicObject* collision = Spear()->GetCollisionObject();
    auto* bull = Kelvane::FindObject<BullClass>(Core::String("bull"));
    EXPECT_EQ(collision->GetZCollision(), 0);
    bull->hitBySpear = true;
    Step();
    // The layer number and the collision mask change together: the spear moves to Z 1 but does not
    // collide with that layer, and it goes on meeting what lies on Z 0.
    EXPECT_EQ(collision->GetZCollision(), 1);
    EXPECT_FALSE(collision->GetCanCollid(1));
    EXPECT_TRUE(collision->GetCanCollid(0)) << "the ground is still met";
    bull->hitBySpear = false;
    Step();
    EXPECT_EQ(collision->GetZCollision(), 0);
    // The bull gone: back on Z 0 too.
    bull->hitBySpear = true;
    Step();
    // The flag is left set when the bull goes, so the return to Z 0 must come from the missing
    // bull and not from a cleared flag.
    bull->Destroy();
    Step(2);
    // Confirms that the bull can no longer be found. Otherwise the last check would not be testing
    // its absence.
    ASSERT_EQ(Kelvane::FindObject<BullClass>(Core::String("bull")), nullptr);
    EXPECT_EQ(collision->GetZCollision(), 0);
}

// The flight resumes at the velocity it had, also when the game was saved and read back
// during the pause.
TEST_F(SpearTest, ThePauseHoldsTheSpearStillAndTheFlightResumes) {
    for (const bool throughASave : {false, true}) {
        SCOPED_TRACE(throughASave ? "through a saved game" : "running on");
        Start();
        PickUp();
        Throw(300.0f, 200.0f);
        Step(5);
        // The velocity of the last frame before the dialog, kept here because the pause sets the
        // spear's own velocity to zero.
        const Math::Vector2D before = Velocity();
        const std::int32_t frames = Spear()->throwFrames;
        const float x = Spear()->GetPositionX();
        // The dialog coming in pauses the game.
        Sprite("yesno")->SetPositionY(200.0f);
        Step(20);
        if (throughASave) {
            std::vector<std::uint8_t> bytes;
            ASSERT_TRUE(Kelvane::SaveGameToBytes(Game(), bytes));
            ASSERT_TRUE(Kelvane::LoadGameFromBytes(Game(), bytes.data(), bytes.size()));
            // The loaded game runs one paused frame before it is checked, so the pause must also
            // hold in a frame that follows a load.
            Step();
        }
        EXPECT_TRUE(Game().pause);
        EXPECT_TRUE(Spear()->paused);
        EXPECT_EQ(Velocity().x, 0.0f);
        EXPECT_EQ(Velocity().y, 0.0f);
        // Gravity and drag are taken off during the pause. Left on, they would start to move the
        // resting spear again.
        EXPECT_TRUE(Forces().empty());
        EXPECT_EQ(Spear()->throwFrames, frames) << "the machine rests";
        EXPECT_NEAR(Spear()->GetPositionX(), x, 1.0f);
        EXPECT_EQ(SpearState(), SpearClass::kThrowing);

        // Far above the limit of 400, the dialog no longer stops the game.
        Sprite("yesno")->SetPositionY(660.0f);
        Step();
        EXPECT_FALSE(Spear()->paused);
        // The count goes on by exactly one, so the 20 paused frames do not bring the spear closer
        // to the 300-frame limit.
        EXPECT_EQ(Spear()->throwFrames, frames + 1);
        EXPECT_EQ(Forces().size(), 2u) << "the flight's forces are back";
        // The velocity of the last unpaused frame, and one step of flight on it.
        EXPECT_NEAR(Velocity().x, before.x, 1.0f);
        EXPECT_NEAR(Velocity().y, before.y, 1.0f);
        EXPECT_GT(Spear()->GetPositionX(), x);
        TearDown();
    }
}

// A saved game brings the spear back as it was. Held, it is still in the hand; mid-throw
// it flies on as the running game did: no second launch towards the cursor, the throw's
// count and angle going on, gravity and drag still on it, and it still meets the ground.
TEST_F(SpearTest, ASavedGameKeepsTheSpearInHandAndMidThrow) {
    Start();
    PickUp();
    std::vector<std::uint8_t> held;
    ASSERT_TRUE(Kelvane::SaveGameToBytes(Game(), held));
    Character()->SetFlipHorizontal(true);
    Throw(-300.0f, 200.0f);
    Step(4);
    // A copy of the fields by value. The running game changes the spear in the steps that follow,
    // and the loaded one must match this moment.
    const SpearClassFields thrown = *Spear();
    // The offset and the count must differ from zero here, or a load that lost them could pass
    // unnoticed.
    ASSERT_EQ(thrown.angleOffset, -180.0f);
    ASSERT_GT(thrown.throwFrames, 0);
    const float timeInState = Spear()->MovingSM->GetTimeInState();
    std::vector<std::uint8_t> flying;
    ASSERT_TRUE(Kelvane::SaveGameToBytes(Game(), flying));
    // One more frame of the running game gives the values that the loaded game must reach in its
    // own next frame.
    Step();
    const Math::Vector2D nextVelocity = Velocity();
    const float nextX = Spear()->GetPositionX();
    const std::int32_t nextFrames = Spear()->throwFrames;
    const float nextAngle = Spear()->flightAngle;
    // The throw is played to its end before loading, so the load has to bring back a state the
    // game has left.
    ASSERT_NE(StepUntil([&] { return SpearState() == SpearClass::kNotHolding; }, 300), -1);
    // Had the spear to be launched again, it would head for the cursor, to the right.
    AimAt(Character()->GetPositionX() + 300.0f, -100.0f);

    ASSERT_TRUE(Kelvane::LoadGameFromBytes(Game(), flying.data(), flying.size()));
    // Looked up after the load, so that the checks are made on the spear the loaded game really
    // holds.
    SpearClass* loaded = Spear();
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetClassName(), "SpearClass");
    EXPECT_EQ(loaded->MovingSM->GetCurrentIndex(), SpearClass::kThrowing);
    EXPECT_FLOAT_EQ(loaded->MovingSM->GetTimeInState(), timeInState);
    // The machine acts on its owner, so after loading it must point to the loaded spear.
    EXPECT_EQ(loaded->MovingSM->GetOwner(), loaded);
    EXPECT_EQ(SpearRecord::FieldBytes<SpearClassFields>(*loaded), SpearRecord::FieldBytes(thrown));
    EXPECT_EQ(Forces().size(), 2u) << "gravity and drag";
    EXPECT_TRUE(loaded->GetCollisionObject()->GetCanCollid(0)) << "the ground is met";
    Step();
    EXPECT_EQ(loaded->throwFrames, nextFrames);
    EXPECT_FLOAT_EQ(loaded->flightAngle, nextAngle);
    EXPECT_NEAR(Velocity().x, nextVelocity.x, 1e-3f);
    EXPECT_NEAR(Velocity().y, nextVelocity.y, 1e-3f);
    EXPECT_NEAR(loaded->GetPositionX(), nextX, 1e-3f);
    EXPECT_NE(StepUntil([&] { return SpearState() == SpearClass::kParticleEffect; }, 300), -1) << "it lands";

    // The older save is loaded over a spear that has landed, which also shows that nothing of the
    // later throw stays behind.
    ASSERT_TRUE(Kelvane::LoadGameFromBytes(Game(), held.data(), held.size()));
    EXPECT_EQ(SpearState(), SpearClass::kHolding);
    EXPECT_TRUE(Spear()->inHand);
    EXPECT_TRUE(Spear()->owned);
    EXPECT_FALSE(Spear()->flying);
    EXPECT_FALSE(Spear()->GetVisible());
}

// A record carries the machine and the fields; one cut short, with a machine index out of
// range, with a throw count past the longest throw, or with an angle or a velocity that is
// no number fails; a record of the first version reads its old layout.
TEST_F(SpearTest, ARecordRoundTripsAndADamagedOneFailsCleanly) {
    Core::SmartPointer<SpearClass> spear(new SpearClass());
    spear->SetName("spear");
    // The machine is moved out of its first state, since a record that lost the state index would
    // otherwise read back looking right.
    spear->MovingSM->RequestState(SpearClass::kParticleEffect);
    spear->MovingSM->Update(spear.Get(), kDt);
    spear->MovingSM->Update(spear.Get(), kDt);
    ASSERT_EQ(spear->MovingSM->GetCurrentIndex(), SpearClass::kParticleEffect);
    // The fields get recognisable values, and the count of 42 stays within 0 to 300, the range a
    // record may hold.
    spear->inHand = true;
    spear->flying = true;
    spear->flightAngle = 37.5f;
    spear->angleOffset = -180.0f;
    spear->pickUpReach = 20;
    spear->owned = false;
    spear->throwFrames = 42;
    spear->savedVelocity = Math::Vector2D(12.0f, -3.5f);
    spear->paused = true;

    Core::MemoryFile out;
    out.WriteObject(spear.Get());
    {
        Core::MemoryFile in(out.GetData(), out.GetSize());
        Core::SmartPointer<SpearClass> copy;
        in >> copy;
        ASSERT_FALSE(in.HasFailed());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->MovingSM->GetCurrentIndex(), SpearClass::kParticleEffect);
        EXPECT_FLOAT_EQ(copy->MovingSM->GetTimeInState(), spear->MovingSM->GetTimeInState());
        EXPECT_EQ(copy->MovingSM->GetOwner(), copy.Get());
        EXPECT_FLOAT_EQ(copy->GetPositionX(), spear->GetPositionX());
        EXPECT_EQ(copy->GetName(), spear->GetName());
        // Compares the fields as written bytes, so it covers what FieldBytes writes without naming
        // the fields one by one.
        EXPECT_EQ(SpearRecord::FieldBytes<SpearClassFields>(*copy), SpearRecord::FieldBytes<SpearClassFields>(*spear));
        EXPECT_EQ(copy->throwFrames, 42);
        EXPECT_FLOAT_EQ(copy->savedVelocity.y, -3.5f);
        // The state hash holds the fields.
        Kelvane::StateHash same;
        Kelvane::StateHash original;
        copy->AddToStateHash(same);
        spear->AddToStateHash(original);
        EXPECT_EQ(same.GetValue(), original.GetValue());
        // A single field is changed by one. The hash must notice it, as two games that differ only
        // there are not in the same state.
        ++copy->throwFrames;
        Kelvane::StateHash other;
        copy->AddToStateHash(other);
        EXPECT_NE(other.GetValue(), original.GetValue());
    }
    // Every shorter record fails, and so does a machine index out of range.
    for (std::size_t size = 0; size < out.GetSize(); ++size) {
        Core::MemoryFile in(out.GetData(), size);
        Core::SmartPointer<SpearClass> copy;
        in >> copy;
        EXPECT_TRUE(in.HasFailed()) << size;
    }
    std::vector<std::uint8_t> damaged(out.GetData(), out.GetData() + out.GetSize());
    // The machine's record ends with its entering byte and the initial, pending and
    // current indexes before it; the fields follow it.
    const std::size_t fields = SpearRecord::FieldBytes<SpearClassFields>(*spear).size();
    // Counted from the end: the fields, one byte, then three indexes of 4 bytes. In a record of
    // 200 bytes with 40 bytes of fields this is 200 - 40 - 1 - 12 = 147, where the current index
    // begins.
    const std::size_t current = damaged.size() - fields - 1 - 4 * 3;
    // The machine has four states, so its indexes end at 3 and 9 names none.
    damaged[current] = 9;
    {
        Core::MemoryFile in(damaged.data(), damaged.size());
        Core::SmartPointer<SpearClass> copy;
        in >> copy;
        EXPECT_TRUE(in.HasFailed());
    }

    struct Case {
        const char* name;
        std::function<void(SpearClass&)> damage;
        bool fails;
        std::int32_t throwFrames;  // read back when it does not fail
    };
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // The count is good from 0 to 300, both ends of a throw's life, so 300 reads back and -7 or
    // 100000 fails. The floats must be finite: infinity is refused as well as a value that is no
    // number.
    const std::vector<Case> cases = {
        {"a throw count past the longest throw", [](SpearClass& s) { s.throwFrames = 100000; }, true, 0},
        {"the longest throw", [](SpearClass& s) { s.throwFrames = 300; }, false, 300},
        {"a negative throw count", [](SpearClass& s) { s.throwFrames = -7; }, true, 0},
        {"a flight angle that is no number", [&](SpearClass& s) { s.flightAngle = nan; }, true, 0},
        {"an infinite angle offset", [&](SpearClass& s) { s.angleOffset = -inf; }, true, 0},
        {"a saved velocity that is no number", [&](SpearClass& s) { s.savedVelocity.x = nan; }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::SmartPointer<SpearClass> hostile(new SpearClass());
        c.damage(*hostile);
        Core::MemoryFile written;
        // Writing does not object to the damaged value. The refusal has to come from reading.
        written.WriteObject(hostile.Get());
        Core::MemoryFile in(written.GetData(), written.GetSize());
        Core::SmartPointer<SpearClass> copy;
        in >> copy;
        EXPECT_EQ(in.HasFailed(), c.fails);
        if (!c.fails && copy) {
            EXPECT_EQ(copy->throwFrames, c.throwFrames);
        }
    }

    // The first version: the sprite and the machine; the fields keep what they held.
    Core::MemoryFile first;
    // Written from the spear with the changed fields, so a reader that wrongly took the new
    // layout, or copied fields, would not end with the defaults.
    SpearRecord::WriteFirstVersionRecord(first, *spear, spear->MovingSM);
    Core::SmartPointer<SpearClass> old(new SpearClass());
    ASSERT_TRUE(FirstVersion::LoadInto(*old, first));
    EXPECT_EQ(old->MovingSM->GetCurrentIndex(), SpearClass::kParticleEffect);
    // The old record has no fields, so the new spear must still hold those of a fresh
    // SpearClassFields while its machine has taken the recorded state.
    EXPECT_EQ(SpearRecord::FieldBytes<SpearClassFields>(*old), SpearRecord::FieldBytes(SpearClassFields()));
}

TEST_F(SpearTest, AClonesMachineIsItsOwnInTheSameState) {
    Start();
    PickUp();
    Core::SmartPointer<SpearClass> clone(dynamic_cast<SpearClass*>(Spear()->Clone()));
    ASSERT_TRUE(clone);
    EXPECT_STREQ(clone->GetClassName(), "SpearClass");
    EXPECT_NE(clone->MovingSM.Get(), Spear()->MovingSM.Get());
    EXPECT_EQ(clone->MovingSM->GetOwner(), clone.Get());
    // The clone's machine stands in the holding state although its inHand is false: the state is
    // taken over and the fields are not.
    EXPECT_EQ(clone->MovingSM->GetCurrentIndex(), SpearClass::kHolding);
    // Its members wait for its own start.
    EXPECT_FALSE(clone->inHand);
    EXPECT_TRUE(Spear()->inHand);
    // Its machine runs on the clone, not on the original.
    clone->MovingSM->RequestState(SpearClass::kNotHolding);
    // No owner is passed here, so the machine acts on the one it stored. If that were still the
    // original, the original's ownership would be lost and the check on it would fail.
    clone->MovingSM->UpdateWithOwner(kDt);
    EXPECT_FALSE(clone->owned);
    EXPECT_TRUE(Spear()->owned);
    EXPECT_EQ(SpearState(), SpearClass::kHolding);
}

// With the character's own logic: woken, it squats by the spear and picks it up, and a
// click makes it attack and let the spear go at the attack's third frame.
TEST_F(SpearTest, TheCharacterPicksUpAndThrowsTheSpear) {
    StageOptions options;
    options.realCharacter = true;
    options.characterY = kGroundY + 16.0f;
    // Within the reach of 48, so the character can pick the spear up where it stands.
    options.spearX = 30.0f;
    Start(options);
    // The stage holds the character with its own logic here, so its animation comes from keys and
    // states and is not set with Show.
    CharacterClass* character = AnyCharacter();
    Step(30);
    // Waking may take several key presses. The limit of 120 keeps a character that never wakes
    // from hanging the test.
    for (int i = 0; i < 120 && character->asleep; ++i) m_Harness->PressKey(CharacterClass::kJumpKey);
    ASSERT_NE(StepUntil([&] { return character->GetCurrentAnimationIndex() == 0; }, 180), -1) << "awake, standing";

    // The key is held down and only let go once the spear is taken, as the squat has to last until
    // the pick-up.
    m_Harness->SetKey(CharacterClass::kSquatKey, true);
    ASSERT_NE(StepUntil([&] { return SpearState() == SpearClass::kHolding; }, 60), -1);
    m_Harness->SetKey(CharacterClass::kSquatKey, false);
    EXPECT_EQ(character->GetCurrentAnimationIndex(), 6);
    EXPECT_TRUE(Spear()->inHand);
    EXPECT_TRUE(Spear()->owned);
    EXPECT_FALSE(Spear()->GetVisible());

    // Waits for the standing animation, since a click during the squat would start no throw.
    ASSERT_NE(StepUntil([&] { return character->GetCurrentAnimationIndex() == 0; }, 120), -1);
    AimAt(character->GetPositionX() + 300.0f, 100.0f);
    Step();
    Click();
    EXPECT_EQ(SpearState(), SpearClass::kThrowing);
    EXPECT_EQ(character->GetCurrentAnimationIndex(), 5) << "the throw makes the character attack";
    ASSERT_NE(StepUntil([&] { return Spear()->flying; }, 60), -1);
    // The character's own attack must be at frame 3 when the spear goes, the same frame the tests
    // above set by hand.
    EXPECT_EQ(character->GetCurrentFrameIndex(), 3);
    EXPECT_TRUE(Spear()->GetVisible());
    EXPECT_FALSE(Spear()->inHand);
    EXPECT_GT(Velocity().x, 0.0f);
    ASSERT_NE(StepUntil([&] { return SpearState() == SpearClass::kParticleEffect; }, 300), -1);
    EXPECT_GT(Spear()->GetPositionX(), character->GetPositionX());
}

// Works on a bare script state, without the stage, its sprites or its spear.
class SpearScript : public GameTest::ScriptApiTest {};

// A spear made by a script without animations still has its machine, which its update
// and its records need.
TEST_F(SpearScript, AScriptMadeSpearAlwaysHasItsMachine) {
    // The script both keeps the spear in a global and returns it, so the same object can be
    // checked from C++ and from further script lines.
    ASSERT_EQ(luaL_loadstring(L, "spear = SpearClass:new() return spear"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    // The smart pointer is a reference of its own. The spear stays alive when the stack value is
    // popped and when the global is cleared at the end.
    Core::SmartPointer<SpearClass> held(LuaBinding<SpearClass>::CheckObject(L, -1));
    lua_pop(L, 1);
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->MovingSM);
    EXPECT_EQ(held->MovingSM->GetOwner(), held.Get());
    EXPECT_EQ(held->MovingSM->GetInitialIndex(), SpearClass::kNotHolding);
    EXPECT_EQ(held->MovingSM->GetStateCount(), 4);
    EXPECT_EQ(held->GetScriptEngine(), nullptr);
    EXPECT_EQ(GameTest::Eval(L, "spear.className"), "SpearClass");
    // GetCurrentFrameIndex is used on plain sprites too, so finding it on the spear shows that a
    // script reaches the sprite's methods through SpearClass.
    EXPECT_EQ(GameTest::Eval(L, "type(spear.GetCurrentFrameIndex)"), "function");
    GameTest::Run(L, "spear = nil");
}

} // namespace

} // namespace SpearClassTestFile
