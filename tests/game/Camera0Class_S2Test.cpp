// The last stage's camera in its running level: y follows faster and the view stands 200
// higher, the left limit is pushed along only at power level 4 past the cliff's edge, the
// floor of the view drops at power 4, the sun sets on the goal, the golden bird's call
// falls with distance, the level's hunger stops once the view moves on, and its record
// keeps the limits and the sun.
#include "tests/game/Stage2LevelSupport.h"

#include "core/File.h"
#include "framework/Sound.h"

#include <limits>

namespace Camera0Class_S2TestFile {

using namespace Stage2Test;

namespace {

class CameraS2Test : public Stage2Level {};

TEST_F(CameraS2Test, ItFollowsWithYFasterAndTheViewTwoHundredHigher) {
    StartStage();
    Camera0Class_S2& camera = Camera();
    EXPECT_EQ(camera.maxY, 724);
    // Both follow coordinates close their own fraction of the distance in a frame.
    camera.followX = 400.0f;
    camera.followY = 300.0f;
    Frame();
    const float cx = Character().GetPositionX();
    const float cy = Character().GetPositionY();
    EXPECT_NEAR(camera.followX, 400.0f + (cx - 400.0f) / 16.0f, 0.05f);
    EXPECT_NEAR(camera.followY, 300.0f + (cy - 300.0f) / 8.0f, 0.05f);
    EXPECT_NEAR(camera.GetPositionY(), camera.followY + 200.0f, 0.01f);
    EXPECT_EQ(camera.minY, -200) << "power 3";
    EXPECT_EQ(camera.minX, -624) << "left of 1400 the limit is at its leftmost";
}

TEST_F(CameraS2Test, TheLeftLimitIsPushedAlongOnlyAtPowerFourPastTheEdge) {
    StartStage([](WorldTest::Stage& stage) {
        stage.AddLine(Math::Point2D(1600.0f, kFloorY), Math::Point2D(2600.0f, kFloorY), CharacterClass::kGroundSegment);
    });
    WakeUp();
    Camera0Class_S2& camera = Camera();
    PutCharacter(1700.0f, 0.0f);
    Frame(10);
    EXPECT_EQ(camera.minX, -624) << "power 3 does not push";
    Character().powerLevel = 4;
    camera.followX = 1000.0f;
    PutCharacter(1700.0f, 0.0f);
    Frame();
    // Taken from the follow point, then 4 more.
    EXPECT_EQ(camera.minX, static_cast<std::int32_t>(camera.followX) + 4);
    EXPECT_EQ(camera.minY, -1500);
    EXPECT_GT(camera.minX, 0);
    // The level runs before its layers: it sees the pushed limit in the next frame.
    Frame();
    EXPECT_FALSE(StageLevel().hungerRunning) << "the level's hunger stops for good";
    const float food = Game().food;
    Frame(30);
    EXPECT_FLOAT_EQ(Game().food, food);
    // It climbs until it is 1760 or a little more and keeps the view right of it.
    ASSERT_GE(FrameUntil([&] { return camera.minX >= 1760; }, 600), 0);
    EXPECT_LT(camera.minX, 1764);
    Frame(5);
    EXPECT_LT(camera.minX, 1764);
    EXPECT_GE(camera.GetPositionX(), static_cast<float>(camera.minX));
    // Between 1400 and 1640 it stays; left of 1400 it drops at once.
    PutCharacter(1500.0f, 0.0f);
    Frame();
    EXPECT_GE(camera.minX, 1760);
    PutCharacter(1300.0f, 0.0f);
    Frame();
    EXPECT_EQ(camera.minX, -624);
}

TEST_F(CameraS2Test, TheSunSinksOnTheGoalNoMoreThanFourHundred) {
    StartStage([](WorldTest::Stage& stage) {
        stage.AddLine(Math::Point2D(-200.0f, -200.0f), Math::Point2D(200.0f, -200.0f), CharacterClass::kGoalSegment);
    });
    Camera0Class_S2& camera = Camera();
    Kelvane::Sprite& sun = *Find("sun");
    EXPECT_FLOAT_EQ(camera.sunOffset, 0.0f);
    // The character is swept down onto the goal before every frame, so that it touches
    // the goal in each.
    const auto onTheGoal = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Character().SetOldPositionXY(0.0f, -150.0f);
            Character().SetPositionXY(0.0f, -175.0f);
            Frame();
        }
    };
    // The camera reads the touch of the frame before (its layer runs before the
    // collision step).
    onTheGoal(1);
    EXPECT_FLOAT_EQ(camera.sunOffset, 0.0f);
    onTheGoal(3);
    EXPECT_FLOAT_EQ(camera.sunOffset, 0.375f) << "an eighth a frame while it touches the goal";
    PutCharacter(0.0f, 100.0f);
    Frame(3);
    EXPECT_FLOAT_EQ(camera.sunOffset, 0.5f) << "off the goal the sun stays";
    camera.sunOffset = 399.9f;
    onTheGoal(1);
    EXPECT_FLOAT_EQ(camera.sunOffset, 399.9f);
    const float x = camera.GetPositionX();
    const float y = camera.GetPositionY();
    const float progress = (x + 624.0f) / 3296.0f;
    onTheGoal(1);
    EXPECT_FLOAT_EQ(camera.sunOffset, 400.025f) << "the last step goes a little past";
    // The sun is placed from the view before this frame's easing.
    EXPECT_NEAR(sun.GetPositionX(), x + 200.0f - 400.0f * progress, 0.01f);
    EXPECT_NEAR(sun.GetPositionY(), y - 450.0f + 400.025f, 0.01f);
    onTheGoal(10);
    EXPECT_FLOAT_EQ(camera.sunOffset, 400.025f);
}

