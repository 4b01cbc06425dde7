// Script face of Kelvane::Level ("Level"): the level is at stack index 1 and the
// arguments follow; wrong or missing arguments change nothing and return no values.
#include "framework/Level.h"

#include "audio/JukeBox.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Viewport.h"
#include "framework/script/LuaScript.h"
#include "framework/script/LuaValues.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/script/ScriptObjects.h"
#include "lua.hpp"

#include <cmath>

namespace Kelvane {

namespace {

// Turns script calls into operations on the level. A method checks its arguments by Lua type or by
// dynamic_cast, then hands them to the member functions that C++ code uses, or reads or writes a
// field directly. Its return value tells Lua how many values on top of the stack are results, so 0
// means the script receives nothing. The helpers below hold the shared argument checks and the
// building of result tables.
constexpr int kFirst = 2;
constexpr int kSecond = 3;

// The level itself is not counted: a call with one argument has a stack top of 2 and gives 1.
int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }
bool IsNumber(lua_State* state, int index) { return lua_type(state, index) == LUA_TNUMBER; }

Core::Object* ToObject(lua_State* state, int index) {
    return static_cast<Core::Object*>(ScriptEngine::ToEngineObject(state, index));
}

int PushNumber(lua_State* state, double value) {
    lua_pushnumber(state, value);
    return 1;
}

int PushObject(lua_State* state, Core::Object* object) { return object != nullptr ? object->PushToLua(state) : 0; }

// A number argument as an index: truncated toward zero; negative, NaN and huge ones name
// no entry.
bool ReadIndex(lua_State* state, int index, std::uint32_t& value) {
    const double number = lua_tonumber(state, index);
    // The negated test also catches NaN, which fails every comparison. The upper bound is 2^32,
    // since casting a larger double to 32 bits is undefined. So 2.9 gives 2, while -0.5 is refused
    // and not rounded to 0.
    if (!(number >= 0.0) || number >= 4294967296.0) return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

int PushObjects(lua_State* state, const std::vector<GameObject*>& objects) {
    lua_createtable(state, static_cast<int>(objects.size()), 0);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i]->PushToLua(state);
        // Lua arrays start at 1, so objects[0] lands at key 1. The call pops the pushed object,
        // leaving the table on top for the next round; this relies on PushToLua having pushed
        // exactly one value.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int PushObjectsNamed(Level& level, lua_State* state, int index) {
    std::vector<GameObject*> objects;
    level.CollectGameObjectsByName(Core::String(lua_tostring(state, index)), objects);
    return PushObjects(state, objects);
}

// Numbers pass too because lua_tostring converts them, so 7 is taken as the name "7".
bool IsName(lua_State* state, int index) {
    return lua_type(state, index) == LUA_TSTRING || IsNumber(state, index);
}

} // namespace

int Level::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// Expands the same list that declares the methods in the class, so a name added there also needs a
// definition here. The null row marks the end.
const LuaMethodEntry<Level> Level::s_ScriptMethods[] = {
    LEVEL_SCRIPT_METHODS(LUA_METHOD_ENTRY, Level)
    {nullptr, nullptr},
};

int Level::ScriptObjectFunction(lua_State* state) {
    LuaScript* script = GetScript();
    // Without a running level script the thread passed on is null.
    return ScriptEngine::CallObjectFunction(state, script != nullptr ? script->GetThread() : nullptr, kMaxObjectFunctionResults);
}

int Level::ScriptAddManagedObject(lua_State* state) {
    if (ArgumentCount(state) < 2 || !IsName(state, kSecond)) return 0;
    Core::Object* object = ToObject(state, kFirst);
    if (object == nullptr) return 0;
    AddManagedObject(*object, Core::String(lua_tostring(state, kSecond)));
    return 0;
}

int Level::ScriptSetName(lua_State* state) {
    if (IsName(state, kFirst)) m_Name = Core::String(lua_tostring(state, kFirst));
    return 0;
}

int Level::ScriptGetName(lua_State* state) {
    lua_pushlstring(state, m_Name.data(), m_Name.size());
    return 1;
}

int Level::ScriptAddLayer(lua_State* state) {
    // The cast gives null for an object of another class, so such an argument leaves the layers as
    // they were.
    if (auto* layer = dynamic_cast<Layer*>(ToObject(state, kFirst))) AppendLayer(*layer);
    return 0;
}

