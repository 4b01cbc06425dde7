/*
 * Keeps one global record of the running game's engines, so that game objects can reach them
 * without a pointer to the game. Installing replaces the whole record and clearing resets it;
 * lookups then give null, -1, an empty name or the fallback network object. The network factory is
 * stored separately, so clearing the services leaves it in place.
 */
#include "framework/GameServices.h"

#include "framework/NetworkSeam.h"

namespace Kelvane {

namespace {
GameServices g_Services;
NoNetwork g_NoNetwork;
NetworkFactory g_NetworkFactory = nullptr;
} // namespace

void SetNetworkFactory(NetworkFactory factory) { g_NetworkFactory = factory; }
NetworkFactory GetNetworkFactory() { return g_NetworkFactory; }

void SetGameServices(const GameServices& services) { g_Services = services; }
void ClearGameServices() { g_Services = GameServices(); }
bool HasGame() { return g_Services.collision != nullptr && g_Services.physics != nullptr; }
Collision2D::CollisionEngine* GetCollisionEngine() { return g_Services.collision; }
Physics2D::PhysicsEngine* GetPhysicsEngine() { return g_Services.physics; }
Core::String GetCurrentLevelName() {
    return g_Services.currentLevelName != nullptr ? g_Services.currentLevelName() : Core::String();
}
NetworkServices& GetNetwork() { return g_Services.network != nullptr ? *g_Services.network : g_NoNetwork; }

Collision2D::CollisionActor* GetCollisionActor(std::int32_t index) {
    const auto* actors = g_Services.collisionActors;
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (actors == nullptr || index < 0 || static_cast<std::size_t>(index) >= actors->size()) return nullptr;
    return (*actors)[static_cast<std::size_t>(index)];
}

std::int32_t FindCollisionActorIndex(const Collision2D::CollisionActor* actor) {
    const auto* actors = g_Services.collisionActors;
    if (actors == nullptr || actor == nullptr) return -1;
    for (std::size_t i = 0; i < actors->size(); ++i)
        if ((*actors)[i] == actor) return static_cast<std::int32_t>(i);
    return -1;
}

} // namespace Kelvane
