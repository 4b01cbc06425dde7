// Networked objects as the facade drives them: the host shares the objects its layers add
// as networked and sends their states; a client makes replicas from the host's records.
#pragma once

#include "network/InitialWorldLedger.h"
#include "network/NetObjectRegistry.h"
#include "network/NetworkHooks.h"

namespace Kelvane {

class NetObjectService : public NetObjectHooks {
public:
    bool AddNetObject(KelNet& net, GameObject& object, std::int32_t layerIndex, Core::Object* owner) override;
    bool RemoveNetObject(KelNet& net, GameObject& object) override;
    GameObject* FindBaseNetObject(KelNet& net, const Core::String& name) override;
    void ClearBaseNetObjects(KelNet& net) override;
    void ClearNetObjects(KelNet& net) override;
    void RemoveAllNetObjects(KelNet& net) override;
    void SendStates(KelNet& net) override;
    void ObjectCreated(KelNet& net, const std::uint8_t* payload, std::size_t size) override;
    void ObjectSync(KelNet& net, const std::uint8_t* payload, std::size_t size) override;
    void InitialWorld(KelNet& net, const std::uint8_t* payload, std::size_t size) override;
    bool ObjectRemoved(KelNet& net, std::uint32_t ownerId, std::uint32_t objectId, KelPlayer* requester) override;
    void ClientReady(KelNet& net, KelPlayer& player) override;

    // Scripts' "AddBaseNetObject".
    bool AddBaseNetObject(GameObject* object, const Core::String& name);
    // Asks each object the player owns to leave its layer (on a client: asks the host).
    void RemoveNetObjectsControlledBy(KelPlayer* player);
    // Message 13 for that player, with a count of 0 while no object is shared; the player
    // has had its world until the host's level next changes.
    bool SendInitialWorld(KelNet& net, KelPlayer& player);

    NetObjectRegistry& GetRegistry() { return m_Registry; }
    const InitialWorldLedger& GetWorldLedger() const { return m_Worlds; }

private:
    // A local player, and hosting or joined.
    static bool InSession(KelNet& net);

    NetObjectRegistry m_Registry;
    InitialWorldLedger m_Worlds;
};

} // namespace Kelvane
