// What the bindings need to know of the collision classes beyond their defaults.
#pragma once

#include "bindings/ScriptClass.h"

#include "collision/CollisionLayer.h"

// Layers belong to the collision engine, which numbers them as it makes them: a script
// gets the engine's layers and never makes one, so "CollisionLayer.new" gives an
// object that answers nothing.
template <>
struct ScriptClass<Collision2D::CollisionLayer> : ScriptClassDefaults<Collision2D::CollisionLayer> {
    static Collision2D::CollisionLayer* Construct(lua_State*) { return nullptr; }
};
