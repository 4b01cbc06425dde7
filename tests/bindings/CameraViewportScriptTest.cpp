// The bound classes "Camera" and "Viewport": construction from scripts, argument rules of
// their methods, the camera a viewport takes from a script and the copy of a scripted
// camera.
#include "BindingTestSupport.h"

#include "core/SmartPointer.h"
#include "engine/Camera.h"
#include "engine/Viewport.h"
#include "framework/Camera.h"
#include "framework/GameObject.h"
#include "framework/Viewport.h"
#include "platform/FileSystem.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace CameraViewportScriptTestFile {

using namespace BindingTest;

using Core::SmartPointer;
using Kelvane::Camera;
using Kelvane::Viewport;

namespace {

// Fixture whose two hooks bracket a test with a check on the active listener, which is static
// state of Camera and so would leak from one test into the next. The tests create objects from
// Lua, take them over with Hold, and then compare what a script reads with what the C++ object
// holds. The holders are locals of the test body, so they are released before TearDown runs.
class CameraViewportScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        ASSERT_EQ(Camera::GetActiveListener(), nullptr);
    }
    void TearDown() override {
        lua_settop(L, 0);
        BindingsTest::TearDown();
        EXPECT_EQ(Camera::GetActiveListener(), nullptr);
    }
    // Takes the object a script made under the global `name` into a counted holder:
    // scripts never own what they create.
    template <class T>
    SmartPointer<T> Hold(const char* name) {
        // The class check works on the stack top, so the global is pushed first and popped once
        // the holder has its pointer. The stack ends as it began.
        lua_getglobal(L, name);
        SmartPointer<T> held(LuaBinding<T>::CheckObject(L, -1));
        lua_pop(L, 1);
        return held;
    }
};

} // namespace

TEST_F(CameraViewportScriptTest, ScriptCamerasTakeAnOptionalNumberAndSetFovNeedsOne) {
    // Both construction forms are covered here, the :new() call and the call on the class itself.
    // Without a number the camera starts at 45.
    ASSERT_EQ(Run(L, "a = Camera:new() b = Camera(60)"), "");
    auto a = Hold<Camera>("a");
    auto b = Hold<Camera>("b");
    EXPECT_EQ(Eval(L, "a:GetFOV()"), "45");
    EXPECT_EQ(Eval(L, "b:GetFOV()"), "60");
    EXPECT_TRUE(a->IsScripted());
    EXPECT_EQ(a->GetScript(), nullptr) << "no script until one is set and run";
    EXPECT_NE(Run(L, "Camera('wide')"), "") << "a non-number raises the argument error";

    // A missing argument is ignored without an error, while the string further down raises one. In
    // both cases the last accepted value stays.
    EXPECT_EQ(Run(L, "b:SetFOV()"), "");
    EXPECT_EQ(Eval(L, "b:GetFOV()"), "60");
    EXPECT_EQ(Run(L, "b:SetFOV(30.5)"), "");
    // Reading the engine camera shows that the setter went through the wrapper to the object
    // behind it.
    EXPECT_FLOAT_EQ(b->GetEngineCamera()->GetFOV(), 30.5f);
    EXPECT_NE(Run(L, "b:SetFOV('x')"), "");
    EXPECT_FLOAT_EQ(b->GetFOV(), 30.5f);

    // Nobody asked for a listener yet: the first camera made took the role and the second did not
    // displace it. The role moves with the explicit call on the next line.
    EXPECT_EQ(Eval(L, "a:IsActiveListener()"), "true");
    EXPECT_EQ(Run(L, "b:MakeActiveListener()"), "");
    EXPECT_EQ(Eval(L, "a:IsActiveListener()"), "false");
    EXPECT_EQ(Camera::GetActiveListener(), b.Get());

    // The game object's methods come along, without its collided-data tables.
    for (const char* method : {"SetPosition", "GetZOrder", "AddManagedObject", "SaveNetworkData", "Clone",
                               "UpdateFromKeyboard", "GetTileMapStaticEntries_UsingHotSpot"})
        EXPECT_EQ(Eval(L, std::string("type(Camera.") + method + ")"), "function") << method;
    // Absent names read as nil on the class table, so a script that calls one gets a Lua error
    // instead of a silent no-op.
    for (const char* method : {"GetCollidedSpriteData", "GetCollidedCircleData", "GetCollidedLineSegmentData",
                               "GetCollidedTileMapData", "ChangeNetworkOwner"})
        EXPECT_EQ(Eval(L, std::string("type(Camera.") + method + ")"), "nil") << method;
    EXPECT_EQ(Run(L, "a:SetPosition(3, 4)"), "");
    EXPECT_FLOAT_EQ(a->GetPositionY(), 4.0f);
}

