// A camera's field of view and depth as a script sets them: every value the setter takes
// shows the world (a red line through the camera's axis, read back from the window), and
// every other is refused with a script error naming it, the camera as it was. The edges
// of the accepted ranges are where the projection's own single-precision math turns.
#include "BindingTestSupport.h"
#include "OneLevelTestSupport.h"

#include "framework/Camera.h"
#include "framework/Game.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Line.h"
#include "engine/Camera.h"
#include "engine/SceneGraph.h"
#include "math/Matrix4x4.h"
#include "math/SavedValueBounds.h"
#include "tests/support/Pixels.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace CameraShowsTheWorldTestFile {

using namespace BindingTest;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The game's own view: 45 degrees, 300 world units above and below the centre.
constexpr float kGameFieldOfView = 45.0f;
const float kGameDepth = 300.0f / std::tan(kGameFieldOfView / 2.0f * 0.017453292f);

// One layer at depth 0 holding the camera over (0, 0) and a red line along y = 0, made as
// long as the view is wide before each picture (see LineDrawn).
void CameraAndLine(Kelvane::Level& level) {
    level.SetClearColor(Math::Color{0.0f, 0.0f, 0.0f, 1.0f});
    Kelvane::Layer& layer = AppendLayer(level, 0.0f, false);
    AddCameraView(level, layer, kGameFieldOfView, kGameDepth, kWidth, kHeight);
    auto* line = new Kelvane::Line(Math::Point2D(-1.0f, 0.0f), Math::Point2D(1.0f, 0.0f));
    line->SetName("line");
    line->SetColor(Math::Color{1.0f, 0.0f, 0.0f, 1.0f});
    layer.AddGameObject(line);
}

// A float as Lua reads it back to the same float.
std::string Lua(float value) {
    if (std::isnan(value)) return "0/0";
    if (std::isinf(value)) return value > 0 ? "math.huge" : "-math.huge";
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

float Below(float value) { return std::nextafter(value, -HUGE_VALF); }
float Above(float value) { return std::nextafter(value, HUGE_VALF); }

// The projection's vertical scale at a field of view, as the engine works it out.
float Scale(float degrees) {
    return Math::Matrix4x4::Perspective(degrees, 1.0f, Kelvane::Camera::kNearPlane, Kelvane::Camera::kFarPlane).m[5];
}

class CameraShowsTheWorld : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        m_Game = StartOneLevelGame(new OneLevel("line", CameraAndLine), kWidth, kHeight);
        std::vector<Kelvane::GameObject*> objects;
        m_Game->GetCurrentLevel()->GetLayer(0)->CollectGameObjects(objects);
        for (Kelvane::GameObject* object : objects)
            if (object->GetName() == "camera") m_Camera = static_cast<Kelvane::Camera*>(object);
            else if (object->GetName() == "line") m_Line = static_cast<Kelvane::Line*>(object);
        ASSERT_NE(m_Camera, nullptr);
        ASSERT_NE(m_Line, nullptr);
        SetGlobal(L, "camera", m_Camera);
    }
    void TearDown() override {
        EndGame(m_Game);
        BindingsTest::TearDown();
    }

    // Whether the world shows: a line through the camera's axis, four times as long as the
    // view is wide at the layer's plane (the world at the camera's own scale: a line far
    // longer than the view goes past what the clipper's single precision can cut), is red
    // at the picture's left edge, centre and right edge, in a row or two around the middle
    // (the line runs between two rows of pixels).
    bool LineDrawn() {
        const double halfAngle = static_cast<double>(m_Camera->GetFOV()) / 2.0 * 3.141592653589793 / 180.0;
        const double halfWidth = static_cast<double>(m_Camera->GetZ()) * std::tan(halfAngle) * kWidth / kHeight;
        const float end = static_cast<float>(4.0 * halfWidth);
        m_Line->SetStartPoint(Math::Point2D(-end, 0.0f));
        m_Line->SetEndPoint(Math::Point2D(end, 0.0f));
        m_Game->FrameStep(1.0f / 60.0f);
        Renderer::IRenderer& renderer = *m_Game->GetSceneGraph()->GetRenderer();
        for (int x : {2, kWidth / 2, kWidth - 3}) {
            bool red = false;
            // The line lies on the border of two rows, which share it (half red each).
            for (int y = kHeight / 2 - 2; y <= kHeight / 2 + 1 && !red; ++y) {
                const TestSupport::Rgb pixel = TestSupport::ReadPixel(renderer, kWidth, kHeight, x, y);
                red = pixel.r >= 96 && pixel.g < 32 && pixel.b < 32;
            }
            if (!red) return false;
        }
        return true;
    }

    // Sets the value through the script and checks the outcome: drawn when taken, or refused
    // naming the value with the camera as it was. True when taken.
    bool SetAndCheck(const char* method, const char* what, float value) {
        const std::string statement = std::string("camera:") + method + "(" + Lua(value) + ")";
        SCOPED_TRACE(statement);
        const float fieldOfView = m_Camera->GetFOV();
        const float depth = m_Camera->GetZ();
        const std::string error = Run(L, statement);
        if (!error.empty()) {
            EXPECT_NE(error.find(what), std::string::npos) << error;
            EXPECT_NE(error.find(", outside "), std::string::npos) << error;
            EXPECT_EQ(m_Camera->GetFOV(), fieldOfView);
            EXPECT_EQ(m_Camera->GetEngineCamera()->GetFOV(), fieldOfView);
            EXPECT_EQ(m_Camera->GetZ(), depth);
            EXPECT_TRUE(LineDrawn()) << "the refused value left the view as it was";
            return false;
        }
        EXPECT_TRUE(LineDrawn()) << "a value the setter took shows nothing";
        return true;
    }

    void Reset() {
        m_Camera->SetFOV(kGameFieldOfView);
        m_Camera->SetZ(kGameDepth);
    }

    std::unique_ptr<Kelvane::Game> m_Game;
    Kelvane::Camera* m_Camera = nullptr;
    Kelvane::Line* m_Line = nullptr;
};

} // namespace

