// Script face of StaticCollisionLineSegment ("StaticCollisionLineSegment").
#include "collision/StaticShapeScript.h"

#include "core/Object.h"

namespace Collision2D {

namespace {
// The untyped pointer must come from a StaticCollisionLineSegment, because the cast checks
// nothing. It yields null while the static holds no segment.
Math::LineSegment2D* HeldSegment(void* object) {
    return static_cast<StaticCollisionLineSegment*>(object)->GetLineSegment();
}
} // namespace

int StaticCollisionLineSegment::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

// SetLineSegment and GetLineSegment lead to the shape accessors shared with the static circle;
// only the script names differ. The null row has to stay last.
const LuaMethodEntry<StaticCollisionLineSegment> StaticCollisionLineSegment::s_ScriptMethods[] = {
    {"SetZCollision", &StaticCollisionLineSegment::ScriptSetZCollision},
    {"SetLineSegment", &StaticCollisionLineSegment::ScriptSetShape},
    {"GetLineSegment", &StaticCollisionLineSegment::ScriptGetShape},
    {"GetId", &StaticCollisionLineSegment::ScriptGetId},
    {"SetUserId", &StaticCollisionLineSegment::ScriptSetUserId},
    {"GetUserId", &StaticCollisionLineSegment::ScriptGetUserId},
    {"GetZ_Collision", &StaticCollisionLineSegment::ScriptGetZ_Collision},
    {nullptr, nullptr},
};

// The setter is specific to line segments, while the getter is the shared template given the shape
// type and HeldSegment.
const PropertyEntry StaticCollisionLineSegment::s_ScriptProperties[] = {
    {"lineSegment", Script::SetHeldLineSegment<HeldSegment>, Script::GetHeldShape<Math::LineSegment2D, HeldSegment>,
     0},
    {nullptr, nullptr, nullptr, 0},
};

} // namespace Collision2D
