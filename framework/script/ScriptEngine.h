// The process's one Lua state, the live scripts of every scripted object, and the
// kept bytecode that lets further instances of a script file start without parsing it.
#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct lua_State;
class LuaScript;

namespace ScriptEngine {

// Creates the main state with the standard libraries (math.random drawing from the
// engine's generator) and the global table `Script`. A running engine is shut down first.
void Initialize();
// Closes the main state, then deletes every live script.
void Shutdown();

// A restart that can be taken back (a saved game's load, which must leave the running
// scripts exactly as they were when the file turns out damaged). Park puts the running
// engine aside whole (state, scripts, generation) and leaves none started, as Shutdown
// would; RestoreParked shuts down whatever runs now and brings the parked engine back as
// it was; DiscardParked finishes the shutdown of the parked engine (its state closed, its
// scripts deleted). One engine is parked at a time: Park discards an earlier one.
void Park();
bool HasParked();
void RestoreParked();
void DiscardParked();

// The main state; null while the engine is not started.
lua_State* GetState();
// Changes at every shutdown. Script pointers kept across a restart name deleted scripts
// (whose memory the pool may hand out again), so holders keep the generation with the
// pointer and trust the pointer only while it is unchanged.
std::uint32_t GetGeneration();

// A full collection cycle of the main state: what ended scripts held (their globals, the
// userdata of their objects, and through them textures and sounds) is freed at once
// instead of over the frames the incremental collector would take. Not to be called
// from inside a script.
void CollectGarbage();

// A new script appended to the live list (the engine owns it). Null when not started.
LuaScript* CreateScript();
// Deletes a live script and releases its thread; anything else (null, a pointer deleted
// by a shutdown) is ignored.
void DestroyScript(LuaScript* script);
// Gives a script that is started again a fresh thread with the same private globals, unless
// its thread is idle after a finished chunk: a suspended or failed chunk cannot be
// replaced on its own thread (resuming it would continue the old chunk or fail), and a
// running one must not be. The old thread lives on as long as it still runs.
void RenewThread(LuaScript* script);
// Values of room given to every script thread's stack.
constexpr int kThreadStackRoom = 100;

// The first live script started from `path` (exact comparison) that holds bytecode.
LuaScript* FindScript(const Core::String& path);
// The live script whose thread is `thread`, or null (the main state, a destroyed script).
LuaScript* GetScriptOfThread(lua_State* thread);
const std::vector<LuaScript*>& GetLiveScripts();

// Writes the stripped chunk of the source file to the target file. Does nothing when a
// path is null, the source does not compile or the target cannot be written.
void CompileFile(const char* sourcePath, const char* targetPath);

// Dumps the Lua function on top of `state` (left there) as a stripped chunk, through
// the engine's scratch buffer. False when it is not a Lua function.
bool DumpStripped(lua_State* state, std::vector<std::uint8_t>& stripped);

// lua_Writer that appends each block of a dump to the scratch buffer.
int WriteBytecode(lua_State* state, const void* data, std::size_t size, void* unused);

// lua_Reader over a kept bytecode block, handed out whole in one piece.
struct BytecodeSource {
    const std::uint8_t* data;
    std::size_t size;
};
const char* ReadBytecode(lua_State* state, void* source, std::size_t* size);

} // namespace ScriptEngine
