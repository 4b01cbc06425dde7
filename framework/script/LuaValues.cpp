// Copies between Lua stacks and the marshalling of points, vectors and colours.
#include "framework/script/LuaValues.h"

#include "framework/script/ScriptGlobals.h"
#include "framework/script/ScriptObjects.h"

#include "lua.hpp"

#include <cstring>
#include <initializer_list>

namespace {

// One kind of value table: its class name, the constructor global that makes it and its
// number fields in copy order.
struct ValueTableKind {
    const char* className;
    const char* constructor;
    const char* fields[4];
    int fieldCount;
};

const ValueTableKind kPointKind{"Point2D", "CreatePoint", {"X", "Y"}, 2};
const ValueTableKind kVectorKind{"Vector2D", "CreateVector", {"X", "Y"}, 2};
const ValueTableKind kColorKind{"Color", "CreateColor", {"R", "G", "B", "A"}, 4};

int AbsoluteIndex(lua_State* state, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(state) + index + 1;
}

// The kind named by the table's className field. Fields are read as scripts read them, so
// a script's own point class whose fields come from a shared metatable travels too; a
// metamethod that raises makes the table one that is not copied.
const ValueTableKind* KindOfTable(lua_State* state, int table) {
    const bool read = ScriptEngine::GetFieldProtected(state, table, "className");
    const ValueTableKind* kind = nullptr;
    if (read && lua_type(state, -1) == LUA_TSTRING) {
        const char* name = lua_tostring(state, -1);
        for (const ValueTableKind* candidate : {&kPointKind, &kVectorKind, &kColorKind})
            if (std::strcmp(name, candidate->className) == 0) kind = candidate;
    }
    lua_pop(state, 1);
    return kind;
}

// A point, vector or colour table of `from` rebuilt on `to`. Nothing is pushed (0) when
// a number field is missing or not a number, or when the target's constructor is
// missing, fails or returns no table: reading and building never raise.
int CopyValueTable(lua_State* from, int table, lua_State* to, const ValueTableKind& kind) {
    double values[4];
    for (int i = 0; i < kind.fieldCount; ++i) {
        const bool isNumber =
            ScriptEngine::GetFieldProtected(from, table, kind.fields[i]) && lua_isnumber(from, -1) != 0;
        values[i] = isNumber ? static_cast<float>(lua_tonumber(from, -1)) : 0.0;
        lua_pop(from, 1);
        if (!isNumber) return 0;
    }
    if (!ScriptEngine::CallGlobalProtected(to, kind.constructor) || !lua_istable(to, -1)) {
        lua_pop(to, 1);
        return 0;
    }
    for (int i = 0; i < kind.fieldCount; ++i) {
        lua_pushstring(to, kind.fields[i]);
        lua_pushnumber(to, values[i]);
        lua_rawset(to, -3);
    }
    return 1;
}

int CopyRange(lua_State* from, lua_State* to, int first, int end) {
    if (end < first) return 0;
    // Room for every value plus the few slots one rebuilt table needs on the way.
    if (!lua_checkstack(to, end - first + 1 + 4)) return 0;
    int copied = 0;
    for (int index = first; index <= end; ++index) copied += CopyLuaValue(from, index, to);
    return copied;
}

Math::Point2D ReadXY(lua_State* state, int index) {
    if (!lua_istable(state, index)) return Math::Point2D();
    lua_getfield(state, index, "X");
    const float x = static_cast<float>(luaL_checknumber(state, -1));
    lua_pop(state, 1);
    lua_getfield(state, index, "Y");
    const float y = static_cast<float>(luaL_checknumber(state, -1));
    lua_pop(state, 1);
    return Math::Point2D(x, y);
}

int PushValueTable(lua_State* state, const char* constructor, const char* const* fields, const float* values,
                   int count) {
    lua_getglobal(state, constructor);
    lua_pcall(state, 0, 1, 0);
    const int table = lua_gettop(state);
    // A failed constructor leaves its message here: setting a field on it raises the
    // script's error, as any script indexing a string would.
    for (int i = 0; i < count; ++i) {
        lua_pushnumber(state, values[i]);
        lua_setfield(state, table, fields[i]);
    }
    return table;
}

} // namespace

