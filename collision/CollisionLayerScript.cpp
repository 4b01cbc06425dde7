// Script face of CollisionLayer ("CollisionLayer"): its static shapes.
#include "collision/CollisionLayer.h"

#include "collision/CollisionScriptSupport.h"
#include "collision/StaticShapes.h"
#include "core/Object.h"

namespace Collision2D {

using namespace Script;

namespace {

// The present shapes of a store, in slot order, as a table; nothing for a released store.
template <class Shape>
int PushPresentShapes(lua_State* state, const ObjectStore<Shape>& store) {
    // Zero results reach the script here, which is not the same as the table handed back for a
    // store that is merely without shapes.
    if (store.released) return 0;
    // Gathering comes first because PushArray needs the size up front. Emptied slots are dropped,
    // so a place in the table is not a slot number: with slots 1 and 3 filled and 2 empty, size is
    // 2 and slot 3's shape comes at i = 1.
    std::vector<Shape*> present;
    for (std::int32_t slot = 1; slot < store.count; ++slot) {
        if (Shape* shape = store.Find(slot)) present.push_back(shape);
    }
    return PushArray(state, present.size(), [&](std::size_t i) { present[i]->PushToLua(state); });
}

} // namespace

int CollisionLayer::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

int CollisionLayer::PushStaticLineSegments(lua_State* state) const { return PushPresentShapes(state, m_LineSegments); }
int CollisionLayer::PushStaticCircles(lua_State* state) const { return PushPresentShapes(state, m_Circles); }

int CollisionLayer::ScriptGetLineSegments(lua_State* state) { return PushStaticLineSegments(state); }
int CollisionLayer::ScriptGetCircles(lua_State* state) { return PushStaticCircles(state); }

int CollisionLayer::ScriptGetLineSegmentsNumber(lua_State* state) {
    // The number is the store's next never-used slot, not how many shapes are present: a new layer
    // gives 1, and slots emptied below the count are still included.
    lua_pushnumber(state, GetLineSegmentsNumber());
    return 1;
}

int CollisionLayer::ScriptGetCirclesNumber(lua_State* state) {
    lua_pushnumber(state, GetCirclesNumber());
    return 1;
}

// The array is declared without a size in the class, so the pair of nulls marks where it ends; new
// methods go before it.
const LuaMethodEntry<CollisionLayer> CollisionLayer::s_ScriptMethods[] = {
    {"GetLineSegments", &CollisionLayer::ScriptGetLineSegments},
    {"GetCircles", &CollisionLayer::ScriptGetCircles},
    {"GetLineSegmentsNumber", &CollisionLayer::ScriptGetLineSegmentsNumber},
    {"GetCirclesNumber", &CollisionLayer::ScriptGetCirclesNumber},
    {nullptr, nullptr},
};

} // namespace Collision2D
