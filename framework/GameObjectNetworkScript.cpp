// Script face of a game object's network ownership: the player that owns it and the input
// that drives it. On the host, an object owned by a remote player reads that player's
// keys and mouse as its machine sent them; everywhere else objects read the local input.
#include "framework/GameObject.h"

#include "framework/GameServices.h"
#include "framework/NetworkSeam.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "lua.hpp"

namespace Kelvane {

namespace {

constexpr int kFirst = 2;

// The owner whose input drives the object on this machine, or -1 for the local input.
std::int32_t RemoteInputOwner(const GameObject& object) {
    NetworkServices& network = GetNetwork();
    const NetObjectID* id = object.GetNetworkId();
    if (id == nullptr || !network.IsNetworkGame() || !network.IsServer()) return -1;
    return network.IsKnownPlayer(id->GetOwnerID()) ? id->GetOwnerID() : -1;
}

int PushOrNothing(lua_State* state, Core::Object* object) { return object != nullptr ? object->PushToLua(state) : 0; }

} // namespace

int GameObject::ScriptGetNetworkKeyboard(lua_State* state) {
    const std::int32_t owner = RemoteInputOwner(*this);
    Input::Keyboard* keyboard = owner >= 0 ? GetNetwork().GetPlayerKeyboard(owner) : nullptr;
    return PushOrNothing(state, keyboard != nullptr ? keyboard : Input::Keyboard::GetInstance());
}

int GameObject::ScriptGetNetworkMouse(lua_State* state) {
    const std::int32_t owner = RemoteInputOwner(*this);
    Input::Mouse* mouse = owner >= 0 ? GetNetwork().GetPlayerMouse(owner) : nullptr;
    return PushOrNothing(state, mouse != nullptr ? mouse : Input::Mouse::GetInstance());
}

int GameObject::ScriptGetNetworkOwner(lua_State* state) {
    const NetObjectID* id = GetNetworkId();
    if (id == nullptr) return 0;
    return PushOrNothing(state, GetNetwork().FindPlayer(id->GetOwnerID()));
}

int GameObject::ScriptChangeNetworkOwner(lua_State* state) {
    const NetObjectID* id = GetNetworkId();
    NetworkServices& network = GetNetwork();
    std::int32_t owner = -1;
    if (!network.GetScriptPlayerId(state, kFirst, owner)) owner = network.GetLocalPlayerId();
    // Without a player to name (no session, no local player) the identity stays as it is.
    if (id == nullptr || owner < 0) {
        lua_pushboolean(state, 0);
        return 1;
    }
    SetNetworkId(new NetObjectID(owner, id->GetObjectID()));
    lua_pushboolean(state, 1);
    return 1;
}

} // namespace Kelvane
