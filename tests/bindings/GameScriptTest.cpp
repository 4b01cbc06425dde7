// The game in scripts: `new` hands out the running game, level requests with their
// checked numbers, volume, frame rate, title, network calls without a network, and the
// objects the game takes over. Each test owns a window (Xvfb).
#include "BindingTestSupport.h"

#include "collision/CollisionActor.h"
#include "core/Clock.h"
#include "core/ScriptUserdata.h"
#include "core/SmartPointer.h"
#include "engine/Application.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "platform/Quit.h"

#include <memory>
#include <string>
#include <vector>

namespace GameScriptTestFile {

using namespace BindingTest;

using Core::SmartPointer;

namespace {

// Stands in for a game's level list with three fixed entries. The tests rely on both the count and
// the order: the highest valid index is 2, and the name 'two' stands for index 1.
class NamedLevels : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return static_cast<std::uint32_t>(m_Names.size()); }
    // The index is not checked here, so a caller must pass one below GetLevelsCount(). The factory
    // keeps no pointer to the level it creates, and a second call for the same index makes a new
    // object.
    Kelvane::Level* CreateLevel(std::uint32_t index) override {
        auto* level = new Kelvane::Level();
        level->SetName(m_Names[index]);
        return level;
    }
    void Reload() override {}
    // Linear search in index order. For a name that is not in the list, such as 'four', it returns
    // false and leaves index untouched, so a caller must look at the result before using index.
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override {
        for (std::uint32_t i = 0; i < m_Names.size(); ++i) {
            if (name == m_Names[i]) {
                index = i;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<const char*> m_Names{"one", "two", "three"};
};

class GameScriptTest : public BindingsTest {
protected:
    // The base set-up has to run before L is used to publish the game. The script global holds a
    // plain pointer while m_Game keeps ownership, so a test that resets m_Game must not go on
    // using `game` in scripts.
    void SetUp() override {
        BindingsTest::SetUp();
        // The 320 and 240 given here come back as the "320x240" that the resolution check expects.
        m_Game.reset(new Kelvane::Game(new NamedLevels(), Engine::ApplicationSettings(320, 240, 60, 0, false, false), 0));
        SetGlobal(L, "game", m_Game.get());
    }
    // Undoes SetUp in reverse, with the base last. The null check is needed because a test may
    // already have shut down and released the game itself.
    void TearDown() override {
        if (m_Game) m_Game->Shutdown();
        m_Game.reset();
        PAL::PumpMessages();
        BindingsTest::TearDown();
    }
    std::unique_ptr<Kelvane::Game> m_Game;
};

} // namespace

TEST_F(GameScriptTest, NewHandsOutTheRunningGameAndNeverASecondOne) {
    // Taken before the scripts run, so that the comparison below would notice if Game.new() or
    // Game() had put another application in its place.
    Engine::Application* application = Engine::Application::GetInstance();
    EXPECT_EQ(Eval(L, "Game.new() == game"), "true");
    EXPECT_EQ(Eval(L, "Game() == game"), "true");
    EXPECT_EQ(Kelvane::Game::GetInstance(), m_Game.get());
    EXPECT_EQ(Engine::Application::GetInstance(), application) << "no second application";

    // With the game gone, the same call must raise a Lua error instead of returning an old
    // pointer. Run gives back the error text, or an empty string when the script succeeded.
    m_Game->Shutdown();
    m_Game.reset();
    const std::string error = Run(L, "Game.new()");
    EXPECT_NE(error.find("no game is running"), std::string::npos) << error;
}

TEST_F(GameScriptTest, LevelRequestsTakeCheckedNumbersAndNames) {
    // select('#', ...) counts the values a call returns. "0" therefore means nothing at all came
    // back, whereas a returned nil would count as 1. The other tests use the same form.
    EXPECT_EQ(Eval(L, "select('#', game:GetCurrentLevel())"), "0") << "no level before the first Update";
    m_Game->Update();
    EXPECT_EQ(Eval(L, "game:GetCurrentLevel():GetName()"), "one");
    EXPECT_EQ(Eval(L, "game:GetLevelsCount()"), "3");
    EXPECT_EQ(Eval(L, "game:GetCurrentLevelIndex()"), "0");
    // Each request is checked against the state the ones before it left: refused ones
    // leave the target as it was.
    struct Case {
        const char* call;
        bool pending;
        // Also checked while nothing is pending, where it stays at 0, the index of the current
        // level.
        std::uint32_t target;
    };
    // The number 4294967298 is 2^32 + 2: cut down to 32 bits it would become the valid index 2, so
    // its refusal shows that the range is checked before the conversion. 3 is one past the last
    // index, 0/0 is NaN, and 2.7 loses its fraction and becomes 2. No Update runs between the
    // rows, so the current level stays 0, which is why RestartLevel moves the target from 1 back
    // to 0.
    const Case cases[] = {
        {"game:GoToLevel(-1)", false, 0},         {"game:GoToLevel(0/0)", false, 0},
        {"game:GoToLevel(1/0)", false, 0},        {"game:GoToLevel(-1/0)", false, 0},
        {"game:GoToLevel(1e300)", false, 0},      {"game:GoToLevel(4294967298)", false, 0},
        {"game:GoToLevel(3)", false, 0},          {"game:GoToLevel()", false, 0},
        {"game:GoToLevel('four')", false, 0},     {"game:GoToLevel({})", false, 0},
        {"game:GoToPreviousLevel()", false, 0},   {"game:GoToLevel(2.7)", true, 2},
        {"game:GoToLevel(-1)", true, 2},          {"game:GoToLevel('two')", true, 1},
        {"game:GoToLastLevel()", true, 2},        {"game:GoToFirstLevel()", true, 0},
        {"game:GoToNextLevel()", true, 1},        {"game:RestartLevel()", true, 0},
        {"game:GoToLevel(2)", true, 2},           {"game:GoToStartingLevel()", true, 0},
    };
    // A refused request is silent: the call must succeed without a Lua error, and the refusal
    // shows just in the unchanged state.
    for (const Case& c : cases) {
        ASSERT_EQ(Run(L, c.call), "") << c.call;
        EXPECT_EQ(m_Game->IsLevelSwitchPending(), c.pending) << c.call;
        EXPECT_EQ(m_Game->GetTargetLevelIndex(), c.target) << c.call;
    }
    // On the last level there is no next one.
    ASSERT_EQ(Run(L, "game:GoToLevel(2)"), "");
    // Lets a full second of clock time pass between the request and the Update that is expected to
    // carry out the switch.
    const double start = Core::GetTime();
    while (Core::GetTime() - start < 1.0) {
    }
    m_Game->Update();
    EXPECT_EQ(m_Game->GetCurrentLevelIndex(), 2u);
    EXPECT_FALSE(m_Game->IsLevelSwitchPending());
    // From index 2 the next would be 3, which does not exist, so the request is dropped without an
    // error and nothing becomes pending.
    ASSERT_EQ(Run(L, "game:GoToNextLevel()"), "");
    EXPECT_FALSE(m_Game->IsLevelSwitchPending());
}

TEST_F(GameScriptTest, VolumeFrameRateWindowAndNetworkWithoutANetwork) {
    // Pairs of a Lua expression and the text it must give. Wrapping statements in a function that
    // is called at once lets a setter and its getter fit in one expression. Volume is held between
    // 0 and 10, so 12 reads back as 10 and -1 as 0, while NaN is dropped and the earlier value
    // stays. HostNetworkGame returns no value when the fourth argument is left out, but false when
    // all four are given and no network exists.
    const char* const checks[][2] = {
        {"(function() game:SetMasterVolume(12) return game:GetMasterVolume() end)()", "10"},
        {"(function() game:SetMasterVolume(-1) return game:GetMasterVolume() end)()", "0"},
        {"(function() game:SetMasterVolume(0.5) game:SetMasterVolume(0/0) return game:GetMasterVolume() end)()",
         "0.5"},
        {"(function() game:SetDesiredFrameRate(30) game:SetDesiredFrameRate(0/0) return game:GetDesiredFrameRate() "
         "end)()",
         "30"},
        {"(function() game:LockFrameRate(true) return game:IsFrameRateLocked() end)()", "true"},
        {"(function() game:SetTitle('Bunny') game:SetTitle() return game:GetTitle() end)()", "Bunny"},
        {"game:GetResolutionWidth() .. 'x' .. game:GetResolutionHeight()", "320x240"},
        {"select('#', game:GetSoundEngine())", "0"},
        {"game:GetPhysicsEngine() ~= nil", "true"},
        {"game:GetCollisionEngine() ~= nil", "true"},
        {"game:IsNetworkGame()", "false"},
        {"game:IsServer()", "false"},
        {"game:NetworkShutdown()", "false"},
        {"select('#', game:HostNetworkGame('s', 'p', 'pw'))", "0"},
        {"game:HostNetworkGame('s', 'p', 'pw', 4)", "false"},
        {"game:GetOnlineSessionsCount()", "0"},
        {"select('#', game:GetOnlineSession(0))", "0"},
        {"select('#', game:GetNetworkEngine())", "0"},
        {"game:JoinNetworkGame('p', 's', '')", "false"},
        {"game:GetExecutableNameNoExtension() == game:GetExecutableName()", "true"},
    };
    for (const auto& check : checks) EXPECT_EQ(Eval(L, check[0]), check[1]) << check[0];
}

TEST_F(GameScriptTest, TheGameTakesOverOnlyObjectsNothingElseHolds) {
    // The first Update brings in level 0; before it there is no current level to append the layer
    // to.
    m_Game->Update();
    SmartPointer<Kelvane::Layer> layer(new Kelvane::Layer());
    m_Game->GetCurrentLevel()->AppendLayer(*layer);
    SetGlobal(L, "layer", layer.Get());
    // Four requests, one accepted. The first takes `free`. `held` is refused because the layer
    // already has it, the second request for `free` adds nothing, and 3 is not an object.
    ASSERT_EQ(Run(L, "free = GameObject.new() held = GameObject.new() layer:AddGameObject(held)\n"
                     "game:AddManagedObject(free, 'free') game:AddManagedObject(held, 'held')\n"
                     "game:AddManagedObject(free) game:AddManagedObject(3, 'three')"),
              "");
    EXPECT_EQ(m_Game->GetManagedObjectCount(), 1u) << "the free object only";
    // Set to true first, so that the call without an argument below has a value it could visibly
    // change.
    ASSERT_EQ(Run(L, "game:SetOneWayCollision(true)"), "");
    EXPECT_TRUE(Kelvane::Game::GetOneWayCollision());
    ASSERT_EQ(Run(L, "game:SetOneWayCollision()"), "");
    EXPECT_TRUE(Kelvane::Game::GetOneWayCollision()) << "nothing without an argument";
    // The flag is static and outlives this game, so it is put back for the tests that follow.
    Kelvane::Game::SetOneWayCollision(false);
}

TEST_F(GameScriptTest, ObjectFunctionCallsIntoTheGamesOwnScriptWhenItHasOne) {
    EXPECT_EQ(Eval(L, "select('#', game:ObjectFunction('Twice', 2, 21))"), "0") << "no script: no answer";
    LuaScript* script = MakeScript("calls = 0\n"
                                   "function Twice(x) calls = calls + 1 return x * 2, 'twice' end\n"
                                   "function Fail() error('broken') end");
    m_Game->SetScript(script);
    EXPECT_EQ(m_Game->GetScriptEngine(), script);
    // The second argument is the number of results wanted. It loses its fraction (2.9 gives 2), is
    // capped at 200, and gives no results for zero, negative numbers or NaN. Asking for 3 from
    // Twice, which returns 2, still yields 3 values. A missing function or an error inside the
    // script comes back as a value, so the calling script is not interrupted.
    const char* const checks[][2] = {
        {"select('#', game:ObjectFunction('Twice', 0, 1))", "0"},
        {"select('#', game:ObjectFunction('Twice', -3, 1))", "0"},
        {"select('#', game:ObjectFunction('Twice', 0/0, 1))", "0"},
        {"game:ObjectFunction('Twice', 1, 21)", "42"},
        {"select(2, game:ObjectFunction('Twice', 2.9, 21))", "twice"},
        {"select('#', game:ObjectFunction('Twice', 3, 21))", "3"},
        {"select('#', game:ObjectFunction('Twice', 1e9, 1))", "200"},
        {"select('#', game:ObjectFunction())", "0"},
        {"select('#', game:ObjectFunction(7, 1))", "0"},
        {"game:ObjectFunction('Missing', 1) ~= nil", "true"},
        {"string.find(game:ObjectFunction('Fail', 1), 'broken') ~= nil", "true"},
        {"select('#', game:ObjectFunction('Fail'))", "0"},
    };
    for (const auto& check : checks) EXPECT_EQ(Eval(L, check[0]), check[1]) << check[0];
    // Read through the script's own thread, whose globals hold the counter. Seven rows name Twice,
    // including those asking for 0, -3 and NaN results: the function runs even when its results
    // are not wanted.
    lua_getfield(script->GetThread(), LUA_GLOBALSINDEX, "calls");
    EXPECT_EQ(lua_tonumber(script->GetThread(), -1), 7.0) << "each call runs the function once";
    lua_pop(script->GetThread(), 1);

    // A restart of the script engine deletes the script: the game no longer answers with it.
    m_Game->SetScript(script);
    // The restart replaces the Lua state, so the order matters: bindings are registered again, L
    // is fetched anew, and `game` is published again because the old global went with the old
    // state.
    ScriptEngine::Shutdown();
    ScriptEngine::Initialize();
    RegisterScriptBindings();
    L = ScriptEngine::GetState();
    EXPECT_EQ(m_Game->GetScript(), nullptr);
    SetGlobal(L, "game", m_Game.get());
    EXPECT_EQ(Eval(L, "select('#', game:ObjectFunction('Twice', 1, 21))"), "0");
}

TEST_F(GameScriptTest, CollisionAssetsAreOwnedByTheGameUntilTheNextLevel) {
    m_Game->Update();
    // Two actors sharing an animation, as scripts build them; scripts never free these,
    // so whatever the game does not free leaks (the sanitizer run reports it).
    ASSERT_EQ(Run(L, "frame = CollisionFrame() frame:AddCollisionData({X = 0, Y = 0}, {X = 2, Y = 0}, 1, true)\n"
                     "anim = CollisionAnimation() anim:AddCollisionFrame(frame)\n"
                     "a = CollisionActor() a:AddCollisionAnimation(anim)\n"
                     "b = CollisionActor() b:AddCollisionAnimation(anim) b:AddCollisionAnimation(CollisionAnimation())\n"
                     "game:AddCollisionAssets(a) game:AddCollisionAssets(b) game:AddCollisionAssets(a)\n"
                     "game:AddCollisionAssets(frame) game:AddCollisionAssets(anim) game:AddCollisionAssets(3)\n"
                     "game:AddCollisionAssets() game:AddCollisionAssets(game)"),
              "");
    // Turns a script global into the C++ actor behind it and pops the value again, leaving the
    // stack as it was.
    auto global = [this](const char* name) {
        lua_getglobal(L, name);
        void* object = Core::ToScriptObject(L, -1, Collision2D::CollisionActor::kScriptName);
        lua_pop(L, 1);
        return static_cast<Collision2D::CollisionActor*>(object);
    };
    // Comparing whole vectors also fixes the order, which is the order of adding: a, then b.
    const std::vector<Collision2D::CollisionActor*> expected{global("a"), global("b")};
    EXPECT_EQ(m_Game->GetCollisionAssets(), expected) << "actors only, each once";
    EXPECT_EQ(Eval(L, "#game:GetCollisionAssets()"), "2");
    ASSERT_EQ(Run(L, "assets = game:GetCollisionAssets()"), "");
    lua_getglobal(L, "assets");
    // Lua arrays start at 1 and the vector at 0, hence i + 1. The entries must wrap the same C++
    // objects, not copies.
    for (int i = 0; i < 2; ++i) {
        lua_rawgeti(L, -1, i + 1);
        EXPECT_EQ(Core::ToScriptObject(L, -1, Collision2D::CollisionActor::kScriptName), expected[i]) << i;
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
    // One nil clears all five names, since Lua fills missing values with nil. No script global is
    // left pointing at the actors when the switch frees them.
    ASSERT_EQ(Run(L, "a, b, frame, anim, assets = nil"), "");

    // The switch frees the actors with their animations and frames, the shared one once.
    ASSERT_EQ(Run(L, "game:RestartLevel()"), "");
    const double start = Core::GetTime();
    while (Core::GetTime() - start < 1.0) {
    }
    m_Game->Update();
    EXPECT_TRUE(m_Game->GetCollisionAssets().empty());
    EXPECT_EQ(Eval(L, "#game:GetCollisionAssets()"), "0");
}

// Refused names leave both states false and raise no error. The name written 'a\\0b' reaches Lua
// with a zero byte in its middle, so code that read it as a C string would see just 'a'. Playback
// of 'lap_1' works because the rows before it recorded and stopped it, and recording 'lap_2' is
// refused while that playback runs.
TEST_F(GameScriptTest, ReplayMethodsTakeOnlyNamesThatStayInsideSaves) {
    struct Case {
        const char* call;
        bool recording;
        bool playing;
    };
    // In order: each call sees what the ones before it left.
    const Case cases[] = {
        {"game:ReplayRecordingStart()", false, false},
        {"game:ReplayRecordingStart(7)", false, false},
        {"game:ReplayRecordingStart('../up')", false, false},
        {"game:ReplayRecordingStart('a/b')", false, false},
        {"game:ReplayRecordingStart('a\\0b')", false, false},
        {"game:ReplayRecordingStart('lap_1')", true, false},
        {"game:ReplayRecordingStop()", false, false},
        {"game:ReplayStart('..')", false, false},
        {"game:ReplayStart({})", false, false},
        {"game:ReplayStart('lap_1')", false, true},
        {"game:ReplayRecordingStart('lap_2')", false, true},
        {"game:ReplayStop()", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(L, c.call), "") << c.call;
        EXPECT_EQ(m_Game->IsRecordingReplay(), c.recording) << c.call;
        EXPECT_EQ(m_Game->IsPlayingReplay(), c.playing) << c.call;
    }
}

} // namespace GameScriptTestFile
