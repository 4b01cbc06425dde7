// Registers the collision tile map with its method table.
#include "bindings/LuaBinding.h"
#include "collision/TileMap.h"

namespace {
const ScriptClassRegistration<Collision2D::TileMap> s_CollisionTileMap(BindingSlot::CollisionTileMap);
} // namespace
