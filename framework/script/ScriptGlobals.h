// Reading and writing a script's globals and table fields from outside its thread. That
// thread is usually idle or suspended, with no protected call of its own: a Lua error
// raised there (by a metamethod such as a strict-globals guard or a class's __index)
// would find no handler and end the process, so each access runs under a protected call
// on the thread.
#pragma once

struct lua_State;

namespace ScriptEngine {

// Pushes the global `name` of `thread` (its own globals, then the shared ones) and returns
// true. When a metamethod raises, Lua's message is pushed instead and the result is false.
bool GetGlobalProtected(lua_State* thread, const char* name);

// Pops the value on top of `thread` into its global `name` and returns true. When a
// metamethod raises, the value is replaced by Lua's message and the result is false.
bool SetGlobalProtected(lua_State* thread, const char* name);

// Calls the global function `name` of `thread` with no arguments and one result: true with
// the result pushed, false with Lua's message pushed when the lookup or the call fails.
bool CallGlobalProtected(lua_State* thread, const char* name);

// The script method ObjectFunction: calls the global function `name` of `thread` with the
// values of `state` from `firstArgument` to its top, copied across, and copies back
// `wanted` results (0 to `maxResults`) to `state`. A failed lookup or call hands back its
// message as the one result, and only when results were asked for. Returns the number of
// values pushed on `state`; `thread` is left as it was.
int CallGlobalForState(lua_State* state, lua_State* thread, const char* name, int firstArgument, int wanted,
                       int maxResults);

// The script method ObjectFunction of every scripted object, called as
// obj:ObjectFunction(name [, wanted, arguments...]): calls `name` on `thread` (the object's
// script; null when it has none) as CallGlobalForState does. A name that is not a string or
// an object without a script answers nothing; the wanted count is clamped to 0..maxResults,
// NaN counting as 0.
int CallObjectFunction(lua_State* state, lua_State* thread, int maxResults);

// Pushes field `name` of the table at `index` of `thread` as an ordinary read would (a
// metatable's __index applies) and returns true. When a metamethod raises, Lua's message
// is pushed instead and the result is false.
bool GetFieldProtected(lua_State* thread, int index, const char* name);

} // namespace ScriptEngine
