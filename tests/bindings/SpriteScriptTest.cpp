// Sprites and sprite animations made and driven by scripts, with a window and renderer so
// that images load: grids cut from an image and the refused ones, the sprite's animation
// methods and the indexes outside its lists, and the method table the class binds.
#include "BindingTestSupport.h"

#include "core/SmartPointer.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/OGLRenderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <memory>
#include <string>
#include <vector>

namespace SpriteScriptTestFile {

using namespace BindingTest;

namespace {

// Runs Lua scripts against the sprite and sprite animation bindings and compares their answers
// with expected text. SetUp opens a small window, creates a renderer on it, writes a sheet image
// to the temporary directory and gives its path to scripts as the global `sheet`. Each test builds
// its objects in one script and leaves them in globals that later Run and Eval calls read and
// change, so the order of calls within a test matters. Scripts append what they create to the
// table `made`, which TearDown walks to delete the objects before it releases the renderer and the
// window.
class SpriteScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        // FAIL leaves SetUp at once, so without a display neither renderer nor sheet is made.
        // GoogleTest then skips the test body but still calls TearDown, which has to cope with
        // `made`, renderer and window being unset.
        try {
            m_Window = std::make_unique<PAL::Window>(32, 32);
        } catch (const PAL::DisplayError& error) {
            FAIL() << "The sprite script tests load images and need a display (run them under xvfb-run): "
                   << error.what();
        }
        m_Window->SetVisible(true);
        Renderer::RendererSettings settings(32, 32);
        settings.window = m_Window.get();
        m_Renderer = Renderer::OGLRenderer::Create(settings);
        // A 256 x 64 sheet.
        std::vector<std::uint8_t> rgba(256 * 64 * 4, 255);
        m_Sheet = ::testing::TempDir() + "sprite_script_sheet.png";
        ASSERT_NE(stbi_write_png(m_Sheet.c_str(), 256, 64, 4, rgba.data(), 256 * 4), 0);
        lua_pushstring(L, m_Sheet.c_str());
        lua_setglobal(L, "sheet");
    }
    void TearDown() override {
        // Scripts never own what they make: the objects the test's scripts kept in
        // `made` are freed here.
        lua_getglobal(L, "made");
        if (lua_istable(L, -1)) {
            // The walk ends at the first nil, so scripts must append at #made + 1 without gaps;
            // objects after a hole would leak.
            for (int i = 1;; ++i) {
                lua_rawgeti(L, -1, i);
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                    break;
                }
                auto* object = static_cast<Core::Object*>(ScriptEngine::ToEngineObject(L, -1));
                lua_pop(L, 1);
                delete object;
            }
        }
        lua_settop(L, 0);
        BindingsTest::TearDown();
        // The renderer was created with a raw pointer to the window, so it is let go first.
        m_Renderer = nullptr;
        m_Window.reset();
    }

    std::unique_ptr<PAL::Window> m_Window;
    Core::SmartPointer<Renderer::IRenderer> m_Renderer;
    std::string m_Sheet;
};

} // namespace

