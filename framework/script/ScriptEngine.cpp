// The main Lua state, the live script list and the bytecode buffers.
#include "framework/script/ScriptEngine.h"

#include "framework/script/LuaScript.h"
#include "framework/script/ScriptFiles.h"
#include "framework/script/ScriptLibrary.h"
#include "framework/script/StrippedChunk.h"

#include "core/File.h"
#include "platform/PathResolver.h"

#include "lua.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

// What the engine does to a script that only it may do.
class ScriptEngineAccess {
public:
    static void MarkDestroyed(LuaScript* script) { script->m_Destroyed = 1; }
    static int ThreadReference(const LuaScript* script) { return script->m_ThreadReference; }
    static int IdleDepth(const LuaScript* script) { return script->m_IdleDepth; }
    static void SetThread(LuaScript* script, lua_State* thread, int reference) {
        script->m_Thread = thread;
        script->m_ThreadReference = reference;
        script->m_IdleDepth = 0;
    }
};

namespace ScriptEngine {

namespace {

struct PendingThread {
    lua_State* thread;
    int reference;
    int idleDepth;
};

lua_State* g_State = nullptr;
std::uint32_t g_Generation = 0;
// The last generation handed out: a generation is never current twice, so a pointer kept
// with one that is gone stays untrusted even after a parked engine comes back.
std::uint32_t g_LastGeneration = 0;
std::vector<LuaScript*> g_Scripts;
std::vector<std::uint8_t> g_Scratch;
// Threads of destroyed scripts that were still executing when their script went away:
// their registry anchors are dropped once they are idle, never under a running call.
std::vector<PendingThread> g_PendingThreads;

// An engine put aside whole: its state, its scripts and the generation they belong to.
struct ParkedEngine {
    bool present = false;
    lua_State* state = nullptr;
    std::uint32_t generation = 0;
    std::vector<LuaScript*> scripts;
    std::vector<PendingThread> pendingThreads;
};
ParkedEngine g_Parked;

// Closes `state`, then deletes `scripts`: their destructors touch no Lua state.
void CloseEngine(lua_State* state, std::vector<LuaScript*>& scripts) {
    if (state != nullptr) lua_close(state);
    std::vector<LuaScript*> closing;
    closing.swap(scripts);
    for (LuaScript* script : closing) {
        ScriptEngineAccess::MarkDestroyed(script);
        delete script;
    }
}

int CountFrames(lua_State* thread) {
    lua_Debug frame;
    int depth = 0;
    while (lua_getstack(thread, depth, &frame) != 0) ++depth;
    return depth;
}

// A thread executes right now when it has more call frames than it keeps while idle
// (none after a finished chunk; those of the suspended or failed chunk otherwise).
bool IsExecuting(lua_State* thread, int idleDepth) { return CountFrames(thread) > idleDepth; }

void ReleasePendingThreads() {
    auto idle = [](const PendingThread& pending) {
        if (IsExecuting(pending.thread, pending.idleDepth)) return false;
        luaL_unref(g_State, LUA_REGISTRYINDEX, pending.reference);
        return true;
    };
    g_PendingThreads.erase(std::remove_if(g_PendingThreads.begin(), g_PendingThreads.end(), idle),
                           g_PendingThreads.end());
}

// Forgets the thread-to-script entry and drops the thread's anchor so Lua can collect it.
void ReleaseThread(LuaScript* script) {
    lua_State* thread = script->GetThread();
    if (g_State == nullptr || thread == nullptr) return;
    lua_checkstack(g_State, 2);
    lua_pushlightuserdata(g_State, thread);
    lua_pushnil(g_State);
    lua_rawset(g_State, LUA_GLOBALSINDEX);
    const int reference = ScriptEngineAccess::ThreadReference(script);
    const int idleDepth = ScriptEngineAccess::IdleDepth(script);
    if (IsExecuting(thread, idleDepth))
        g_PendingThreads.push_back({thread, reference, idleDepth});
    else
        luaL_unref(g_State, LUA_REGISTRYINDEX, reference);
}

int AppendToFile(lua_State*, const void* data, size_t size, void* file) {
    return std::fwrite(data, 1, size, static_cast<std::FILE*>(file)) == size ? 0 : 1;
}

} // namespace

void Initialize() {
    if (g_State != nullptr) Shutdown();
    g_State = luaL_newstate();
    luaL_openlibs(g_State);
    RouteMathRandom(g_State);
    OpenScriptLibrary(g_State);
    lua_settop(g_State, 0);
}

void Shutdown() {
    g_Generation = ++g_LastGeneration;
    lua_State* state = g_State;
    g_State = nullptr;
    g_PendingThreads.clear();
    CloseEngine(state, g_Scripts);
    g_Scratch.clear();
}

void Park() {
    DiscardParked();
    g_Parked.present = true;
    g_Parked.state = g_State;
    g_Parked.generation = g_Generation;
    g_Parked.scripts.swap(g_Scripts);
    g_Parked.pendingThreads.swap(g_PendingThreads);
    g_State = nullptr;
    g_Scripts.clear();
    g_PendingThreads.clear();
    g_Scratch.clear();
    g_Generation = ++g_LastGeneration;
}

bool HasParked() { return g_Parked.present; }

void RestoreParked() {
    if (!g_Parked.present) return;
    Shutdown();
    g_State = g_Parked.state;
    g_Generation = g_Parked.generation;
    g_Scripts.swap(g_Parked.scripts);
    g_PendingThreads.swap(g_Parked.pendingThreads);
    g_Parked = ParkedEngine();
}

void DiscardParked() {
    if (!g_Parked.present) return;
    ParkedEngine parked;
    std::swap(parked, g_Parked);
    CloseEngine(parked.state, parked.scripts);
}

lua_State* GetState() { return g_State; }

std::uint32_t GetGeneration() { return g_Generation; }

void CollectGarbage() {
    if (g_State != nullptr) lua_gc(g_State, LUA_GCCOLLECT, 0);
}

void RenewThread(LuaScript* script) {
    lua_State* old = script->GetThread();
    if (g_State == nullptr || old == nullptr || !lua_checkstack(g_State, 3) || !lua_checkstack(old, 1)) return;
    lua_Debug frame;
    if (lua_status(old) == 0 && lua_getstack(old, 0, &frame) == 0) return;  // idle after a finished chunk

    lua_State* fresh = lua_newthread(g_State);
    const int reference = luaL_ref(g_State, LUA_REGISTRYINDEX);
    lua_checkstack(fresh, kThreadStackRoom);
    lua_pushvalue(old, LUA_GLOBALSINDEX);
    lua_xmove(old, fresh, 1);
    lua_replace(fresh, LUA_GLOBALSINDEX);
    ReleaseThread(script);
    ScriptEngineAccess::SetThread(script, fresh, reference);
    lua_pushlightuserdata(g_State, fresh);
    lua_pushlightuserdata(g_State, script);
    lua_rawset(g_State, LUA_GLOBALSINDEX);
}

LuaScript* CreateScript() {
    if (g_State == nullptr) return nullptr;
    ReleasePendingThreads();
    auto* script = ENGINE_NEW LuaScript();
    g_Scripts.push_back(script);
    return script;
}

void DestroyScript(LuaScript* script) {
    if (script == nullptr) return;
    auto found = std::find(g_Scripts.begin(), g_Scripts.end(), script);
    if (found == g_Scripts.end()) return;
    g_Scripts.erase(found);
    ReleaseThread(script);
    ReleasePendingThreads();
    ScriptEngineAccess::MarkDestroyed(script);
    delete script;
}

LuaScript* FindScript(const Core::String& path) {
    // Only a script that holds bytecode can serve another: one whose file did not
    // compile keeps its path but has nothing to start from.
    for (LuaScript* script : g_Scripts)
        if (script->HasBytecode() && script->GetPath() == path) return script;
    return nullptr;
}

LuaScript* GetScriptOfThread(lua_State* thread) {
    if (g_State == nullptr || thread == nullptr || !lua_checkstack(g_State, 2)) return nullptr;
    lua_pushlightuserdata(g_State, thread);
    lua_rawget(g_State, LUA_GLOBALSINDEX);
    auto* script = static_cast<LuaScript*>(lua_touserdata(g_State, -1));
    lua_pop(g_State, 1);
    return script;
}

const std::vector<LuaScript*>& GetLiveScripts() { return g_Scripts; }

void CompileFile(const char* sourcePath, const char* targetPath) {
    if (g_State == nullptr || sourcePath == nullptr || targetPath == nullptr) return;
    const int top = lua_gettop(g_State);
    std::vector<std::uint8_t> stripped;
    const bool compiled = LoadScriptFile(g_State, sourcePath, true) == 0 && DumpStripped(g_State, stripped);
    lua_settop(g_State, top);
    if (!compiled) return;

    // A target that cannot be written completely is not left behind half written.
    const std::string target = PAL::ResolvePath(targetPath);
    std::FILE* file = Core::OpenRegularFile(target.c_str(), true);
    if (file == nullptr) return;
    const bool written = AppendToFile(g_State, stripped.data(), stripped.size(), file) == 0;
    if (std::fclose(file) != 0 || !written) std::remove(target.c_str());
}

bool DumpStripped(lua_State* state, std::vector<std::uint8_t>& stripped) {
    if (lua_type(state, -1) != LUA_TFUNCTION || lua_iscfunction(state, -1)) return false;
    g_Scratch.clear();
    const bool dumped = lua_dump(state, WriteBytecode, nullptr) == 0 &&
                        StripChunk(g_Scratch.data(), g_Scratch.size(), stripped);
    g_Scratch.clear();
    return dumped;
}

int WriteBytecode(lua_State*, const void* data, std::size_t size, void*) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    g_Scratch.insert(g_Scratch.end(), bytes, bytes + size);
    return 0;
}

const char* ReadBytecode(lua_State*, void* source, std::size_t* size) {
    auto* block = static_cast<BytecodeSource*>(source);
    *size = block->size;
    block->size = 0;
    return *size != 0 ? reinterpret_cast<const char*>(block->data) : nullptr;
}

} // namespace ScriptEngine
