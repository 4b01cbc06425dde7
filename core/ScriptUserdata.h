// How scripts hold engine objects. Each object has one userdata per Lua state, found again
// on every later push, so two pushes of one object compare equal and a push allocates
// nothing after the first. The userdata names its class by a tag that only C++ writes
// (scripts cannot write a userdata's bytes), and reaches its object through a handle
// that the object empties when it is destroyed: a script that kept the userdata then
// finds no object instead of freed memory.
#pragma once

#include "core/Base.h"

#include "lua.hpp"

#include <cstdint>

namespace Core {

class Object;

// One bound class; its address is the tag of the class's userdata.
struct ScriptClassTag {
    const char* name;                             // the class's script name
    int (*push)(lua_State* target, void* object); // pushes an object of the class (its PushToLua)
};

// Where userdata find their object. An engine object shares one counted handle with its
// userdata (one count for the object while it lives, one per userdata); a value outside
// the object model uses the handle inside its userdata, which nothing empties. Shared
// handles come from the engine's pool, as the objects themselves.
struct ScriptHandle : Base {
    ScriptHandle(void* held, std::int32_t count) : object(held), references(count) {}
    void* object;  // null once the object is destroyed
    std::int32_t references;
};

// The whole content of an object userdata.
struct ScriptUserdata {
    ScriptHandle* handle;
    const ScriptClassTag* tag;  // null when no binding was known for the class
    ScriptHandle own;
    // Set only for a copy made for the script alone (PushOwnedValueUserdata): collecting
    // the userdata frees it, since nothing else holds it.
    void (*destroy)(void* value);
};

// Makes `tag` the class pushed under its name (the last registration of a name wins). The
// tag must live as long as the program.
void RegisterScriptClassTag(const ScriptClassTag* tag);
const ScriptClassTag* FindScriptClassTag(const char* name);

// The block of the value at `index` when it is a userdata the engine made, else null.
// Scripts make no userdata of this size, so a block found here is one the engine wrote.
inline ScriptUserdata* ToScriptUserdata(lua_State* state, int index) {
    // A light userdata has no length and a string no userdata address.
    void* block = lua_touserdata(state, index);
    return block != nullptr && lua_objlen(state, index) == sizeof(ScriptUserdata) ? static_cast<ScriptUserdata*>(block)
                                                                                  : nullptr;
}

// The object held at `index` when it is a userdata of the class named `scriptName` and its
// object lives, else null. Never raises.
void* ToScriptObject(lua_State* state, int index, const char* scriptName);

// Pushes the userdata of `object` with the metatable registered under `scriptName`: the one
// made by an earlier push into this state while it is still held, else a new one (nil for
// a null object). `tag` may be given when known, else it is found by the name. Objects
// whose metatable does not collect through CollectScriptUserdata get a userdata that no
// binding accepts. Returns 1.
int PushObjectUserdata(lua_State* state, Object* object, const char* scriptName,
                       const ScriptClassTag* tag = nullptr);
// Pushes a new userdata holding `value`, an object outside the object model that scripts
// may hold (nothing empties it). Returns 1.
int PushValueUserdata(lua_State* state, void* value, const char* scriptName, const ScriptClassTag* tag = nullptr);

// As PushValueUserdata, for a copy that nothing but this userdata holds (a value a getter
// made for the script): `destroy` frees it when the userdata is collected, so a getter
// called every frame frees what it made. Returns 1.
int PushOwnedValueUserdata(lua_State* state, void* value, void (*destroy)(void* value), const char* scriptName,
                           const ScriptClassTag* tag = nullptr);

// The __gc of every bound class: gives back the userdata's count on its handle and never
// touches the object, but for an owned copy, which it frees. Safe on any value, and when called by a script more than once.
int CollectScriptUserdata(lua_State* state);

// For Core::Object's destructor: empties the handle and gives back the object's count.
void DetachScriptHandle(ScriptHandle* handle);

} // namespace Core