int Level::ScriptGetLayersCount(lua_State* state) { return PushNumber(state, GetLayersCount()); }

int Level::ScriptGetLayer(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    // The type decides the lookup: the number 2 is an index, while the string "2" is searched as a
    // name. A lookup that finds nothing returns no values.
    if (IsNumber(state, kFirst)) {
        std::uint32_t index = 0;
        return ReadIndex(state, kFirst, index) ? PushObject(state, GetLayer(index)) : 0;
    }
    if (lua_type(state, kFirst) != LUA_TSTRING) return 0;
    return PushObject(state, FindLayer(Core::String(lua_tostring(state, kFirst))));
}

int Level::ScriptAddViewport(lua_State* state) {
    if (auto* viewport = dynamic_cast<Viewport*>(ToObject(state, kFirst))) AppendViewport(*viewport);
    return 0;
}

int Level::ScriptRemoveViewport(lua_State* state) {
    if (auto* viewport = dynamic_cast<Viewport*>(ToObject(state, kFirst))) RemoveViewport(*viewport);
    return 0;
}

int Level::ScriptGetViewportsCount(lua_State* state) { return PushNumber(state, GetViewportsCount()); }

int Level::ScriptGetViewport(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    if (IsNumber(state, kFirst)) {
        std::uint32_t index = 0;
        return ReadIndex(state, kFirst, index) ? PushObject(state, GetViewport(index)) : 0;
    }
    if (lua_type(state, kFirst) != LUA_TSTRING) return 0;
    return PushObject(state, FindViewport(Core::String(lua_tostring(state, kFirst))));
}

int Level::ScriptCreateJukeBox(lua_State* state) {
    if (auto* jukebox = dynamic_cast<JukeBox*>(ToObject(state, kFirst))) SetJukeBox(jukebox);
    return 0;
}

int Level::ScriptGetJukeBox(lua_State* state) {
    // A level without a jukebox answers with an explicit nil, one value, unlike the layer and
    // viewport lookups, which return none.
    if (!m_JukeBox) {
        lua_pushnil(state);
        return 1;
    }
    return m_JukeBox->PushToLua(state);
}

int Level::ScriptSetClearBackBuffer(lua_State* state) {
    // The count check is needed because lua_toboolean reads a missing argument as false, and a
    // bare call would then switch the flag off. By Lua's rules the number 0 counts as true.
    if (ArgumentCount(state) >= 1) m_ClearBackBuffer = lua_toboolean(state, kFirst) != 0 ? 1 : 0;
    return 0;
}

int Level::ScriptGetClearBackBuffer(lua_State* state) {
    lua_pushboolean(state, m_ClearBackBuffer != 0 ? 1 : 0);
    return 1;
}

int Level::ScriptSetClearColor(lua_State* state) {
    if (lua_type(state, kFirst) == LUA_TTABLE) m_ClearColor = GetColorFromLua(state, kFirst);
    return 0;
}

int Level::ScriptGetClearColor(lua_State* state) {
    PushColorToLua(state, m_ClearColor.r, m_ClearColor.g, m_ClearColor.b, m_ClearColor.a);
    return 1;
}

int Level::ScriptGetGameObjects(lua_State* state) {
    // The name is an optional filter. An argument that is neither string nor number is ignored,
    // and the full list is returned.
    if (ArgumentCount(state) >= 1 && IsName(state, kFirst)) return PushObjectsNamed(*this, state, kFirst);
    std::vector<GameObject*> objects;
    CollectGameObjects(objects);
    return PushObjects(state, objects);
}

int Level::ScriptGetGameObjectsByName(lua_State* state) {
    // A missing argument has type LUA_TNONE, so this test covers it without a count.
    if (!IsName(state, kFirst)) return 0;
    return PushObjectsNamed(*this, state, kFirst);
}

int Level::ScriptSetScript(lua_State* state) {
    // Takes strings only; a number is not converted here. The name is just stored, and takes
    // effect at the next RunScript.
    if (lua_type(state, kFirst) == LUA_TSTRING) m_ScriptName = Core::String(lua_tostring(state, kFirst));
    return 0;
}

int Level::ScriptRunScript(lua_State*) {
    // False because the name does not come from a saved game. The success flag is not passed on to
    // the script.
    RunScript(false);
    return 0;
}

} // namespace Kelvane
