// The engines of the running game that game objects use: the collision and physics engines
// (absent while no game runs; object operations then skip their engine work) and the
// network layer (NoNetwork while none is installed), and the name of its current level.
// The game installs them while it lives.
#pragma once

#include "core/String.h"
#include <cstdint>
#include <vector>

namespace Collision2D {
class CollisionActor;
class CollisionEngine;
}
namespace Physics2D {
class PhysicsEngine;
}

namespace Kelvane {

class NetworkServices;

struct GameServices {
    Collision2D::CollisionEngine* collision = nullptr;
    Physics2D::PhysicsEngine* physics = nullptr;
    NetworkServices* network = nullptr;  // null: no network
    // The game's collision assets, which sprites name by index; null: none.
    const std::vector<Collision2D::CollisionActor*>* collisionActors = nullptr;
    // The name of the game's current level (viewports save it with their background).
    Core::String (*currentLevelName)() = nullptr;
};

void SetGameServices(const GameServices& services);
void ClearGameServices();
// True while a game has installed its engines.
bool HasGame();
Collision2D::CollisionEngine* GetCollisionEngine();
Physics2D::PhysicsEngine* GetPhysicsEngine();
// Never null.
NetworkServices& GetNetwork();
// The collision actor at `index` of the game's collision assets; null outside the list.
Collision2D::CollisionActor* GetCollisionActor(std::int32_t index);
// Where `actor` stands in the game's collision assets; -1 when it is not there.
std::int32_t FindCollisionActorIndex(const Collision2D::CollisionActor* actor);
// Empty while no game or no level is there.
Core::String GetCurrentLevelName();

} // namespace Kelvane
