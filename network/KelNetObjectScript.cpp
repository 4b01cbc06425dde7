// Script face of the facade's networked objects and discovery: "AddBaseNetObject",
// "RemoveNetObjectsControlledBy" and "GetBroadcastTimeOut" of "KelNet".
#include "network/KelNet.h"

#include "core/ScriptUserdata.h"
#include "framework/GameObject.h"
#include "framework/script/ScriptObjects.h"
#include "network/DiscoveryService.h"
#include "network/NetObjectService.h"
#include "network/ScriptArguments.h"

#include "lua.hpp"

namespace Kelvane {

using namespace NetScript;

namespace {

// The pointer is first given the common base type, and the dynamic_cast then checks the real
// class, so an engine object that is not a GameObject gives null.
GameObject* GameObjectArgument(lua_State* state, int index) {
    return dynamic_cast<GameObject*>(static_cast<Core::Object*>(ScriptEngine::ToEngineObject(state, index)));
}

} // namespace

// (object, name) -> boolean
int KelNet::ScriptAddBaseNetObject(lua_State* state) {
    // Returning 0 leaves the script with no value at all, unlike the false that a refused object
    // gives.
    if (ArgumentCount(state) < 2) return 0;
    GameObject* object = GameObjectArgument(state, kFirst);
    std::size_t length = 0;
    // A value that is neither string nor number raises a Lua error here, so the lines below don't
    // run; the length keeps names with embedded zero bytes whole.
    const char* name = luaL_checklstring(state, kFirst + 1, &length);
    auto* objects = dynamic_cast<NetObjectService*>(m_Objects);
    return PushBoolean(state, objects != nullptr && objects->AddBaseNetObject(object, Core::String(name, length)));
}

// (player)
int KelNet::ScriptRemoveNetObjectsControlledBy(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    auto* player = static_cast<KelPlayer*>(Core::ToScriptObject(state, kFirst, KelPlayer::kScriptName));
    if (auto* objects = dynamic_cast<NetObjectService*>(m_Objects)) objects->RemoveNetObjectsControlledBy(player);
    return 0;
}

int KelNet::ScriptGetBroadcastTimeOut(lua_State* state) {
    const auto* discovery = dynamic_cast<const DiscoveryService*>(m_Discovery);
    // Without a DiscoveryService behind m_Discovery the script still gets a number, the list's
    // default.
    return PushNumber(state, discovery != nullptr ? discovery->GetBroadcastTimeOut() : FoundSessionList::kDefaultTimeOut);
}

} // namespace Kelvane