int CopyLuaValue(lua_State* from, int index, lua_State* to) {
    index = AbsoluteIndex(from, index);
    if (from == to) {
        lua_pushvalue(to, index);
        return 1;
    }
    if (!lua_checkstack(from, 2) || !lua_checkstack(to, 4)) return 0;
    switch (lua_type(from, index)) {
    case LUA_TNIL:
        lua_pushnil(to);
        return 1;
    case LUA_TBOOLEAN:
        lua_pushboolean(to, lua_toboolean(from, index));
        return 1;
    case LUA_TLIGHTUSERDATA:
        lua_pushlightuserdata(to, lua_touserdata(from, index));
        return 1;
    case LUA_TNUMBER:
        lua_pushnumber(to, lua_tonumber(from, index));
        return 1;
    case LUA_TSTRING:
        lua_pushstring(to, lua_tostring(from, index));
        return 1;
    case LUA_TTABLE: {
        const ValueTableKind* kind = KindOfTable(from, index);
        return kind != nullptr ? CopyValueTable(from, index, to, *kind) : 0;
    }
    case LUA_TUSERDATA: {
        const ScriptEngine::ScriptClassInfo* info = nullptr;
        void* object = ScriptEngine::ToEngineObject(from, index, &info);
        if (object == nullptr) return 0;
        return info->push(to, object) > 0 ? 1 : 0;
    }
    default:
        return 0;  // functions and threads stay where they are
    }
}

int CopyLuaValues(lua_State* from, lua_State* to, int first, int last) {
    const int top = lua_gettop(from);
    int end;
    if (last == -1)
        end = top;
    else if (from == to)
        end = last;
    else
        end = last - 1;
    if (first < 1) first = 1;
    if (end > top) end = top;
    const int copied = CopyRange(from, to, first, end);
    if (from != to && copied > 0) lua_settop(from, 0);
    return copied;
}

int CopyCallArguments(lua_State* from, lua_State* to, int skip, int n) {
    const int top = lua_gettop(from);
    if (!lua_checkstack(to, top + 1)) return 0;
    int first;
    int end;
    if (skip != 0) {
        if (top <= 1) return 0;
        first = skip + 2;
        end = top;
    } else if (n > 0 && n < top) {
        first = top - n + 1;
        end = top;
    } else {
        first = 1;
        end = n < top ? n : top;
    }
    return CopyRange(from, to, first, end);
}

Math::Point2D GetPoint2DFromLua(lua_State* state, int index) { return ReadXY(state, index); }

Math::Vector2D GetVector2DFromLua(lua_State* state, int index) {
    const Math::Point2D p = ReadXY(state, index);
    return Math::Vector2D(p.x, p.y);
}

Math::Color GetColorFromLua(lua_State* state, int index) {
    if (!lua_istable(state, index)) return Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    float values[4];
    for (int i = 0; i < 4; ++i) {
        lua_getfield(state, index, kColorKind.fields[i]);
        values[i] = static_cast<float>(luaL_checknumber(state, -1));
        lua_pop(state, 1);
    }
    return Math::Color(values[0], values[1], values[2], values[3]);
}

int PushPoint2DToLua(lua_State* state, float x, float y) {
    const float values[2] = {x, y};
    return PushValueTable(state, kPointKind.constructor, kPointKind.fields, values, 2);
}

int PushVector2DToLua(lua_State* state, float x, float y) {
    const float values[2] = {x, y};
    return PushValueTable(state, kVectorKind.constructor, kVectorKind.fields, values, 2);
}

int PushColorToLua(lua_State* state, float r, float g, float b, float a) {
    const float values[4] = {r, g, b, a};
    return PushValueTable(state, kColorKind.constructor, kColorKind.fields, values, 4);
}
