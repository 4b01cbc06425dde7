// Script face of DynamicCollisionLineSegment ("DynamicCollisionLineSegment"): its user id
// and its four flip variants as properties.
#include "collision/CollisionScriptSupport.h"
#include "collision/DynamicShapes.h"

#include "core/Object.h"

namespace Collision2D {

using namespace Script;

namespace {

// One instantiation per variant, so that its address can serve as a template argument below.
template <FlipVariant V>
Math::LineSegment2D* VariantSegment(void* object) {
    return static_cast<DynamicCollisionLineSegment*>(object)->GetLineSegment(V);
}

// Builds setter and getter from the same V, so the two halves of a property cannot end up on
// different variants. Only the script name is left to match by hand.
template <FlipVariant V>
constexpr PropertyEntry VariantProperty(const char* name) {
    return {name, SetHeldLineSegment<VariantSegment<V>>, GetHeldShape<Math::LineSegment2D, VariantSegment<V>>, 0};
}

} // namespace

int DynamicCollisionLineSegment::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

int DynamicCollisionLineSegment::ScriptSetUserId(lua_State* state) {
    std::uint32_t id = 0;
    // The member changes only after a successful read; with no argument, or one that cannot be
    // read, the old id stays.
    if (ArgumentCount(state) >= 1 && ReadUint32(state, kFirstArgument, id)) m_UserId = id;
    return 0;
}

int DynamicCollisionLineSegment::ScriptGetUserId(lua_State* state) {
    lua_pushnumber(state, m_UserId);
    return 1;
}

const LuaMethodEntry<DynamicCollisionLineSegment> DynamicCollisionLineSegment::s_ScriptMethods[] = {
    {"SetUserId", &DynamicCollisionLineSegment::ScriptSetUserId},
    {"GetUserId", &DynamicCollisionLineSegment::ScriptGetUserId},
    {nullptr, nullptr},
};

// The row of nulls marks the end of the table, so new properties go above it.
const PropertyEntry DynamicCollisionLineSegment::s_ScriptProperties[] = {
    VariantProperty<NoFlip>("lineSegmentNoFlip"),
    VariantProperty<HVFlip>("lineSegmentHVFlip"),
    VariantProperty<HFlip>("lineSegmentHFlip"),
    VariantProperty<VFlip>("lineSegmentVFlip"),
    {nullptr, nullptr, nullptr, 0},
};

} // namespace Collision2D
