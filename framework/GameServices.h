// The engines of the running game that game objects use: the collision, physics and sound
// engines (absent while no game runs; object operations then skip their engine work) and
// the network layer (NoNetwork while none is installed). The game installs them while it lives.
#pragma once

namespace Collision2D {
class CollisionEngine;
}
namespace Physics2D {
class PhysicsEngine;
}

class SoundEngine;

namespace Kelvane {

class NetworkServices;

struct GameServices {
    Collision2D::CollisionEngine* collision = nullptr;
    Physics2D::PhysicsEngine* physics = nullptr;
    NetworkServices* network = nullptr;  // null: no network
    SoundEngine* sound = nullptr;
};

void SetGameServices(const GameServices& services);
void ClearGameServices();
// True while a game has installed its engines.
bool HasGame();
Collision2D::CollisionEngine* GetCollisionEngine();
Physics2D::PhysicsEngine* GetPhysicsEngine();
SoundEngine* GetSoundEngine();
// Never null.
NetworkServices& GetNetwork();

} // namespace Kelvane
