// Script face of MassProperties: the "MassProperties" constructor and its eight methods.
#include "physics/MassProperties.h"

#include "core/Object.h"
#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"

#include "lua.hpp"

namespace Physics2D {

namespace {
// Lets scripts build a MassProperties and read or change it through Lua methods. Constructor
// arguments start at stack index 1, while a method's argument sits at index 2. A setter given a
// missing or unsuitable argument changes nothing and raises no error of its own, and the setters
// go through SetMass and SetInertia so the inverses follow.
constexpr int kFirstArgument = 2;
// lua_isnumber also accepts a string that converts to a number, so "5" passes as well as 5.
bool HasNumber(lua_State* state) { return lua_gettop(state) >= kFirstArgument && lua_isnumber(state, kFirstArgument); }
} // namespace

// (mass, inertia, centre {X, Y}); with fewer arguments everything stays 0.
MassProperties::MassProperties(lua_State* state) {
    // Returning here leaves the members at their in-class zeros, which means immovable and
    // unturnable.
    if (lua_gettop(state) < 3) return;
    const float mass = ScriptNumbers::SavedWithInverse(state, 1, "MassProperties's mass");
    const float inertia = ScriptNumbers::SavedWithInverse(state, 2, "MassProperties's inertia");
    const Math::Point2D center = ScriptNumbers::SavedPoint(state, 3, "MassProperties's centre of mass");
    *this = MassProperties(mass, inertia, center);
}

int MassProperties::PushToLua(lua_State* state) { return Core::PushPointerUserdata(state, this, kScriptName); }

int MassProperties::ScriptSetMass(lua_State* state) {
    if (HasNumber(state)) SetMass(ScriptNumbers::SavedWithInverse(state, kFirstArgument, "MassProperties's mass"));
    return 0;
}

int MassProperties::ScriptGetMass(lua_State* state) {
    lua_pushnumber(state, m_Mass);
    return 1;
}

// Scripts have no setter for the inverse; it follows SetMass, so a mass of 4 reads back here as
// 0.25.
int MassProperties::ScriptGetInverseMass(lua_State* state) {
    lua_pushnumber(state, m_InverseMass);
    return 1;
}

int MassProperties::ScriptSetInertia(lua_State* state) {
    if (HasNumber(state))
        SetInertia(ScriptNumbers::SavedWithInverse(state, kFirstArgument, "MassProperties's inertia"));
    return 0;
}

int MassProperties::ScriptGetInertia(lua_State* state) {
    lua_pushnumber(state, m_Inertia);
    return 1;
}

int MassProperties::ScriptGetInverseInertia(lua_State* state) {
    lua_pushnumber(state, m_InverseInertia);
    return 1;
}

// The centre has no derived value to keep in step, so it is assigned directly once the argument is
// known to be a table.
int MassProperties::ScriptSetCenterOfMass(lua_State* state) {
    if (lua_gettop(state) >= kFirstArgument && lua_istable(state, kFirstArgument))
        m_CenterOfMass = ScriptNumbers::SavedPoint(state, kFirstArgument, "MassProperties's centre of mass");
    return 0;
}

// The coordinates are passed as plain numbers, so changing the result in a script does not move
// the centre.
int MassProperties::ScriptGetCenterOfMass(lua_State* state) {
    PushPoint2DToLua(state, m_CenterOfMass.x, m_CenterOfMass.y);
    return 1;
}

// The null pair marks the end of the table, so new methods go above it.
const LuaMethodEntry<MassProperties> MassProperties::s_ScriptMethods[] = {
    {"SetMass", &MassProperties::ScriptSetMass},
    {"GetMass", &MassProperties::ScriptGetMass},
    {"GetInverseMass", &MassProperties::ScriptGetInverseMass},
    {"SetInertia", &MassProperties::ScriptSetInertia},
    {"GetInertia", &MassProperties::ScriptGetInertia},
    {"GetInverseInertia", &MassProperties::ScriptGetInverseInertia},
    {"SetCenterOfMass", &MassProperties::ScriptSetCenterOfMass},
    {"GetCenterOfMass", &MassProperties::ScriptGetCenterOfMass},
    {nullptr, nullptr},
};

} // namespace Physics2D
