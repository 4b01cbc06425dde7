// One object's script: a Lua thread of the main state whose globals are private to it
// and fall back to the shared globals, with the stripped bytecode of its chunk kept so
// that further objects of the same file start without parsing it.
#pragma once

#include "core/Object.h"
#include "core/String.h"

#include <cstdint>
#include <vector>

struct lua_State;

class LuaScript : public Core::Object {
public:
    // The value 2 is not used.
    enum State : std::int32_t { New = 0, Ready = 1, WaitingForTime = 3, WaitingForFrames = 4 };

    // Made by ScriptEngine::CreateScript: creates the thread in the main state.
    LuaScript();
    ~LuaScript() override;
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Compiles the file into the thread and keeps its stripped bytecode. A file that does
    // not compile shows the "Script Error" box and asks the application to quit; nothing
    // is kept. Returns 0 or Lua's load error code. `allowBinary` false refuses precompiled
    // chunks (names from saved games or the network).
    int LoadFile(const char* path, bool allowBinary = true);
    // Stores the path, compiles the file and runs its main chunk. Returns lua_resume's
    // result (0 ended, LUA_YIELD waiting, else an error code), the load's error code when
    // it did not compile, and 0 for a null path (nothing done). A script started again runs
    // the file anew, with the globals it has, also when its earlier chunk waits or failed
    // (then on a fresh thread: GetThread changes).
    int Start(const char* path, bool allowBinary = true);
    // Runs the bytecode kept by `other` (this script itself included) under the chunk
    // name "loaded_chunk", and keeps a copy of it. The path stays as it was.
    int StartFromBytecode(LuaScript* other);

    // The framework calls a script's hooks only while this is false.
    bool IsBusy() const { return m_State != Ready; }

    // Calls the global function `name` of this script (its own globals first, then the
    // shared ones) with the `arguments` values the caller pushed on the thread, in
    // protected mode and without results. A failing or missing function is ignored. The
    // arguments are consumed: the thread's stack is left as it was before they were
    // pushed. Returns true when the function ran to its end. Does not look at IsBusy.
    bool CallHook(const char* name, int arguments = 0);

    lua_State* GetThread() const { return m_Thread; }
    std::int32_t GetState() const { return m_State; }
    float GetCurrentTime() const { return m_CurrentTime; }
    float GetWakeTime() const { return m_WakeTime; }
    std::int32_t GetFramesToWait() const { return m_FramesToWait; }
    bool IsDestroyed() const { return m_Destroyed != 0; }
    const Core::String& GetPath() const { return m_Path; }
    const std::vector<std::uint8_t>& GetBytecode() const { return m_Bytecode; }
    bool HasBytecode() const { return !m_Bytecode.empty(); }
    // Lua's message of the last load or main-chunk failure (for diagnostics), else empty.
    const Core::String& GetLastError() const { return m_LastError; }

    // True while the engine resumes the thread (its main chunk runs): only then can a
    // wait suspend it. A hook runs under a protected call, which cannot be suspended.
    bool IsResuming() const { return m_Resuming; }

    // The wait functions of the `Script` library.
    void WaitFrames(std::int32_t frames);
    void WaitUntil(float wakeTime);
    void WaitFor(float seconds);

private:
    friend class ScriptEngineAccess;

    int Resume();

    lua_State* m_Thread = nullptr;
    float m_CurrentTime = 0.0f;   // seconds; nothing in the engine advances it
    float m_WakeTime = 0.0f;      // seconds
    std::int32_t m_FramesToWait = 0;
    std::int32_t m_State = New;
    std::uint8_t m_Destroyed = 0;
    bool m_Resuming = false;
    std::vector<std::uint8_t> m_Bytecode;
    Core::String m_Path;
    Core::String m_LastError;
    int m_ThreadReference;        // the registry slot that keeps the thread alive
    int m_IdleDepth = 0;          // call frames the thread keeps between calls (see Resume)
};
