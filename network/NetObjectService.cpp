// The facade's networked objects.
#include "network/NetObjectService.h"

#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/NetworkSeam.h"
#include "network/KelNet.h"
#include "network/NetProtocol.h"

namespace Kelvane {

namespace {

std::uint32_t OwnerOf(const GameObject& object) {
    return static_cast<std::uint32_t>(object.GetNetworkId()->GetOwnerID());
}

std::uint32_t IdOf(const GameObject& object) {
    return static_cast<std::uint32_t>(object.GetNetworkId()->GetObjectID());
}

std::vector<std::uint32_t> PresentPlayerIds(const KelNet& net) {
    std::vector<std::uint32_t> ids;
    for (const auto& player : net.GetSessionPlayers()) ids.push_back(player->GetID());
    return ids;
}

} // namespace

bool NetObjectService::InSession(KelNet& net) {
    return net.GetLocalPlayer() != nullptr && (net.IsHosting() || net.IsJoined());
}

bool NetObjectService::AddNetObject(KelNet& net, GameObject& object, std::int32_t layerIndex, Core::Object* owner) {
    // Clients never create networked objects.
    if (!InSession(net) || !net.IsServer() || m_Registry.Contains(&object)) return false;
    auto* player = dynamic_cast<KelPlayer*>(owner);
    const std::uint32_t ownerId = player != nullptr ? player->GetID() : net.GetLocalPlayer()->GetID();
    std::vector<std::uint8_t> record;
    if (!m_Registry.CreateHostObject(object, layerIndex, ownerId, record)) return false;
    // Shared even when the send fails: the next initial world carries it.
    net.Send(kMessageObjectCreated, record.data(), static_cast<std::uint32_t>(record.size()), nullptr, true);
    return true;
}

bool NetObjectService::RemoveNetObject(KelNet& net, GameObject& object) {
    if (!InSession(net) || !object.IsNetworkObject()) return false;
    std::uint8_t payload[8];
    WriteUInt32LE(payload, OwnerOf(object));
    WriteUInt32LE(payload + 4, IdOf(object));
    net.Send(kMessageObjectRemoved, payload, sizeof(payload), nullptr, true);
    // A client's object stays until the host's relayed removal comes back.
    if (!net.IsServer()) return false;
    m_Registry.RemoveLocal(&object);
    return true;
}

GameObject* NetObjectService::FindBaseNetObject(KelNet&, const Core::String& name) {
    return m_Registry.FindBaseNetObject(name);
}

void NetObjectService::ClearBaseNetObjects(KelNet& net) {
    m_Registry.ClearBaseNetObjects();
    // The host's level switch: every player follows it and is owed the new level's world.
    if (net.IsServer()) m_Worlds.LevelChanged(PresentPlayerIds(net));
}

void NetObjectService::ClearNetObjects(KelNet&) {
    m_Registry.ClearBaseNetObjects();
    m_Registry.ClearNetObjects();
    // Networking ends: nobody is owed anything, and every address is fresh again.
    m_Worlds = InitialWorldLedger();
}

void NetObjectService::RemoveAllNetObjects(KelNet&) { m_Registry.DetachAll(); }

void NetObjectService::SendStates(KelNet& net) {
    if (!net.IsHosting()) return;
    const NetObjectList objects = m_Registry.GetNetObjects();
    std::vector<std::uint8_t> state;
    for (const auto& object : objects) {
        if (!object->IsNetworkObject()) continue;
        m_Registry.WriteState(*object, state);
        net.Send(kMessageObjectSync, state.data(), static_cast<std::uint32_t>(state.size()), nullptr, false);
    }
}

void NetObjectService::ObjectCreated(KelNet& net, const std::uint8_t* payload, std::size_t size) {
    if (net.IsServer()) return;
    m_Registry.HandleObjectCreated(payload, size, GetCurrentLevel());
}

void NetObjectService::ObjectSync(KelNet& net, const std::uint8_t* payload, std::size_t size) {
    if (net.IsServer()) return;
    m_Registry.HandleObjectSync(payload, size);
}

void NetObjectService::InitialWorld(KelNet& net, const std::uint8_t* payload, std::size_t size) {
    KelPlayer* local = net.GetLocalPlayer();
    if (net.IsServer() || local == nullptr) return;
    if (m_Registry.HandleInitialWorld(payload, size, GetCurrentLevel())) local->SetWorldReceived(true);
}

bool NetObjectService::ObjectRemoved(KelNet& net, std::uint32_t ownerId, std::uint32_t objectId,
                                     KelPlayer* requester) {
    if (net.IsServer()) {
        // A client removes only what it owns.
        if (requester == nullptr) return false;
        const std::uint32_t requesterId = requester->GetID();
        return m_Registry.RemoveReceived(ownerId, objectId, &requesterId);
    }
    return m_Registry.RemoveReceived(ownerId, objectId, nullptr);
}

void NetObjectService::ClientReady(KelNet& net, KelPlayer& player) {
    if (!net.IsServer()) return;
    // A repeat, and the world after a join from an address that has joined before, are
    // charged to the requester's allowance at what the last world cost, before any of the
    // work of building one is done; one the allowance does not hold is dropped, counted and
    // told to the requester with its refused relays.
    const std::uint32_t address = player.GetAddress().GetIPv4();
    if (!m_Worlds.IsFree(player.GetID(), address) && !net.ChargeAnswer(player, m_Worlds.GetLastWorldBytes())) {
        return;
    }
    SendInitialWorld(net, player);
}

bool NetObjectService::AddBaseNetObject(GameObject* object, const Core::String& name) {
    return m_Registry.AddBaseNetObject(object, name);
}

void NetObjectService::RemoveNetObjectsControlledBy(KelPlayer* player) {
    if (player == nullptr) return;
    for (GameObject* object : m_Registry.CollectOwnedBy(player->GetID())) {
        const Core::SmartPointer<GameObject> keep(object);
        if (auto* layer = dynamic_cast<Layer*>(object->GetLayer())) layer->RemoveGameObject(*object);
    }
}

bool NetObjectService::SendInitialWorld(KelNet& net, KelPlayer& player) {
    std::vector<std::uint8_t> world;
    // An empty world (count 0) is sent too: a client applies creations and states only once
    // it has had its world, so one that is ready before anything is shared would miss them.
    if (!m_Registry.WriteInitialWorld(world)) world.assign(4, 0);
    m_Worlds.Answered(player.GetID(), player.GetAddress().GetIPv4(), world.size(),
                      [&net](std::uint32_t id) { return net.FindPlayerByID(id) != nullptr; });
    return net.SendToPlayer(kMessageInitialWorld, world.data(), static_cast<std::uint32_t>(world.size()), &player,
                            true);
}

} // namespace Kelvane
