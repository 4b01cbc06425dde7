// The tutorial camera follows the tutorial character by a sixteenth of the distance a
// frame, inside x -620 .. 2668 and y -4 .. 4, keeps its follow point in its record, and
// stands still while the game pauses.
#include "tests/game/TutorialTestSupport.h"

#include "core/File.h"
#include "framework/FindObject.h"
#include "game/app/Camera0Class_T.h"

namespace Camera0Class_TTestFile {

using namespace TutorialTest;

namespace {

class TutorialCameraTest : public TutorialStage {
public:
    Camera0Class_T& Camera() { return *Kelvane::FindObject<Camera0Class_T>("camera0"); }
    void Put(float x, float y) {
        Tutorial().SetOldPositionXY(x, y);
        Tutorial().SetVelocity(Math::Vector2D(0.0f, 0.0f));
    }
};

} // namespace

TEST_F(TutorialCameraTest, ItEasesTowardsTheTutorialCharacterInsideItsBounds) {
    StartTutorial();
    Camera0Class_T& camera = Camera();
    // The character stands at y -268: the view stays at its floor of -4.
    EXPECT_FLOAT_EQ(camera.GetPositionY(), -4.0f);
    const float followX = camera.followX;
    Put(1600.0f, kFloorY + kHalfHeight);
    Step();
    EXPECT_NEAR(camera.followX, followX + (1600.0f - followX) / 16.0f, 0.5f);
    EXPECT_FLOAT_EQ(camera.GetPositionX(), camera.followX);

    struct Case {
        const char* what;
        float x;
        float y;
        float cameraX;
        float cameraY;
    };
    const Case cases[] = {
        {"far right, low", 3500.0f, kFloorY + kHalfHeight, 2668.0f, -4.0f},
        {"far left, high", -2000.0f, 600.0f, -620.0f, 4.0f},
        {"inside", 1000.0f, 2.0f, 1000.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.followX = c.x;
        camera.followY = c.y;
        Put(c.x, c.y);
        Step();
        EXPECT_NEAR(camera.GetPositionX(), c.cameraX, 1.0f);
        EXPECT_NEAR(camera.GetPositionY(), c.cameraY, 1.0f);
    }

    // Paused, nothing moves.
    Put(0.0f, kFloorY + kHalfHeight);
    ShowDialog(true);
    Step();
    ASSERT_TRUE(Game().pause);
    const float x = camera.GetPositionX();
    Step(10);
    EXPECT_FLOAT_EQ(camera.GetPositionX(), x);
    ShowDialog(false);
    Step();
    EXPECT_LT(camera.GetPositionX(), x);

    // Its one follow point, Camera0Class's, goes with its record.
    camera.followX = 1234.5f;
    camera.followY = 3.25f;
    Core::MemoryFile out;
    out.WriteObject(&camera);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Camera0Class_T> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(loaded->followX, 1234.5f);
    EXPECT_FLOAT_EQ(loaded->followY, 3.25f);
}

} // namespace Camera0Class_TTestFile
