// Recognises engine objects among Lua values: a full userdata is an engine object only
// when the engine made it for a bound class, so that values such as the io library's file
// handles, or userdata given a class's metatable through the debug library, are never
// taken for objects.
#pragma once

#include "core/ScriptUserdata.h"

struct lua_State;

namespace ScriptEngine {

// What a class binding tells the value copy about its objects: the class's script name
// and how to push one of its objects onto another Lua state (the object's own PushToLua).
using ScriptClassInfo = Core::ScriptClassTag;

// Records the table at `metatableIndex` as the metatable of the bound class `info`
// (which must live as long as the program): objects pushed under its name carry `info`.
// Leaves the stack as it was.
void RegisterObjectMetatable(lua_State* state, int metatableIndex, const ScriptClassInfo* info);

// The object address held by the value at `index` when it is a userdata of a bound class
// whose object still lives, else null. `info` receives the class when not null. Never
// raises a Lua error; leaves the stack as it was.
void* ToEngineObject(lua_State* state, int index, const ScriptClassInfo** info = nullptr);

} // namespace ScriptEngine