TEST_F(CameraViewportScriptTest, ACopyOfAScriptedCameraHearsOnCloneOnce) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::string folder = "camtest-" + std::to_string(::getpid());
    const auto directory = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Scripts" / folder;
    std::filesystem::create_directories(directory);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before RunScript loads it.
    std::ofstream(directory / "eye.lua") << "x = 1\n";
    // The copy's own script has not run yet when it hears OnClone: a shared global answers.
    ASSERT_EQ(Run(L, "clones = 0 function OnClone(source) clones = clones + 1 seen = source end"), "");
    ASSERT_EQ(Run(L, "c = Camera(70) c:SetScript('" + folder + "/eye.lua') c:RunScript() d = c:Clone()"), "");
    auto c = Hold<Camera>("c");
    auto d = Hold<Camera>("d");
    // The folder goes before the next assertion, which can leave the test early. The script has
    // been run by now.
    std::filesystem::remove_all(directory);
    ASSERT_NE(d.Get(), nullptr);
    EXPECT_EQ(Eval(L, "clones"), "1");
    // OnClone receives the original camera, not the copy.
    EXPECT_EQ(Eval(L, "seen == c"), "true");
    EXPECT_EQ(Eval(L, "d:GetFOV()"), "70");
    EXPECT_NE(d->GetEngineCamera().Get(), c->GetEngineCamera().Get());
    EXPECT_EQ(Eval(L, "d:IsActiveListener()"), "false");
}

TEST_F(CameraViewportScriptTest, ScriptViewportsAndTheirRectangleMethods) {
    // Four numbers are needed to set a rectangle. With two, the default 0 0 800 600 stays, and the
    // fourth value 4.9 is cut to 4.
    ASSERT_EQ(Run(L, "a = Viewport() b = Viewport(1, 2) c = Viewport:new(1, 2, 3, 4.9)"), "");
    auto a = Hold<Viewport>("a");
    auto b = Hold<Viewport>("b");
    auto c = Hold<Viewport>("c");
    EXPECT_EQ(Eval(L, "table.concat({a:Get()}, ' ')"), "0 0 800 600");
    EXPECT_EQ(Eval(L, "table.concat({b:Get()}, ' ')"), "0 0 800 600");
    EXPECT_EQ(Eval(L, "table.concat({c:Get()}, ' ')"), "1 2 3 4");
    // A size under a pixel is refused (the projections divide by it).
    EXPECT_NE(Run(L, "Viewport:new(1, 2, 3, -4)").find("a viewport's height is -4, outside 1 to "), std::string::npos);
    EXPECT_NE(Run(L, "Viewport(1, 'two', 3, 4)"), "");

    // The steps run in order on the same viewport, so a row's rectangle includes what earlier rows
    // left. Fractions are cut toward zero: -6.9 gives -6, -3.7 gives -3 and -0.5 gives 0. Set
    // needs four values and ignores a fifth. Reordering or removing a row changes the expected
    // text of those after it.
    struct Case {
        const char* call;
        const char* rectangle;
    };
    const Case cases[] = {
        {"a:Set(5, 6, 7)", "0 0 800 600"},
        {"a:Set(5, 6, 7, 8, 9)", "5 6 7 8"},
        {"a:Set(5.9, -6.9, 7.9, 8)", "5 -6 7 8"},
        {"a:SetWidth()", "5 -6 7 8"},
        {"a:SetWidth(40) a:SetHeight(30)", "5 -6 40 30"},
        {"a:SetPosition(10.9, -3.7)", "10 -3 40 30"},
        {"a:SetPosition({X = 4.5, Y = -1})", "4 -1 40 30"},
        {"a:SetPosition(99)", "4 -1 40 30"},
        {"a:SetPosition()", "4 -1 40 30"},
        {"a:SetPositionX(7.99)", "7 -1 40 30"},
        {"a:SetPositionY(-0.5)", "7 0 40 30"},
    };
    for (const Case& step : cases) {
        EXPECT_EQ(Run(L, step.call), "") << step.call;
        EXPECT_EQ(Eval(L, "table.concat({a:Get()}, ' ')"), step.rectangle) << step.call;
    }
    EXPECT_EQ(Eval(L, "a:GetWidth() + a:GetHeight()"), "70");
    EXPECT_EQ(Eval(L, "a:GetPosition().X .. ',' .. a:GetPosition().Y"), "7,0");
    EXPECT_EQ(Eval(L, "a:GetPositionX()"), "7");
    EXPECT_NE(Run(L, "a:SetPosition({X = 'left', Y = 1})"), "");
    EXPECT_NE(Run(L, "a:Set(1, 2, 'wide', 4)"), "");
    // The search text stops before the upper limit, so the test does not depend on that number.
    EXPECT_NE(Run(L, "a:SetWidth(-3)").find("a viewport's width is -3, outside 1 to "), std::string::npos);
    EXPECT_NE(Run(L, "a:Set(5, 6, -7, 8)").find("a viewport's width is -7, outside 1 to "), std::string::npos);
    // The refused Set(5, 6, -7, 8) had a valid position, yet X and Y are still 7 and 0: a failing
    // call applies none of its values.
    EXPECT_EQ(Eval(L, "table.concat({a:Get()}, ' ')"), "7 0 40 30");

    // The second call passes a number instead of a table and must leave the colour of the first in
    // place.
    EXPECT_EQ(Run(L, "a:SetClearColor({R = 0.25, G = 0.5, B = 1, A = 0.75}) a:SetClearColor(3)"), "");
    EXPECT_EQ(Eval(L, "a:GetClearColor().G .. ',' .. a:GetClearColor().A"), "0.5,0.75");
    EXPECT_FLOAT_EQ(a->GetEngineViewport()->GetClearColor().r, 0.25f);
}

