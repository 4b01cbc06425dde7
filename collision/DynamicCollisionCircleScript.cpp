// Script face of DynamicCollisionCircle ("DynamicCollisionCircle"): its user id and its
// four flip variants as properties.
#include "collision/CollisionScriptSupport.h"
#include "collision/DynamicShapes.h"

#include "core/Object.h"

namespace Collision2D {

using namespace Script;

namespace {

// Taking the variant as a template argument gives each one its own plain function, which the
// property table can then hand on as a compile-time accessor.
template <FlipVariant V>
Math::Circle2D* VariantCircle(void* object) {
    // The cast from void* is unchecked, so the pointer must have been made from a
    // DynamicCollisionCircle pointer, not from a pointer to one of its bases.
    return static_cast<DynamicCollisionCircle*>(object)->GetCircle(V);
}

} // namespace

int DynamicCollisionCircle::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

int DynamicCollisionCircle::ScriptSetUserId(lua_State* state) {
    std::uint32_t id = 0;
    // Reading into a local first means a missing argument or a failed read leaves the stored id
    // unchanged.
    if (ArgumentCount(state) >= 1 && ReadUint32(state, kFirstArgument, id)) m_UserId = id;
    return 0;
}

int DynamicCollisionCircle::ScriptGetUserId(lua_State* state) {
    lua_pushnumber(state, m_UserId);
    return 1;
}

const LuaMethodEntry<DynamicCollisionCircle> DynamicCollisionCircle::s_ScriptMethods[] = {
    {"SetUserId", &DynamicCollisionCircle::ScriptSetUserId},
    {"GetUserId", &DynamicCollisionCircle::ScriptGetUserId},
    {nullptr, nullptr},
};

// Within a row the setter comes before the getter, and both must name the same variant.
const PropertyEntry DynamicCollisionCircle::s_ScriptProperties[] = {
    {"circleNoFlip", SetHeldCircle<VariantCircle<NoFlip>>, GetHeldShape<Math::Circle2D, VariantCircle<NoFlip>>, 0},
    {"circleHVFlip", SetHeldCircle<VariantCircle<HVFlip>>, GetHeldShape<Math::Circle2D, VariantCircle<HVFlip>>, 0},
    {"circleHFlip", SetHeldCircle<VariantCircle<HFlip>>, GetHeldShape<Math::Circle2D, VariantCircle<HFlip>>, 0},
    {"circleVFlip", SetHeldCircle<VariantCircle<VFlip>>, GetHeldShape<Math::Circle2D, VariantCircle<VFlip>>, 0},
    {nullptr, nullptr, nullptr, 0},
};

} // namespace Collision2D
