#include "game/app/MyLevelFactory.h"

#include "framework/Level.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/script/ScriptObjects.h"
#include "platform/FileSystem.h"

#include "lua.hpp"

#include <cmath>
#include <cstring>

namespace {

// The classes whose objects are levels: the framework's and the game's level classes.
// Any other userdata (a sprite, a shape) is not taken for a level.
const char* const kLevelClasses[] = {
    "Level", "CommonLevelsClass", "MenuClass", "GameLevelClass", "GameLevelClass_S1", "GameLevelClass_T",
    "GameLevelClass_S2",
};

Kelvane::Level* ToLevel(lua_State* thread, int index) {
    const ScriptEngine::ScriptClassInfo* info = nullptr;
    void* object = ScriptEngine::ToEngineObject(thread, index, &info);
    if (object == nullptr || info == nullptr || info->name == nullptr) return nullptr;
    for (const char* name : kLevelClasses)
        if (std::strcmp(info->name, name) == 0) return dynamic_cast<Kelvane::Level*>(static_cast<Core::Object*>(object));
    return nullptr;
}

// Pushes the global function `name` of `thread` and calls it in protected mode; true with
// `results` values pushed, false with the thread's stack somewhere above `base` (the
// caller sets it back).
bool CallGlobal(lua_State* thread, const char* name, int arguments, int results) {
    // The arguments were pushed first: the function goes below them.
    if (!ScriptEngine::GetGlobalProtected(thread, name)) return false;
    lua_insert(thread, -(arguments + 1));
    return lua_pcall(thread, arguments, results, 0) == 0;
}

} // namespace

Core::String MyLevelFactory::GetDefaultPath() {
    Core::String path(PAL::GetExecutableDirectory());
    path += "\\Resources\\Scripts\\LevelFactory.Lua";
    return path;
}

MyLevelFactory::MyLevelFactory(const Core::String& path) : m_Path(path) { StartScript(); }

void MyLevelFactory::StartScript() {
    m_Script = ScriptEngine::CreateScript();
    m_Generation = ScriptEngine::GetGeneration();
    if (m_Script != nullptr) m_Script->Start(m_Path.c_str());
}

LuaScript* MyLevelFactory::GetScript() {
    return CurrentThread() != nullptr ? m_Script : nullptr;
}

lua_State* MyLevelFactory::CurrentThread() {
    if (ScriptEngine::GetState() == nullptr) return nullptr;
    // The script engine was restarted since (a saved game's load): the old script is
    // gone with it, and the factory carries on with a fresh run.
    if (m_Script == nullptr || m_Generation != ScriptEngine::GetGeneration()) {
        m_Script = nullptr;
        Reload();
    }
    return m_Script != nullptr ? m_Script->GetThread() : nullptr;
}

std::uint32_t MyLevelFactory::GetLevelsCount() {
    lua_State* thread = CurrentThread();
    if (thread == nullptr) return 0;
    const int base = lua_gettop(thread);
    std::uint32_t count = 0;
    if (CallGlobal(thread, "GetLevelsCount", 0, 1) && lua_isnumber(thread, -1)) {
        // Truncated toward zero; NaN, infinities and numbers past the range give none.
        const double number = std::trunc(lua_tonumber(thread, -1));
        if (number >= 1.0 && number <= 2147483647.0) count = static_cast<std::uint32_t>(number);
    }
    lua_settop(thread, base);
    return count;
}

Kelvane::Level* MyLevelFactory::CreateLevel(std::uint32_t index) {
    lua_State* thread = CurrentThread();
    if (thread == nullptr) return nullptr;
    const int base = lua_gettop(thread);
    Kelvane::Level* level = nullptr;
    lua_pushnumber(thread, static_cast<lua_Number>(index));
    if (CallGlobal(thread, "CreateLevel", 1, 1)) level = ToLevel(thread, -1);
    lua_settop(thread, base);
    return level;
}

void MyLevelFactory::Reload() {
    LuaScript* previous = m_Script;
    const bool previousLives = previous != nullptr && m_Generation == ScriptEngine::GetGeneration();
    StartScript();
    // The previous run's globals go with its script; nothing else holds it.
    if (previousLives && previous != m_Script) ScriptEngine::DestroyScript(previous);
    if (m_Script == nullptr) return;
    lua_State* thread = m_Script->GetThread();
    const int base = lua_gettop(thread);
    CallGlobal(thread, "Reset", 0, 0);
    lua_settop(thread, base);
}

bool MyLevelFactory::GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) {
    lua_State* thread = CurrentThread();
    if (thread == nullptr) return false;
    const int base = lua_gettop(thread);
    bool found = false;
    lua_pushlstring(thread, name.data(), name.size());
    // A failed call leaves its message, and nil or a text is no index.
    if (CallGlobal(thread, "GetLevelIndexFromName", 1, 1) && lua_type(thread, -1) == LUA_TNUMBER) {
        const double number = std::trunc(lua_tonumber(thread, -1));
        if (number >= 0.0 && number <= 4294967295.0) {
            index = static_cast<std::uint32_t>(number);
            found = true;
        }
    }
    lua_settop(thread, base);
    return found;
}