TEST_F(SpriteScriptTest, AnimationsCutTheirGridAndRefuseGridsWithoutColumnsOrRows) {
    ASSERT_EQ(Run(L, R"(
        made = {}
        local function keep(o) made[#made + 1] = o return o end
        grid = keep(SpriteAnimation:new(sheet, 4, 2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.25))
        short = keep(SpriteAnimation:new(sheet, 4, 2))
        noColumns = keep(SpriteAnimation:new(sheet, 0, 2, 0.1))
        noRows = keep(SpriteAnimation:new(sheet, 1, 0, 0.1))
        negative = keep(SpriteAnimation:new(sheet, -4, 2, 0.1))
        wrongKind = keep(SpriteAnimation:new(sheet, 2, 2, 'slow'))
    )"), "");
    // The grid has 4 x 2 = 8 cells, but the frame count follows the delays given, here six. A cell
    // is 256 / 4 = 64 wide and 64 / 2 = 32 high.
    EXPECT_EQ(Eval(L, "grid:GetFramesCount()"), "6");
    EXPECT_EQ(Eval(L, "grid:GetFrameWidth()"), "64");
    EXPECT_EQ(Eval(L, "grid:GetFrameHeight()"), "32");
    EXPECT_EQ(Eval(L, "grid:GetFrameDelay(5)"), "0.25");
    // select('#', ...) counts returned values, which tells returning nothing from returning nil.
    // Frames run from 0 to 5, so 6 and -1 lie just outside.
    EXPECT_EQ(Eval(L, "select('#', grid:GetFrameDelay(6))"), "0");
    EXPECT_EQ(Eval(L, "select('#', grid:GetFrameDelay(-1))"), "0");
    // The whole strip loops until a script says otherwise.
    EXPECT_EQ(Eval(L, "grid:GetLoopEndingFrame()"), "5");
    ASSERT_EQ(Run(L, "grid:SetLoopStartingFrame(2) grid:SetLoopEndingFrame(40)"), "");
    EXPECT_EQ(Eval(L, "grid:GetLoopStartingFrame() .. ' ' .. grid:GetLoopEndingFrame()"), "2 40");
    // A missing delay list, a zero or negative grid count and a delay that is not a number still
    // yield an object whose methods can be called, but it has no frames and no size.
    for (const char* empty : {"short", "noColumns", "noRows", "negative", "wrongKind"}) {
        const std::string name(empty);
        EXPECT_EQ(Eval(L, name + ":GetFramesCount()"), "0") << name;
        EXPECT_EQ(Eval(L, name + ":GetFrameWidth()"), "0") << name;
        EXPECT_EQ(Eval(L, name + ":GetFrameDelay(0)"), "0") << name;
        EXPECT_EQ(Eval(L, name + ":GetName()"), "") << name;
    }
}

TEST_F(SpriteScriptTest, ASpriteDrivesItsAnimationsAndAnswersNothingOutsideThem) {
    // In `s`, walk becomes animation 0 with four frames and run becomes animation 1 with two, one
    // per delay, although its grid has four cells.
    ASSERT_EQ(Run(L, R"(
        made = {}
        local function keep(o) made[#made + 1] = o return o end
        whole = keep(Sprite:new(sheet))
        walk = keep(SpriteAnimation:new(sheet, 4, 1, 0.1, 0.2, 0.3, 0.4))
        walk:SetName('walk')
        run = keep(SpriteAnimation:new(sheet, 2, 2, 0.05, 0.05))
        run:SetName('run')
        s = keep(Sprite:new(walk, 'not an animation', 7, run))
        bare = keep(Sprite:new())
    )"), "");
    // One image name: one animation of one frame covering the whole image.
    EXPECT_EQ(Eval(L, "whole:GetAnimationsCount()"), "1");
    EXPECT_EQ(Eval(L, "whole:GetFramesCount(0)"), "1");
    EXPECT_EQ(Eval(L, "whole:GetFrameWidth(0) .. 'x' .. whole:GetFrameHeight(0)"), "256x64");

    // Arguments of other kinds are skipped; names set before reach the sprite.
    EXPECT_EQ(Eval(L, "s:GetAnimationsCount()"), "2");
    ASSERT_EQ(Run(L, "s:SetCurrentAnimationName('run')"), "");
    EXPECT_EQ(Eval(L, "s:GetCurrentAnimationIndex()"), "1");
    EXPECT_EQ(Eval(L, "s:GetCurrentAnimationName()"), "run");
    ASSERT_EQ(Run(L, "s:SetCurrentAnimationIndex(0) s:SetCurrentFrameIndex(3)"), "");
    // The delay is a single-precision value widened to Lua's double, so 0.4 prints with its
    // rounding error and the expected text must match every digit.
    EXPECT_EQ(Eval(L, "s:GetCurrentFrameDelay()"), "0.40000000596046");
    EXPECT_EQ(Eval(L, "s:GetFrameDelay(1, 1)"), "0.050000000745058");
    // These calls return no value at all, because of a missing or mistyped argument, an index
    // outside the lists or a sprite without animations. In (2, 0) it is the animation index that
    // is out of range, as it comes first; walk does have a frame 2.
    for (const char* call : {"s:GetFrameDelay(0)", "s:GetFrameDelay(0, 4)", "s:GetFrameDelay(2, 0)",
                             "s:GetFrameDelay(-1, 0)", "s:GetFramesCount(2)", "s:GetFrameWidth(-1)",
                             "s:GetFrameHeight('x')", "s:IsInViewport('main')", "bare:GetCurrentFrameIndex()",
                             "bare:IsPlaying()"})
        EXPECT_EQ(Eval(L, std::string("select('#', ") + call + ")"), "0") << call;
    // Both indexes are out of range. The animation stays at 0 instead of moving to the last one,
    // 1, and the frame stays at 3, which is also walk's last.
    ASSERT_EQ(Run(L, "s:SetCurrentFrameIndex(99) s:SetCurrentAnimationIndex(5, true)"), "");
    EXPECT_EQ(Eval(L, "s:GetCurrentFrameIndex() .. ' ' .. s:GetCurrentAnimationIndex()"), "3 0");

    ASSERT_EQ(Run(L, "s:SetAnimationSpeed(-2)"), "");
    EXPECT_EQ(Eval(L, "s:GetAnimationSpeed()"), "0");
    ASSERT_EQ(Run(L, "s:Play() s:SetFlipHorizontal(true) s:SetLoop(false) s:SetHUDObject(true)"), "");
    EXPECT_EQ(Eval(L, "tostring(s:IsPlaying()) .. tostring(s:GetFlipHorizontal()) .. tostring(s:GetLoop())"),
              "truetruefalse");
    EXPECT_EQ(Eval(L, "s:IsHUDObject()"), "true");
    // Without an argument the setter turns flipping off. The frame index was 3 before Play and is
    // 0 once Stop has run.
    ASSERT_EQ(Run(L, "s:SetFlipHorizontal() s:Stop()"), "");
    EXPECT_EQ(Eval(L, "tostring(s:GetFlipHorizontal()) .. tostring(s:IsPlaying()) .. s:GetCurrentFrameIndex()"),
              "falsefalse0");
    EXPECT_EQ(Eval(L, "s:IsInViewport(0)"), "false");

    ASSERT_EQ(Run(L, "s:SetCollisionDataColor(CreateColor(0, 1, 0, 0.5)) s:SetCollisionActorIndex(2.9)"), "");
    EXPECT_EQ(Eval(L, "s:GetCollisionDataColor().G .. ' ' .. s:GetCollisionDataColor().A"), "1 0.5");
    ASSERT_EQ(Run(L, "s:SetCollisionDataColor(5, CreateColor(1, 1, 1, 1))"), "");
    EXPECT_EQ(Eval(L, "s:GetCollisionDataColor().R"), "0") << "the first argument must be a table";
    lua_getglobal(L, "s");
    auto* sprite = static_cast<Kelvane::Sprite*>(static_cast<Core::Object*>(ScriptEngine::ToEngineObject(L, -1)));
    lua_pop(L, 1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetCollisionActorIndex(), 2);

    // The table binds the game object's methods and the sprite's, Clone and the network
    // data methods among them, but not the owner change of the plain game object.
    EXPECT_EQ(Eval(L, "type(s.Clone) .. type(s.SaveNetworkData) .. type(s.GetPositionX) .. type(s.ChangeNetworkOwner)"),
              "functionfunctionfunctionnil");
    // The clone is a separate object that TearDown must delete too, so it joins `made`. It is
    // taken while walk is current, before the original switches to run.
    ASSERT_EQ(Run(L, "copy = s:Clone() made[#made + 1] = copy"), "");
    ASSERT_EQ(Run(L, "s:SetCurrentAnimationIndex(1)"), "");
    EXPECT_EQ(Eval(L, "copy:GetAnimationsCount() .. ' ' .. copy:GetCurrentAnimationName() .. ' ' .. tostring(copy:IsHUDObject())"),
              "2 walk true") << "the copy keeps its own state";
}

} // namespace SpriteScriptTestFile
