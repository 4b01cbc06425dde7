#include "GameTestSupport.h"

#include "core/AddressSanitizer.h"
#include "engine/EngineMain.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/Level.h"
#include "framework/Viewport.h"
#include "game/app/MyLevelFactory.h"
#include "platform/Quit.h"
#include "renderer/PreparedImageCache.h"

#include <cstdlib>
#include <fstream>

namespace GameTest {

namespace {

// Nearly every case starts a game of its own, whose new renderer loads every picture of its
// levels again. Under the sanitizers, decoding and resampling them again was nearly half of
// the program's time: there each is prepared once for the whole test program and only
// uploaded after that. Every load still reads the file and compares it with what was
// prepared, so a picture changed, broken or missing fails as it would in the game. In an
// optimised build keeping them saved nothing (preparing is quick there, and the memory kept
// cost as much in page faults), so there every game loads its pictures the whole way, as
// the game does.
bool KeepPreparedPicturesWhereTheyPay() {
    if (CORE_ADDRESS_SANITIZER) Renderer::PreparedImageCache::SetEnabled(true);
    return true;
}
[[maybe_unused]] const bool g_PicturesPreparedOnce = KeepPreparedPicturesWhereTheyPay();

} // namespace

std::string Run(lua_State* state, const std::string& source) {
    const int top = lua_gettop(state);
    std::string error;
    if (luaL_loadbuffer(state, source.data(), source.size(), "=test") != 0 || lua_pcall(state, 0, 0, 0) != 0)
        error = lua_tostring(state, -1) != nullptr ? lua_tostring(state, -1) : "?";
    lua_settop(state, top);
    return error;
}

std::string Eval(lua_State* state, const std::string& expression) {
    const int top = lua_gettop(state);
    const std::string source = "return tostring(" + expression + ")";
    std::string result;
    if (luaL_loadbuffer(state, source.data(), source.size(), "=eval") != 0 || lua_pcall(state, 0, 1, 0) != 0)
        result = std::string("error: ") + (lua_tostring(state, -1) != nullptr ? lua_tostring(state, -1) : "?");
    else
        result = lua_tostring(state, -1) != nullptr ? lua_tostring(state, -1) : "?";
    lua_settop(state, top);
    return result;
}

std::string ScriptGlobal(lua_State* thread, const char* name) {
    const int top = lua_gettop(thread);
    std::string result = "error";
    if (ScriptEngine::GetGlobalProtected(thread, name)) {
        lua_getglobal(thread, "tostring");
        lua_insert(thread, -2);
        if (lua_pcall(thread, 1, 1, 0) == 0 && lua_tostring(thread, -1) != nullptr) result = lua_tostring(thread, -1);
    }
    lua_settop(thread, top);
    return result;
}

std::string WriteFixture(const std::string& name, const std::string& text) {
    const char* directory = std::getenv("TMPDIR");
    const std::string path = std::string(directory != nullptr ? directory : "/tmp") + "/gameapp_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void DrawOnTinyWindow(Engine::RenderingApplication& application) {
    application.GetWindow()->SetClientSize(16, 16);
    // The driver takes a window's new size at a buffer swap.
    if (application.GetRenderer() != nullptr) application.GetRenderer()->Present();
}

void ScriptApiTest::SetUp() {
    ScriptEngine::Initialize();
    RegisterScriptBindings();
    L = ScriptEngine::GetState();
}

void ScriptApiTest::TearDown() { ScriptEngine::Shutdown(); }

namespace {

// The null sound device: the tests never need a sound card.
void UseNullSoundDevice() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

} // namespace

GameHarness::GameHarness() {
    UseNullSoundDevice();
    m_Application = CreateApplication("");
    m_Game = dynamic_cast<MyGame*>(m_Application.Get());
    if (m_Game != nullptr) DrawOnTinyWindow(*m_Game);
}

GameHarness::GameHarness(Kelvane::LevelFactory* factory, std::uint32_t startingLevel) {
    UseNullSoundDevice();
    ScriptEngine::Initialize();
    RegisterScriptBindings();
    // Windowed: tests have no screen to switch.
    m_Application = new MyGame(factory, Engine::ApplicationSettings(800, 600, 60, 0, false, false), startingLevel);
    m_Game = static_cast<MyGame*>(m_Application.Get());
    DrawOnTinyWindow(*m_Game);
}

GameHarness::~GameHarness() { Release(); }

void GameHarness::Release() {
    if (!m_Application) return;
    m_Application->Shutdown();
    m_Game = nullptr;
    m_Application = nullptr;
    // A quit asked by the game stays queued otherwise.
    PAL::PumpMessages();
}

bool GameHarness::Step(int frames) {
    for (int i = 0; i < frames && !m_Quit; ++i) StepFor(kFrameMilliseconds);
    return !m_Quit;
}

bool GameHarness::StepFor(double milliseconds) {
    if (m_Quit) return false;
    if (!m_Started) {
        // The framework's first frame: the starting level is built and started.
        m_Started = true;
        m_Game->Update();
    } else {
        m_Clock += milliseconds;
        m_Game->FrameStep(static_cast<float>(milliseconds / 1000.0));
    }
    if (!PAL::PumpMessages()) m_Quit = true;
    return !m_Quit;
}

void GameHarness::SetKey(int engineCode, bool down) { m_Input.SetDown(Input::GetVirtualKey(engineCode), down); }

void GameHarness::SetMouseButton(int button, bool down) {
    // Virtual keys of the left, middle and right buttons (buttons 0, 1 and 2).
    static const int kButtonKeys[] = {1, 4, 2};
    if (button >= 0 && button < 3) m_Input.SetDown(kButtonKeys[button], down);
}

void GameHarness::PointAt(float x, float y) {
    Kelvane::Level* level = m_Game->GetCurrentLevel();
    Kelvane::Viewport* viewport = level != nullptr ? level->GetViewport(0) : nullptr;
    const int width = viewport != nullptr ? viewport->GetWidth() : 800;
    const int height = viewport != nullptr ? viewport->GetHeight() : 600;
    // The window's client area is the screen's top-left corner, the size of the viewport;
    // the mouse's client y counts up from the bottom row.
    m_Input.SetClientArea(0, 0, width, height);
    const int clientX = static_cast<int>(x + static_cast<float>(width) / 2.0f);
    const int clientY = static_cast<int>(y + static_cast<float>(height) / 2.0f);
    m_Input.MoveCursor(clientX, height - 1 - clientY);
}

bool GameHarness::Click(const char* name) {
    Kelvane::Sprite* target = Find(name);
    if (target == nullptr) return false;
    PointAt(target->GetPositionX(), target->GetPositionY());
    // The cursor follows the mouse in this frame's update, and collides after it.
    Step();
    SetMouseButton(0, true);
    Step();
    SetMouseButton(0, false);
    Step();
    return true;
}

::testing::AssertionResult GameHarness::PlayFromTheLogo() {
    constexpr std::uint32_t kMenuLevel = 3;
    constexpr std::uint32_t kTutorialLevel = 5;
    Step(3);
    PressKey(Input::kKeySpace);
    if (StepUntil([&] { return Level() == kMenuLevel; }, 30) == -1) return ::testing::AssertionFailure() << "no menu";
    Step(5);
    if (!Click("play")) return ::testing::AssertionFailure() << "no \"play\" on the menu";
    if (StepUntil([&] { return Level() == kTutorialLevel; }, 600) == -1)
        return ::testing::AssertionFailure() << "no tutorial after \"play\"";
    return ::testing::AssertionSuccess();
}

void GameHarness::PressKey(int engineCode) {
    SetKey(engineCode, true);
    Step();
    SetKey(engineCode, false);
    Step();
}

} // namespace GameTest
