// A script's thread, its private globals and its kept bytecode.
#include "framework/script/LuaScript.h"

#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptFiles.h"
#include "framework/script/ScriptGlobals.h"

#include "core/ErrorReport.h"
#include "platform/Quit.h"

#include "lua.hpp"

namespace {

// Stack room the main state is given for each script (values).
constexpr int kStackRoom = 100;

// A script that does not compile ends the game: the player sees Lua's message first.
void ReportCompileError(const char* message) {
    PAL::ShowMessageBox("Script Error", message, PAL::IconError, PAL::ButtonsOK);
    PAL::PostQuit();
}

} // namespace

LuaScript::LuaScript() : m_ThreadReference(LUA_NOREF) {
    lua_State* main = ScriptEngine::GetState();
    if (main == nullptr) return;
    lua_checkstack(main, kStackRoom);
    m_Thread = lua_newthread(main);
    // The registry keeps the thread alive until the engine destroys this script.
    m_ThreadReference = luaL_ref(main, LUA_REGISTRYINDEX);
    lua_checkstack(m_Thread, ScriptEngine::kThreadStackRoom);

    // Private globals: a fresh table whose reads fall back to the shared globals.
    lua_newtable(m_Thread);
    lua_newtable(m_Thread);
    lua_pushvalue(m_Thread, LUA_GLOBALSINDEX);
    lua_setfield(m_Thread, -2, "__index");
    lua_setmetatable(m_Thread, -2);
    lua_replace(m_Thread, LUA_GLOBALSINDEX);

    // The wait functions find their script through the shared globals.
    lua_pushlightuserdata(main, m_Thread);
    lua_pushlightuserdata(main, this);
    lua_rawset(main, LUA_GLOBALSINDEX);
}

LuaScript::~LuaScript() = default;

int LuaScript::LoadFile(const char* path, bool allowBinary) {
    if (m_Thread == nullptr) return LUA_ERRFILE;
    const int status = ScriptEngine::LoadScriptFile(m_Thread, path, allowBinary);
    if (status != 0) {
        const char* message = lua_tostring(m_Thread, -1);
        m_LastError = message != nullptr ? message : "";
        ReportCompileError(m_LastError.c_str());
        lua_pop(m_Thread, 1);
        return status;
    }
    std::vector<std::uint8_t> stripped;
    if (ScriptEngine::DumpStripped(m_Thread, stripped))
        m_Bytecode.swap(stripped);
    else
        m_Bytecode.clear();
    return 0;
}

int LuaScript::Start(const char* path, bool allowBinary) {
    if (path == nullptr) return 0;
    m_Path = path;
    ScriptEngine::RenewThread(this);
    const int status = LoadFile(path, allowBinary);
    m_State = Ready;
    if (status != 0) return status;
    return Resume();
}

int LuaScript::StartFromBytecode(LuaScript* other) {
    if (m_Thread == nullptr || other == nullptr || !other->HasBytecode()) return LUA_ERRRUN;
    ScriptEngine::RenewThread(this);
    ScriptEngine::BytecodeSource source{other->m_Bytecode.data(), other->m_Bytecode.size()};
    const int status = lua_load(m_Thread, ScriptEngine::ReadBytecode, &source, "loaded_chunk");
    if (other != this) m_Bytecode = other->m_Bytecode;
    m_State = Ready;
    if (status != 0) {
        const char* message = lua_tostring(m_Thread, -1);
        m_LastError = message != nullptr ? message : "";
        lua_pop(m_Thread, 1);
        return status;
    }
    return Resume();
}

bool LuaScript::CallHook(const char* name, int arguments) {
    // The hook may start this script again, which can give it a new thread: the call is
    // finished and cleaned up on the thread it began on.
    lua_State* thread = m_Thread;
    if (thread == nullptr) return false;
    const int base = lua_gettop(thread) - arguments;  // below the arguments
    // The lookup itself may raise (a strict-globals guard), and this thread has no handler.
    bool ran = false;
    if (ScriptEngine::GetGlobalProtected(thread, name)) {
        lua_insert(thread, base + 1);
        ran = lua_pcall(thread, arguments, 0, 0) == 0;
    }
    lua_settop(thread, base);
    return ran;
}

int LuaScript::Resume() {
    lua_State* thread = m_Thread;
    m_Resuming = true;
    const int status = lua_resume(thread, 0);
    // A chunk that started this script again has moved it to a new thread, whose run has
    // set everything below already; of the old thread only its finished stack is cleared.
    if (thread != m_Thread) {
        if (status != LUA_YIELD) lua_settop(thread, 0);
        return status;
    }
    m_Resuming = false;
    if (status != 0 && status != LUA_YIELD) {
        const char* message = lua_tostring(thread, -1);
        m_LastError = message != nullptr ? message : "";
    }
    // A finished or failed main chunk leaves its results or its message on the thread,
    // where nothing would ever read them; a waiting chunk keeps its stack.
    if (status != LUA_YIELD) lua_settop(thread, 0);
    // A suspended or failed chunk leaves its frames on the thread for good; calls made
    // later run above them. The engine compares against this to tell a running thread.
    m_IdleDepth = 0;
    lua_Debug frame;
    while (lua_getstack(thread, m_IdleDepth, &frame) != 0) ++m_IdleDepth;
    return status;
}

void LuaScript::WaitFrames(std::int32_t frames) {
    m_FramesToWait = frames;
    m_State = WaitingForFrames;
}

void LuaScript::WaitUntil(float wakeTime) {
    m_WakeTime = wakeTime;
    m_State = WaitingForTime;
}

void LuaScript::WaitFor(float seconds) {
    m_WakeTime = m_CurrentTime + seconds;
    m_State = WaitingForTime;
}
