// The waterfall stage's camera: the left limit that moves on with the character, the
// waterfall's volume, the monkey's shake that takes the character's controls, the pause
// and its records.
#include "tests/game/FirstVersionRecord.h"
#include "tests/game/Stage1TestSupport.h"

#include "core/File.h"
#include "framework/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Stage1Test {
namespace Camera0Class_S1TestFile {
namespace {

using CharacterTest::kFloorY;
using CharacterTest::kHalfHeight;

// The character is left asleep where it is put: it does not move on its own.
class Stage1Camera : public Stage1 {
public:
    void StartWith(std::function<void(Kelvane::Layer&)> extra = nullptr) {
        StartStage1(std::move(extra));
        Step();
    }
};

TEST_F(Stage1Camera, TheLeftLimitFollowsThenClimbsAndDropsBackAtOnce) {
    StartWith();
    Put(460.0f, kFloorY + kHalfHeight);
    Camera0Class_S1& camera = Camera1();
    camera.followX = 290.0f;  // eased to 300.625 this frame
    Step();
    EXPECT_EQ(camera.leftBound, 304);
    // Tracks the follow point (plus 4) until 400, then climbs by 4 a frame to 700 or a little more.
    int frames = 0;
    std::int32_t previous = camera.leftBound;
    while (camera.leftBound < 700 && frames < 400) {
        Step();
        ++frames;
        EXPECT_GE(camera.leftBound, previous);
        if (previous >= 400) {
            EXPECT_EQ(camera.leftBound, previous + 4);
        }
        previous = camera.leftBound;
    }
    ASSERT_GE(camera.leftBound, 700);
    EXPECT_LT(camera.leftBound, 704);
    Step(10);
    EXPECT_EQ(camera.leftBound, previous) << "it stays while the character is right of 410";
    // The view is held right of the limit, although the character stands at 460.
    EXPECT_GE(camera.GetPositionX(), static_cast<float>(camera.leftBound));
    EXPECT_LT(camera.followX, 470.0f);

    Put(409.0f, kFloorY + kHalfHeight);
    Step();
    EXPECT_EQ(camera.leftBound, -624);
    EXPECT_LT(camera.GetPositionX(), 470.0f);
}

TEST_F(Stage1Camera, TheStagesBoundsAreItsOwn) {
    StartWith();
    Camera0Class_S1& camera = Camera1();
    struct Case {
        float followX;
        float followY;
        float x;
        float y;
    };
    // Far beyond each limit, the view shows the limit: x up to 2668, y from -40 to 720.
    for (const Case& c : {Case{5000.0f, 0.0f, 2668.0f, 0.0f}, Case{0.0f, 5000.0f, 0.0f, 720.0f},
                          Case{0.0f, -5000.0f, 0.0f, -40.0f}, Case{-5000.0f, 0.0f, -624.0f, 0.0f}}) {
        Put(0.0f, kFloorY + kHalfHeight);
        camera.followX = c.followX;
        camera.followY = c.followY;
        Step();
        if (c.x != 0.0f) {
            EXPECT_FLOAT_EQ(camera.GetPositionX(), c.x);
        }
        if (c.y != 0.0f) {
            EXPECT_FLOAT_EQ(camera.GetPositionY(), c.y);
        }
    }
}

TEST_F(Stage1Camera, TheWaterfallIsLoudestBesideIt) {
    StartWith([](Kelvane::Layer& layer) {
        auto* sound = new Kelvane::Sound();
        sound->SetName("waterfall");
        sound->SetPositionXY(1000.0f, 0.0f);
        layer.AddGameObject(sound);
    });
    Kelvane::Sound& waterfall = *Kelvane::FindObject<Kelvane::Sound>("waterfall");
    for (const auto& c : {std::pair<float, float>{1000.0f, 1.0f}, {500.0f, 0.5f}, {1600.0f, 0.4f}, {-100.0f, 0.0f}}) {
        SCOPED_TRACE(c.first);
        Put(c.first, kFloorY + kHalfHeight);
        Step();
        EXPECT_NEAR(waterfall.GetVolume(), c.second, 0.01f);
    }
}

TEST_F(Stage1Camera, TheMonkeysStompShakesTheViewAndTakesTheControls) {
    StartWith([](Kelvane::Layer& layer) {
        Kelvane::Sprite* monkey = CharacterTest::MakeSprite("monkey0", 2, 8);
        monkey->SetPositionXY(800.0f, 0.0f);
        monkey->Pause();
        layer.AddGameObject(monkey);
    });
    Put(0.0f, kFloorY + kHalfHeight);
    Step(60);
    Camera0Class_S1& camera = Camera1();
    Kelvane::Sprite& monkey = *Find("monkey0");
    struct Case {
        std::int32_t animation;
        std::int32_t frame;
        bool shakes;
    };
    for (const Case& c : {Case{1, 0, true}, Case{1, 3, true}, Case{1, 4, false}, Case{0, 2, false}}) {
        SCOPED_TRACE(c.animation * 10 + c.frame);
        monkey.SetCurrentAnimationIndex(c.animation, false);
        monkey.SetCurrentFrameIndex(c.frame, false);
        monkey.Pause();
        S1().controlsEnabled = true;
        bool moved = false;
        for (int i = 0; i < 20; ++i) {
            Step();
            // The shake starts from the clamped follow point, truncated.
            const float left = static_cast<float>(camera.leftBound);
            const float baseX = std::trunc(std::max(std::min(camera.followX, 2668.0f), left));
            const float baseY = std::trunc(std::max(std::min(camera.followY, 720.0f), -40.0f));
            const float dx = camera.GetPositionX() - baseX;
            const float dy = camera.GetPositionY() - baseY;
            EXPECT_LE(std::fabs(dx), 8.0f);
            EXPECT_LE(std::fabs(dy), 8.0f);
            moved = moved || std::fabs(dx) >= 1.5f || std::fabs(dy) >= 1.5f;
        }
        EXPECT_EQ(moved, c.shakes);
        if (c.shakes) {
            EXPECT_FALSE(S1().controlsEnabled);
        }
    }
}

TEST_F(Stage1Camera, PausedItNeitherMovesNorShakes) {
    StartWith();
    Put(600.0f, kFloorY + kHalfHeight);
    Step();
    Camera0Class_S1& camera = Camera1();
    Find("yesno")->SetPositionY(0.0f);
    Step();
    const float x = camera.GetPositionX();
    const std::int32_t bound = camera.leftBound;
    Step(20);
    EXPECT_FLOAT_EQ(camera.GetPositionX(), x);
    EXPECT_EQ(camera.leftBound, bound);
    Find("yesno")->SetPositionY(660.0f);
    Step(2);
    EXPECT_NE(camera.GetPositionX(), x);
}

// Read back mid-climb, the camera keeps its limit and follow point and goes on climbing
// as the saved one does; a clone starts afresh, and a save from before the camera's
// state was kept reads as it did.
TEST_F(Stage1Camera, ARecordKeepsTheClimbingLimitAndACloneStartsAfresh) {
    StartWith();
    Camera0Class_S1& camera = Camera1();
    camera.SetFOV(60.0f);
    Put(460.0f, kFloorY + kHalfHeight);
    ASSERT_GE(StepUntil([&] { return camera.leftBound >= 500; }, 200), 0);
    ASSERT_LT(camera.leftBound, 700) << "still climbing";

    Core::SmartPointer<Core::Object> copy(camera.Clone());
    auto* clone = dynamic_cast<Camera0Class_S1*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetClassName(), "Camera0Class_S1");
    EXPECT_FLOAT_EQ(clone->GetFOV(), 60.0f);
    EXPECT_EQ(clone->leftBound, -624);
    EXPECT_EQ(clone->followX, 0.0f);

