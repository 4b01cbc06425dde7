// Shared by the game's tests: Lua helpers on a started script engine with the script API
// built, fixture files written by the tests themselves, and a harness that runs the game
// frame by frame on a manual clock with a fake input source and the null sound device.
#pragma once

#include "tests/input/FakeInputSource.h"

#include "bindings/ScriptBindings.h"
#include "core/SmartPointer.h"
#include "engine/ApplicationSettings.h"
#include "engine/RenderingApplication.h"
#include "framework/FindObject.h"
#include "framework/Sprite.h"
#include "framework/script/ScriptEngine.h"
#include "game/app/MyGame.h"
#include "input/KeyCodes.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace GameTest {

// Runs `source` on `state`; Lua's message, or empty when it ran.
std::string Run(lua_State* state, const std::string& source);
// tostring of the expression's value, or "error: " and Lua's message.
std::string Eval(lua_State* state, const std::string& expression);
// tostring of the global `name` of a script's thread (its own globals first).
std::string ScriptGlobal(lua_State* thread, const char* name);

// Writes `text` to a file of that name in the test's temporary directory; returns its path.
std::string WriteFixture(const std::string& name, const std::string& text);

// The game's tests look at what the game does, never at its pixels: they draw every frame
// onto a 16x16 window. Every draw call still runs; only the fragments fall outside, and on
// a test machine's software renderer those were most of the time a frame took.
void DrawOnTinyWindow(Engine::RenderingApplication& application);

// The script engine started with the script API built; shut down at the end.
class ScriptApiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    lua_State* L = nullptr;
};

// The game on a manual clock: the first Step builds the starting level (the framework's
// first frame), every later one runs one frame step of 1000/60 ms. Keys are engine codes.
class GameHarness {
public:
    static constexpr double kFrameMilliseconds = 1000.0 / 60.0;

    // The game from the executable's own factory (the game's level-factory script).
    GameHarness();
    // The game over `factory`, starting at `startingLevel`.
    GameHarness(Kelvane::LevelFactory* factory, std::uint32_t startingLevel);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    MyGame& Game() { return *m_Game; }
    // Shuts the game down and releases it, as the run function does after its loop.
    void Release();
    InputTest::FakeInputSource& Input() { return m_Input; }

    // Runs `frames` frames; false once the game asked the run to end.
    bool Step(int frames = 1);
    // Runs one frame that lasted `milliseconds` (the first Step builds the level and takes
    // no time); false once the game asked the run to end.
    bool StepFor(double milliseconds);
    // Steps until `done` holds (checked before each frame) or `limit` frames ran; the
    // number of frames run, or -1 when the limit was reached first.
    template <class Predicate>
    int StepUntil(Predicate done, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return frame;
            Step();
        }
        return done() ? limit : -1;
    }
    // Holds the key for one frame, then lets it go for one frame.
    void PressKey(int engineCode);
    void SetKey(int engineCode, bool down);
    void SetMouseButton(int button, bool down);
    // Moves the mouse so that the game's cursor, which keeps the middle of the current
    // level's first viewport at (0, 0), lands on the world point (x, y).
    void PointAt(float x, float y);
    // Points at the sprite of that name, holds the left button for one frame, releases it
    // for one frame. False when the level has no such sprite.
    bool Click(const char* name);
    // As a player starts: a key past the logos, then "Play" on the menu, until the
    // tutorial runs; what did not happen, when something did not.
    ::testing::AssertionResult PlayFromTheLogo();
    double GetClock() const { return m_Clock; }
    std::uint32_t Level() const { return m_Game->GetCurrentLevelIndex(); }
    std::int32_t State() const { return m_Game->GetLevelsManagementSM()->GetCurrentIndex(); }
    bool HasQuit() const { return m_Quit; }

private:
    void Start();

    InputTest::FakeInputSource m_Input;
    Core::SmartPointer<Engine::Application> m_Application;
    MyGame* m_Game = nullptr;
    double m_Clock = 0.0;  // ms
    bool m_Started = false;
    bool m_Quit = false;
};

inline Kelvane::Sprite* Find(const char* name) { return Kelvane::FindObject<Kelvane::Sprite>(name); }

} // namespace GameTest
