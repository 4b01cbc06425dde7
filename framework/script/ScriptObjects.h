// Recognises engine objects among Lua values: a full userdata is an engine object only
// when its metatable is one that a class binding registered, so that values such as the
// io library's file handles are never taken for objects.
#pragma once

struct lua_State;

namespace ScriptEngine {

// What a class binding tells the value copy about its objects: the class's script name
// and how to push one of its objects onto another Lua state (the object's own PushToLua).
struct ScriptClassInfo {
    const char* name;
    int (*push)(lua_State* target, void* object);
};

// Records the table at `metatableIndex` as the metatable of the bound class `info`
// (which must live as long as the state). Leaves the stack as it was.
void RegisterObjectMetatable(lua_State* state, int metatableIndex, const ScriptClassInfo* info);

// The object address held by the value at `index` when it is a full userdata of one
// pointer whose metatable was registered above, else null (also for a null address).
// `info` receives the class when not null. Never raises a Lua error; leaves the stack as it was.
void* ToEngineObject(lua_State* state, int index, const ScriptClassInfo** info = nullptr);

} // namespace ScriptEngine