    Core::MemoryFile out;
    out.WriteObject(&camera);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Camera0Class_S1> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(loaded->GetFOV(), 60.0f);
    EXPECT_EQ(loaded->leftBound, camera.leftBound);
    EXPECT_EQ(loaded->followX, camera.followX);
    EXPECT_EQ(loaded->followY, camera.followY);
    for (int frame = 0; frame < 20; ++frame) {
        Step();
        loaded->Update(1.0f / 60.0f);
        ASSERT_EQ(loaded->leftBound, camera.leftBound) << frame;
        ASSERT_FLOAT_EQ(loaded->GetPositionX(), camera.GetPositionX()) << frame;
    }

    // The old layout: the camera's record without the follow point and the limit. A camera
    // outside a layer, whose record holds no other object's.
    Core::MemoryFile alone;
    alone.WriteObject(clone);
    const std::vector<std::uint8_t> record(alone.GetData(), alone.GetData() + alone.GetSize());
    bool wholeRecord = false;
    Core::SmartPointer<Core::Object> read = FirstVersion::Read(
        record, FirstVersion::FieldsSize(static_cast<Camera0ClassFields&>(*clone)) +
                    FirstVersion::FieldsSize(static_cast<Camera0Class_S1Fields&>(*clone)),
        &wholeRecord);
    EXPECT_TRUE(wholeRecord);
    auto* fromOld = dynamic_cast<Camera0Class_S1*>(read.Get());
    ASSERT_NE(fromOld, nullptr);
    EXPECT_EQ(fromOld->leftBound, -624);
    EXPECT_FLOAT_EQ(fromOld->followX, fromOld->GetPositionX());
}

} // namespace
} // namespace Camera0Class_S1TestFile
} // namespace Stage1Test
