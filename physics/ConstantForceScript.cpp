// Script face of ConstantForce: its "ConstantForce" constructor (no methods).
#include "physics/Forces.h"

#include "framework/script/SavedNumbers.h"
#include "physics/PhysicsSettings.h"

#include "lua.hpp"

#include <cmath>

namespace Physics2D {

namespace {

// A direction from a vector table or from an angle in degrees, normalised; false for any
// other value.
bool ReadDirection(lua_State* state, int index, Math::Vector2D& direction) {
    // Tables are tested first and taken as vectors. lua_isnumber also accepts a string that
    // converts to a number, so such a string goes down the angle path.
    if (lua_istable(state, index)) {
        direction = ScriptNumbers::SavedVector(state, index, "ConstantForce's direction");
    } else if (lua_isnumber(state, index)) {
        // The cosine and sine take radians, so the degrees are converted first: 0 gives (1, 0) and
        // 90 gives about (0, 1).
        const float radians = ScriptNumbers::SavedNumber(state, index, "ConstantForce's direction") * kDegreesToRadians;
        direction = Math::Vector2D(std::cos(radians), std::sin(radians));
    } else {
        return false;
    }
    // Unit length lets the magnitude alone set the strength: a table of (3, 4) becomes (0.6, 0.8),
    // which a magnitude of 10 turns into (6, 8).
    direction.Normalize();
    return true;
}

float TimeToLive(lua_State* state, int index) {
    return ScriptNumbers::SavedNumber(state, index, "ConstantForce's time to live");
}

} // namespace

// (vector or torque, ttl), (point, vector, ttl), (direction, magnitude, ttl) or
// (point, direction, magnitude, ttl); directions as a vector table or degrees.
ConstantForce::ConstantForce(lua_State* state) : Force(KindConstant) {
    const int count = lua_gettop(state);
    // Too few arguments raise no error here: the object keeps its default members.
    if (count < 2) return;
    if (count == 2) {
        if (lua_istable(state, 1)) {
            m_TimeToLive = TimeToLive(state, 2);
            m_Vector = ScriptNumbers::SavedVector(state, 1, "ConstantForce's vector");
            m_Mode = ModeForce;
        } else if (lua_isnumber(state, 1)) {
            m_TimeToLive = TimeToLive(state, 2);
            const float torque = ScriptNumbers::SavedNumber(state, 1, "ConstantForce's torque");
            // A torque is a single number kept in both components, so 5 is stored as (5, 5), and
            // the mode tells it from a force.
            m_Vector = Math::Vector2D(torque, torque);
            m_Mode = ModeTorque;
        }
        return;
    }
    if (count == 3) {
        // The second argument tells the two three-argument forms apart: a table there is the force
        // vector, so the first is a point, while a number is a magnitude, so the first is a
        // direction.
        if (lua_istable(state, 2)) {
            m_TimeToLive = TimeToLive(state, 3);
            m_Vector = ScriptNumbers::SavedVector(state, 2, "ConstantForce's vector");
            m_Position = ScriptNumbers::SavedPoint(state, 1, "ConstantForce's point");
            m_Mode = ModeForceAtPoint;
        } else if (lua_isnumber(state, 2)) {
            Math::Vector2D direction;
            // Returning before any member is written leaves the defaults whole.
            if (!ReadDirection(state, 1, direction)) return;
            m_TimeToLive = TimeToLive(state, 3);
            m_Vector = direction.Scale(ScriptNumbers::SavedNumber(state, 2, "ConstantForce's magnitude"));
            m_Mode = ModeForce;
        }
        return;
    }
    // Four or more arguments end up here, and those past the fourth are ignored.
    Math::Vector2D direction;
    if (!lua_istable(state, 1) || !ReadDirection(state, 2, direction)) return;
    const float magnitude = ScriptNumbers::SavedNumber(state, 3, "ConstantForce's magnitude");
    m_TimeToLive = TimeToLive(state, 4);
    m_Position = ScriptNumbers::SavedPoint(state, 1, "ConstantForce's point");
    m_Vector = direction.Scale(magnitude);
    m_Mode = ModeForceAtPoint;
}

int ConstantForce::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int Force::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

} // namespace Physics2D