TEST_F(CameraS2Test, TheGoldenBirdsCallFallsWithDistanceAndPausesFreezeTheView) {
    StartStage([](WorldTest::Stage& stage) { stage.AddSound("golden_bird"); });
    Kelvane::Sound& call = *Find<Kelvane::Sound>("golden_bird");
    EXPECT_TRUE(call.IsPlaying()) << "started by the camera";
    struct Case {
        float distance;
        float volume;
    };
    for (const Case& c : {Case{0.0f, 0.8f}, Case{500.0f, 0.3f}, Case{-500.0f, 0.3f}, Case{1200.0f, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        call.SetPositionX(Character().GetPositionX() + c.distance);
        Frame();
        EXPECT_NEAR(call.GetVolume(), c.volume, 1e-3f);
    }
    // Between 800 and 1000 away the value is negative: the sound keeps its volume.
    call.SetVolume(0.5f);
    call.SetPositionX(Character().GetPositionX() + 900.0f);
    Frame();
    EXPECT_FLOAT_EQ(call.GetVolume(), 0.5f);

    SetPaused(true);
    Frame();
    const float x = Camera().GetPositionX();
    Camera().followX = -300.0f;
    Frame(10);
    EXPECT_FLOAT_EQ(Camera().followX, -300.0f);
    EXPECT_FLOAT_EQ(Camera().GetPositionX(), x);
}

// Read back once the view has moved on, with the sun up, the camera keeps its limits,
// the sun's climb and its follow point (200 below the view), and goes on as the saved one
// does: the sun stays up and the view does not drop. A clone starts afresh.
TEST_F(CameraS2Test, ARecordKeepsTheLimitsTheSunAndTheFollowPoint) {
    StartStage([](WorldTest::Stage& stage) {
        stage.AddLine(Math::Point2D(1600.0f, kFloorY), Math::Point2D(2600.0f, kFloorY), CharacterClass::kGroundSegment);
    });
    WakeUp();
    Camera0Class_S2& camera = Camera();
    Character().powerLevel = 4;
    PutCharacter(1700.0f, 0.0f);
    Frame(3);
    ASSERT_GT(camera.minX, 0);
    ASSERT_EQ(camera.minY, -1500);
    camera.sunOffset = 123.5f;
    camera.maxY = 900;

    Core::SmartPointer<Core::Object> copy(camera.Clone());
    auto* clone = dynamic_cast<Camera0Class_S2*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->minX, 0);
    EXPECT_EQ(clone->minY, -200);
    EXPECT_EQ(clone->maxY, 724);
    EXPECT_EQ(clone->sunOffset, 0.0f);

    Core::MemoryFile out;
    out.WriteObject(&camera);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Camera0Class_S2> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->minX, camera.minX);
    EXPECT_EQ(loaded->minY, -1500);
    EXPECT_EQ(loaded->maxY, 900);
    EXPECT_EQ(loaded->sunOffset, 123.5f);
    EXPECT_EQ(loaded->followX, camera.followX);
    EXPECT_EQ(loaded->followY, camera.followY);

    // The running camera takes its frame in the level; the read one, outside it, its
    // update just before (the camera's layer runs before the character moves), placing
    // the sun where the frame then places it again.
    Kelvane::Sprite& sun = *Find("sun");
    for (int frame = 0; frame < 20; ++frame) {
        loaded->Update(1.0f / 60.0f);
        const float sunY = sun.GetPositionY();
        Frame();
        ASSERT_FLOAT_EQ(sun.GetPositionY(), sunY) << frame;
        ASSERT_FLOAT_EQ(loaded->GetPositionY(), camera.GetPositionY()) << frame;
        ASSERT_FLOAT_EQ(loaded->GetPositionX(), camera.GetPositionX()) << frame;
        ASSERT_EQ(loaded->minX, camera.minX) << frame;
    }

    // A sun that is no number is refused.
    camera.sunOffset = std::numeric_limits<float>::quiet_NaN();
    Core::MemoryFile bad;
    bad.WriteObject(&camera);
    Core::MemoryFile badIn(bad.GetData(), bad.GetSize());
    Core::SmartPointer<Core::Object> refused(badIn.ReadObject());
    EXPECT_TRUE(badIn.HasFailed());
}

} // namespace

} // namespace Camera0Class_S2TestFile
