// The game's script methods (class "Game"): window and display, directories, volume,
// engines, level requests, network entry points and the object hand-over.
#include "framework/Game.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionScriptSupport.h"
#include "framework/GameObject.h"
#include "framework/Level.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/script/ScriptObjects.h"
#include "physics/PhysicsEngine.h"
#include "platform/FileSystem.h"
#include "lua.hpp"

#include <cmath>
#include <cstring>

namespace Kelvane {

namespace {

// Index 1 holds the game object the method was called on, so a script's own arguments start at 2.
constexpr int kFirst = 2;
constexpr int kSecond = 3;
constexpr int kThird = 4;
constexpr int kFourth = 5;

// Leaves out the game object at index 1: a call with one argument has a stack top of 2 and counts
// as 1.
int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }
// Asks for the actual type, because lua_isnumber would also accept a string such as "12". Methods
// that take either a number or a name depend on this difference.
bool IsNumber(lua_State* state, int index) { return lua_type(state, index) == LUA_TNUMBER; }
bool IsString(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }

int PushNumber(lua_State* state, double value) {
    lua_pushnumber(state, value);
    return 1;
}
int PushBoolean(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}
int PushString(lua_State* state, const char* text) {
    // lua_pushstring turns a null pointer into nil; the empty string keeps the result a string in
    // every case.
    lua_pushstring(state, text != nullptr ? text : "");
    return 1;
}
// A null object gives no results at all, which a script sees as nil when it assigns the call.
int PushObject(lua_State* state, Core::Object* object) { return object != nullptr ? object->PushToLua(state) : 0; }

// A number from a script as a level index: truncated toward zero; NaN, infinities and
// numbers outside 0 .. 2^32 - 1 name no level (a plain cast of those is undefined).
bool ReadLevelIndex(lua_State* state, int index, std::uint32_t& value) {
    // lua_tonumber answers 0 for a value it can't convert, so the caller has to check the type
    // first. Truncation makes 2.9 into 2, and -0.5 into negative zero, which passes the next test
    // as level 0.
    const double number = std::trunc(lua_tonumber(state, index));
    // Written as a negated comparison because every comparison with NaN is false: `number < 0.0`
    // would let NaN through to the cast.
    if (!(number >= 0.0) || number > 4294967295.0) return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

// A number from a script as an int32, held inside the range; false for NaN.
bool ReadClampedInt(lua_State* state, int index, std::int32_t& value) {
    const double number = std::trunc(lua_tonumber(state, index));
    if (std::isnan(number)) return false;
    // The limits are compared as doubles before the cast, so 3e9 becomes INT32_MAX and negative
    // infinity becomes INT32_MIN. NaN would fail both comparisons and reach the cast, which is why
    // it is turned away above.
    value = number < -2147483648.0 ? INT32_MIN : number > 2147483647.0 ? INT32_MAX : static_cast<std::int32_t>(number);
    return true;
}

Core::String ArgumentString(lua_State* state, int index) {
    // lua_tostring accepts numbers too and changes them to strings in place on the stack, so 7
    // arrives as "7". For nil, booleans and tables it returns null, which becomes the empty string
    // here.
    const char* text = lua_tostring(state, index);
    return Core::String(text != nullptr ? text : "");
}

// An array rather than a pointer, so that sizeof yields 5 bytes, terminator included, and the
// length is known without strlen.
const char kExeExtension[] = ".exe";

} // namespace

// ---------------------------------------------------------------------------------------
// The game's own script

int Game::ScriptObjectFunction(lua_State* state) {
    // Without a script a null thread is passed on, and CallObjectFunction decides what that means.
    // The results a call may hand back are limited by kMaxObjectFunctionResults.
    LuaScript* script = GetScript();
    return ScriptEngine::CallObjectFunction(state, script != nullptr ? script->GetThread() : nullptr, kMaxObjectFunctionResults);
}

// ---------------------------------------------------------------------------------------
// Window, display and directories

int Game::ScriptSetTitle(lua_State* state) {
    // Anything but a real string leaves the title as it was; a number is not converted.
    if (IsString(state, kFirst)) GetWindow()->SetTitle(lua_tostring(state, kFirst));
    return 0;
}
int Game::ScriptGetTitle(lua_State* state) { return PushString(state, GetWindow()->GetTitle()); }
int Game::ScriptSetIcon(lua_State* state) {
    if (IsString(state, kFirst)) GetWindow()->SetIcon(lua_tostring(state, kFirst));
    return 0;
}
int Game::ScriptGetIcon(lua_State* state) { return PushString(state, GetWindow()->GetIconPath()); }
int Game::ScriptGetDirectory(lua_State* state) { return PushString(state, PAL::GetExecutableDirectory()); }
int Game::ScriptGetExecutableName(lua_State* state) { return PushString(state, PAL::GetExecutableName()); }
int Game::ScriptGetExecutableNameNoExtension(lua_State* state) {
    const char* name = PAL::GetExecutableName();
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    const std::size_t extension = sizeof(kExeExtension) - 1;
    // For "Game.exe" the length is 8 and the extension 4, so the last four characters are compared
    // and the first four pushed. The comparison is case-sensitive: "GAME.EXE" keeps its ending. A
    // null name has length 0 and fails the first test, so strcmp never receives it.
    if (length >= extension && std::strcmp(name + length - extension, kExeExtension) == 0) {
        lua_pushlstring(state, name, length - extension);
        return 1;
    }
    return PushString(state, name);
}

int Game::ScriptSetDesiredFrameRate(lua_State* state) {
    if (IsNumber(state, kFirst)) SetDesiredFrameRate(lua_tonumber(state, kFirst));
    return 0;
}
int Game::ScriptLockFrameRate(lua_State* state) {
    // The count is tested, not the type: a missing argument would read as false and switch the
    // lock off. In Lua only nil and false are false, so passing 0 switches the lock on.
    if (ArgumentCount(state) >= 1) LockFrameRate(lua_toboolean(state, kFirst) != 0);
    return 0;
}
int Game::ScriptIsFrameRateLocked(lua_State* state) { return PushBoolean(state, IsFrameRateLocked()); }
int Game::ScriptGetDesiredFrameRate(lua_State* state) { return PushNumber(state, GetDesiredFrameRate()); }
int Game::ScriptGetCurrentFrameRate(lua_State* state) { return PushNumber(state, GetCurrentFrameRate()); }
int Game::ScriptGetKeyboard(lua_State* state) { return PushObject(state, GetKeyboard()); }
int Game::ScriptGetMouse(lua_State* state) { return PushObject(state, GetMouse()); }
int Game::ScriptSetVSync(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetVSync(lua_toboolean(state, kFirst) != 0);
    return 0;
}
int Game::ScriptIsVSync(lua_State* state) { return PushBoolean(state, IsVSync()); }
int Game::ScriptToggleFullScreen(lua_State* state) {
    // Despite the method's name this sets the state given by the argument;
    // ScriptAutoToggleFullScreen is the one that flips the current state.
    if (ArgumentCount(state) >= 1) SetFullScreen(lua_toboolean(state, kFirst) != 0);
    return 0;
}
int Game::ScriptIsFullScreen(lua_State* state) { return PushBoolean(state, IsFullScreen()); }
int Game::ScriptAutoToggleFullScreen(lua_State*) {
    ToggleFullScreen();
    return 0;
}
int Game::ScriptExit(lua_State*) {
    Engine::Application::Exit();
    return 0;
}
int Game::ScriptGetResolutionWidth(lua_State* state) { return PushNumber(state, m_ResolutionWidth); }
int Game::ScriptGetResolutionHeight(lua_State* state) { return PushNumber(state, m_ResolutionHeight); }

// ---------------------------------------------------------------------------------------
// Engines and objects

int Game::ScriptGetCollisionEngine(lua_State* state) {
    return m_CollisionEngine != nullptr ? m_CollisionEngine->PushToLua(state) : 0;
}
// m_Network is used without a null test, here and in the network methods below, so it has to point
// to a network layer whenever a script can call them.
int Game::ScriptGetNetworkEngine(lua_State* state) { return m_Network->PushToLua(state); }
int Game::ScriptGetPhysicsEngine(lua_State* state) { return PushObject(state, m_PhysicsEngine); }
int Game::ScriptGetSoundEngine(lua_State*) { return 0; }
int Game::ScriptGetSceneGraph(lua_State*) { return 0; }
int Game::ScriptSetMasterVolume(lua_State* state) {
    if (IsNumber(state, kFirst)) SetMasterVolume(static_cast<float>(lua_tonumber(state, kFirst)));
    return 0;
}
int Game::ScriptGetMasterVolume(lua_State* state) { return PushNumber(state, GetMasterVolume()); }
int Game::ScriptAddCollisionAssets(lua_State* state) {
    // Only an actor's own userdata: anything else would be deleted as an actor.
    AddCollisionAsset(Collision2D::Script::ToCollisionObject<Collision2D::CollisionActor>(state, kFirst));
    return 0;
}
int Game::ScriptGetCollisionAssets(lua_State* state) {
    // The lambda pushes one asset for each index. Entries are dereferenced untested, so
    // m_CollisionAssets must hold no null pointers.
    return Collision2D::Script::PushArray(state, m_CollisionAssets.size(),
                                          [&](std::size_t i) { m_CollisionAssets[i]->PushToLua(state); });
}
int Game::ScriptSetOneWayCollision(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetOneWayCollision(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int Game::ScriptAddManagedObject(lua_State* state) {
    // The name must be a real string; a number is refused here although ArgumentString could
    // convert it.
    if (ArgumentCount(state) < 2 || !IsString(state, kSecond)) return 0;
    // The dynamic_cast gives null for an engine object that is not a GameObject, and the test
    // below then ignores the call.
    auto* object = dynamic_cast<GameObject*>(static_cast<Core::Object*>(ScriptEngine::ToEngineObject(state, kFirst)));
    // The game deletes its managed objects outright: one that a layer or anything else
    // still counts would be deleted under its holder.
    if (object == nullptr || object->GetReferenceCount() != 0) return 0;
    AddManagedObject(object, ArgumentString(state, kSecond));
    return 0;
}

// ---------------------------------------------------------------------------------------
// Levels

int Game::ScriptGoToLevel(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    // The argument's type picks the route: 2.7 asks for level index 2, while the string "2" asks
    // for a level with that name. Other types do nothing.
    if (IsNumber(state, kFirst)) {
        std::uint32_t index = 0;
        if (ReadLevelIndex(state, kFirst, index)) GoToLevel(index);
    } else if (IsString(state, kFirst)) {
        GoToLevelByName(ArgumentString(state, kFirst));
    }
    return 0;
}
int Game::ScriptGoToNextLevel(lua_State*) {
    // Keeps the addition from wrapping round to level 0. The number of levels is not consulted
    // here, so on the last level an index past the end is passed to GoToLevel.
    if (m_CurrentLevelIndex < UINT32_MAX) GoToLevel(m_CurrentLevelIndex + 1);
    return 0;
}
int Game::ScriptGoToPreviousLevel(lua_State*) {
    // On level 0 the unsigned subtraction would wrap to 4294967295, so the call does nothing
    // there.
    if (m_CurrentLevelIndex > 0) GoToLevel(m_CurrentLevelIndex - 1);
    return 0;
}
int Game::ScriptGoToLastLevel(lua_State*) {
    // A missing factory counts as no levels. The test below then keeps `count - 1` from wrapping;
    // with 5 levels the request is for index 4.
    const std::uint32_t count = m_LevelFactory ? m_LevelFactory->GetLevelsCount() : 0;
    if (count > 0) GoToLevel(count - 1);
    return 0;
}
int Game::ScriptGoToFirstLevel(lua_State*) {
    GoToLevel(0);
    return 0;
}
int Game::ScriptGoToStartingLevel(lua_State*) {
    GoToLevel(m_StartingLevelIndex);
    return 0;
}
int Game::ScriptRestartLevel(lua_State*) {
    // A restart is an ordinary level request for the index that is already current.
    GoToLevel(m_CurrentLevelIndex);
    return 0;
}
int Game::ScriptGetLevelsCount(lua_State* state) {
    return PushNumber(state, m_LevelFactory ? m_LevelFactory->GetLevelsCount() : 0);
}
int Game::ScriptGetCurrentLevelIndex(lua_State* state) { return PushNumber(state, m_CurrentLevelIndex); }
int Game::ScriptGetCurrentLevel(lua_State* state) { return PushObject(state, m_CurrentLevel.Get()); }

// ---------------------------------------------------------------------------------------
// Network, through the installed network layer

int Game::ScriptNetworkStart(lua_State* state) {
    if (ArgumentCount(state) >= 1 && IsString(state, kFirst)) StartNetwork(ArgumentString(state, kFirst));
    return 0;
}
int Game::ScriptNetworkShutdown(lua_State* state) { return PushBoolean(state, m_Network->NetworkShutdown()); }
int Game::ScriptHostNetworkGame(lua_State* state) {
    std::int32_t maximumPlayers = 0;
    // With fewer than four arguments, or NaN as the player count, the script gets no value rather
    // than false, so it can tell a malformed call from a failed attempt to host.
    if (ArgumentCount(state) < 4 || !ReadClampedInt(state, kFourth, maximumPlayers)) return 0;
    return PushBoolean(state, HostNetwork(ArgumentString(state, kFirst), ArgumentString(state, kSecond),
                                          ArgumentString(state, kThird), maximumPlayers));
}
int Game::ScriptJoinNetworkGame(lua_State* state) {
    if (ArgumentCount(state) < 3) return 0;
    // The second argument is not read here: JoinNetwork receives the Lua state and the stack index
    // and takes the value itself.
    return PushBoolean(state,
                       JoinNetwork(ArgumentString(state, kFirst), state, kSecond, ArgumentString(state, kThird)));
}
int Game::ScriptIsNetworkGame(lua_State* state) { return PushBoolean(state, m_Network->IsNetworkGame()); }
int Game::ScriptIsServer(lua_State* state) { return PushBoolean(state, m_Network->IsServer()); }
// The network layer keeps the game's found sessions, taken anew every frame.
int Game::ScriptGetOnlineSessionsCount(lua_State* state) {
    return PushNumber(state, static_cast<double>(m_Network->GetOnlineSessionsCount()));
}
int Game::ScriptGetOnlineSession(lua_State* state) {
    if (ArgumentCount(state) < 1 || !IsNumber(state, kFirst)) return 0;
    const double index = std::trunc(lua_tonumber(state, kFirst));
    // Checked against the count at this moment, and as doubles, so the cast below only sees a
    // valid index. With 3 sessions 0 to 2 are accepted, 2.9 counts as 2, and 3 or NaN returns no
    // value.
    if (!(index >= 0.0) || index >= static_cast<double>(m_Network->GetOnlineSessionsCount())) return 0;
    return m_Network->PushOnlineSession(state, static_cast<std::size_t>(index));
}

// The table is produced from the GAME_SCRIPT_METHODS list, so a script method has to be in that
// list to get an entry here. The null pair marks the end.
const LuaMethodEntry<Game> Game::s_ScriptMethods[] = {
    GAME_SCRIPT_METHODS(LUA_METHOD_ENTRY, Game){nullptr, nullptr},
};

} // namespace Kelvane
