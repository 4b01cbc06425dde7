// A body's mass, moment of inertia and local centre of mass with the inverses the
// integrators and the solver multiply by; 0 gives an inverse of 0 (immovable that way).
#pragma once

#include "core/LuaMethodEntry.h"
#include "math/Point2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Physics2D {

class MassProperties {
public:
    static constexpr const char* kScriptName = "MassProperties";
    static constexpr bool kHasObjectScript = false;
    // Every method that takes one copies it, so one a script makes is the script's own.
    static constexpr bool kCopiedByEveryTaker = true;

    MassProperties() = default;
    MassProperties(float mass, float inertia, const Math::Point2D& centerOfMass);
    // Copies mass, inertia and centre; the inverses are computed again.
    MassProperties(const MassProperties& other);
    MassProperties& operator=(const MassProperties& other) = default;
    explicit MassProperties(lua_State* state);
    virtual ~MassProperties() = default;

    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    void SetMass(float mass);
    void SetInertia(float inertia);
    void SetCenterOfMass(const Math::Point2D& center) { m_CenterOfMass = center; }
    float GetMass() const { return m_Mass; }
    float GetInverseMass() const { return m_InverseMass; }
    float GetInertia() const { return m_Inertia; }
    float GetInverseInertia() const { return m_InverseInertia; }
    Math::Point2D GetCenterOfMass() const { return m_CenterOfMass; }

    // 24 bytes: mass, inverse mass, inertia, inverse inertia, centre x, y. Loading takes the
    // inverses as stored; false (nothing changed) when the bytes run out.
    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    int ScriptSetMass(lua_State* state);
    int ScriptGetMass(lua_State* state);
    int ScriptGetInverseMass(lua_State* state);
    int ScriptSetInertia(lua_State* state);
    int ScriptGetInertia(lua_State* state);
    int ScriptGetInverseInertia(lua_State* state);
    int ScriptSetCenterOfMass(lua_State* state);
    int ScriptGetCenterOfMass(lua_State* state);
    static const LuaMethodEntry<MassProperties> s_ScriptMethods[];

private:
    float m_Mass = 0.0f;
    float m_InverseMass = 0.0f;
    float m_Inertia = 0.0f;
    float m_InverseInertia = 0.0f;
    Math::Point2D m_CenterOfMass;
};

} // namespace Physics2D