// The edges are the projection's own: the narrowest is the first float whose scale is
// within the saved bound, the widest the last float below 180 whose scale is still
// positive (180 itself has turned over).
TEST(CameraShowsTheWorldEdges, TheFieldOfViewEdgesAreWhereTheProjectionTurns) {
    using Kelvane::Camera;
    EXPECT_LE(Scale(Camera::kNarrowestFieldOfView), Math::kLargestSavedValue);
    EXPECT_GT(Scale(Below(Camera::kNarrowestFieldOfView)), Math::kLargestSavedValue);
    EXPECT_GT(Scale(Camera::kWidestFieldOfView), 0.0f);
    EXPECT_EQ(Above(Camera::kWidestFieldOfView), 180.0f);
    EXPECT_LE(Scale(180.0f), 0.0f);
    // The depths keep the layer's plane just inside the near plane and well inside the far.
    EXPECT_GT(Camera::kLowestDepth, Camera::kNearPlane);
    EXPECT_LT(Camera::kLowestDepth, 0.1000001f);
    EXPECT_GT(Camera::kHighestDepth, 9700.0f);
    EXPECT_LT(Camera::kHighestDepth, 9800.0f);
}

TEST_F(CameraShowsTheWorld, AFieldOfViewIsTakenOnlyWhereTheWorldShows) {
    using Kelvane::Camera;
    ASSERT_TRUE(LineDrawn()) << "the game's own view";
    const float nan = std::nanf("");
    const struct {
        float value;
        bool taken;
    } cases[] = {
        {nan, false}, {HUGE_VALF, false}, {-HUGE_VALF, false}, {1e30f, false}, {0.0f, false}, {-0.0f, false},
        {1e-30f, false}, {-1.0f, false}, {-45.0f, false}, {180.0f, false}, {270.0f, false}, {360.0f, false},
        {405.0f, false},  // the same picture as 45 through the tangent's period, but no cone's opening
        {Below(Camera::kNarrowestFieldOfView), false}, {Above(Camera::kWidestFieldOfView), false},
        {Camera::kNarrowestFieldOfView, true}, {Camera::kWidestFieldOfView, true}, {1e-6f, true}, {0.5f, true},
        {45.0f, true}, {90.0f, true}, {179.0f, true},
    };
    for (const auto& c : cases) {
        Reset();
        EXPECT_EQ(SetAndCheck("SetFOV", "a camera's field of view is ", c.value), c.taken) << c.value;
        if (c.taken) {
            EXPECT_EQ(m_Camera->GetEngineCamera()->GetFOV(), c.value);
        }
    }
    // 1e300 is no float: Lua's number itself is named.
    Reset();
    EXPECT_NE(Run(L, "camera:SetFOV(1e300)").find("field of view is 1e+300, outside"), std::string::npos);
    // A script's new camera is held to the same range.
    EXPECT_NE(Run(L, "Camera(0/0)").find("a camera's field of view is "), std::string::npos);
    EXPECT_NE(Run(L, "Camera(0)").find(", outside "), std::string::npos);
    ASSERT_EQ(Run(L, "c = Camera(60)"), "");
    // Scripts never own what they make: the test frees it.
    lua_getglobal(L, "c");
    Core::SmartPointer<Kelvane::Camera> made(LuaBinding<Kelvane::Camera>::CheckObject(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(made->GetFOV(), 60.0f);
}

TEST_F(CameraShowsTheWorld, ADepthIsTakenOnlyWhereTheLayerShows) {
    using Kelvane::Camera;
    const float nan = std::nanf("");
    const struct {
        float value;
        bool taken;
    } cases[] = {
        {nan, false}, {HUGE_VALF, false}, {-HUGE_VALF, false}, {1e30f, false}, {1e15f, false}, {0.0f, false},
        {-0.0f, false}, {1e-30f, false}, {-kGameDepth, false}, {Camera::kNearPlane, false},
        {Camera::kFarPlane, false}, {Below(Camera::kLowestDepth), false}, {Above(Camera::kHighestDepth), false},
        {Camera::kLowestDepth, true}, {Camera::kHighestDepth, true}, {1.0f, true}, {kGameDepth, true},
    };
    for (const auto& c : cases) {
        Reset();
        EXPECT_EQ(SetAndCheck("SetZOrder", "a camera's depth is ", c.value), c.taken) << c.value;
        if (c.taken) {
            EXPECT_EQ(m_Camera->GetZ(), c.value);
        }
    }
    Reset();
    EXPECT_NE(Run(L, "camera:SetZOrder(1e300)").find("depth is 1e+300, outside"), std::string::npos);
    // Anything but a number is still ignored, as for every game object.
    EXPECT_EQ(Run(L, "camera:SetZOrder('near') camera:SetZOrder()"), "");
    EXPECT_EQ(m_Camera->GetZ(), kGameDepth);
}

} // namespace CameraShowsTheWorldTestFile