TEST_F(CameraViewportScriptTest, ViewportTakesOnlyCamerasAndKeepsNamesAndBackgroundsAsText) {
    // A plain game object is the near miss for SetCamera: a valid engine object of the wrong
    // class. The circle below is a userdata from outside the game object classes.
    SmartPointer<Kelvane::GameObject> object(new Kelvane::GameObject());
    Math::Circle2D circle(Math::Point2D(0, 0), 1.0f);
    SetGlobal(L, "object", object.Get());
    Core::PushPointerUserdata(L, &circle, "Circle2D");
    lua_setglobal(L, "circle");
    ASSERT_EQ(Run(L, "v = Viewport() cam = Camera()"), "");
    auto v = Hold<Viewport>("v");
    auto cam = Hold<Camera>("cam");

    // Counting with select tells no return value apart from a returned nil, which would count as
    // 1.
    EXPECT_EQ(Eval(L, "select('#', v:GetCamera())"), "0");
    ASSERT_EQ(Run(L, "v:SetCamera(object) v:SetCamera(circle) v:SetCamera(42) v:SetCamera()"), "");
    EXPECT_EQ(v->GetCamera(), nullptr);
    ASSERT_EQ(Run(L, "v:SetCamera(cam)"), "");
    EXPECT_EQ(v->GetCamera(), cam.Get());
    EXPECT_EQ(Eval(L, "v:GetCamera() == cam"), "true");
    ASSERT_EQ(Run(L, "v:SetCamera(object)"), "");
    EXPECT_EQ(v->GetCamera(), cam.Get()) << "a game object that is no camera changes nothing";

    struct Case {
        const char* call;
        const char* name;
    };
    // A number is taken as its text and a table as an empty name, but a missing argument keeps the
    // name from the row before.
    const Case names[] = {
        {"v:SetName('Main')", "Main"}, {"v:SetName()", "Main"}, {"v:SetName(12)", "12"}, {"v:SetName({})", ""},
    };
    for (const Case& step : names) {
        EXPECT_EQ(Run(L, step.call), "") << step.call;
        EXPECT_EQ(Eval(L, "v:GetName()"), step.name) << step.call;
    }
    // The four backslashes are two in the Lua source and one in the string Lua builds, so the
    // expected C++ literal stands for a single backslash.
    EXPECT_EQ(Run(L, "v:SetBackground('Art\\\\sky.png') v:SetBackground()"), "");
    EXPECT_EQ(Eval(L, "v:GetBackground()"), "Art\\sky.png");
    EXPECT_EQ(std::string(v->GetBackground().c_str()), "Art\\sky.png");
}

} // namespace CameraViewportScriptTestFile
