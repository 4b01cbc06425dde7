// Script face of StaticCollisionCircle ("StaticCollisionCircle").
#include "collision/StaticShapeScript.h"

#include "core/Object.h"

namespace Collision2D {

namespace {
// The cast trusts that the object is a StaticCollisionCircle, so this function fits the property
// table of that class alone. The result is null while no circle is held.
Math::Circle2D* HeldCircle(void* object) { return static_cast<StaticCollisionCircle*>(object)->GetCircle(); }
} // namespace

int StaticCollisionCircle::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

// The null row closes the table, so new entries go above it.
const LuaMethodEntry<StaticCollisionCircle> StaticCollisionCircle::s_ScriptMethods[] = {
    {"SetZCollision", &StaticCollisionCircle::ScriptSetZCollision},
    {"SetCircle", &StaticCollisionCircle::ScriptSetShape},
    {"GetCircle", &StaticCollisionCircle::ScriptGetShape},
    {"GetId", &StaticCollisionCircle::ScriptGetId},
    {"SetUserId", &StaticCollisionCircle::ScriptSetUserId},
    {"GetUserId", &StaticCollisionCircle::ScriptGetUserId},
    {"GetZ_Collision", &StaticCollisionCircle::ScriptGetZ_Collision},
    {nullptr, nullptr},
};

// HeldCircle is passed as a template argument, which binds the shared accessors to this class at
// compile time.
const PropertyEntry StaticCollisionCircle::s_ScriptProperties[] = {
    {"circle", Script::SetHeldCircle<HeldCircle>, Script::GetHeldShape<Math::Circle2D, HeldCircle>, 0},
    {nullptr, nullptr, nullptr, 0},
};

} // namespace Collision2D
