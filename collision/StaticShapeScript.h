// The script methods that the static circle and the static line segment share, for the
// two script files of those classes.
#pragma once

#include "collision/CollisionScriptSupport.h"
#include "collision/StaticShapes.h"

namespace Collision2D {

template <class Shape, ObjectKind Kind>
int StaticShape<Shape, Kind>::ScriptSetZCollision(lua_State* state) {
    std::uint8_t z = 0;
    if (Script::ArgumentCount(state) >= 1 && Script::ReadByte(state, Script::kFirstArgument, z)) m_Z = z;
    return 0;
}

template <class Shape, ObjectKind Kind>
int StaticShape<Shape, Kind>::ScriptGetId(lua_State* state) {
    lua_pushnumber(state, m_Id);
    return 1;
}

template <class Shape, ObjectKind Kind>
int StaticShape<Shape, Kind>::ScriptSetUserId(lua_State* state) {
    std::uint32_t id = 0;
    if (Script::ArgumentCount(state) >= 1 && Script::ReadUint32(state, Script::kFirstArgument, id)) m_UserId = id;
    return 0;
}

template <class Shape, ObjectKind Kind>
int StaticShape<Shape, Kind>::ScriptGetUserId(lua_State* state) {
    lua_pushnumber(state, m_UserId);
    return 1;
}

template <class Shape, ObjectKind Kind>
int StaticShape<Shape, Kind>::ScriptGetZ_Collision(lua_State* state) {
    lua_pushnumber(state, m_Z);
    return 1;
}

// The shape keeps a copy of the script's values: a script may hand one object to several
// shapes, or keep using it, without two owners freeing it.
template <class Shape, ObjectKind Kind>
int StaticShape<Shape, Kind>::ScriptSetShape(lua_State* state) {
    if (Script::ArgumentCount(state) < 1) return 0;
    const auto* value =
        static_cast<const Shape*>(Core::ToScriptObject(state, Script::kFirstArgument, Shape::kScriptName));
    if (value == nullptr) return 0;
    Script::CheckSavedShape(state, *value);
    SetShape(*value);
    return 0;
}

template <class Shape, ObjectKind Kind>
int StaticShape<Shape, Kind>::ScriptGetShape(lua_State* state) {
    if (!m_Shape) {
        lua_pushnil(state);
        return 1;
    }
    return m_Shape->PushToLua(state);
}

} // namespace Collision2D
