// The three parts of the network layer that the facade drives without owning them: what it
// tells the application (notifications), session discovery (announcements heard and sent)
// and the networked objects. Each is an interface installed on the facade; without one the
// facade raises nothing, announces a bare record and shares no objects.
#pragma once

#include "core/Object.h"
#include "core/String.h"
#include "network/engine/NetworkAddress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelvane {

class GameObject;
class KelNet;
class KelPlayer;

// Everything that happens in a session, on the main thread, inside the facade's frame step
// (or its join, host and shutdown calls). Players named here are not kept alive by the
// call; data pointers are valid during the call only.
class NetworkNotifications {
public:
    virtual ~NetworkNotifications() = default;
    virtual void SessionHosted(const Network::NetworkAddress& host) {}
    virtual void SessionJoined(const Network::NetworkAddress& host) {}
    // On the host, for a join that passed the limit, password and ID checks: true admits.
    virtual bool JoinRequest(KelPlayer& player) { return true; }
    // On the client: `reply` points at the host's int32 reply.
    virtual void JoinReply(const std::uint8_t* reply) {}
    virtual void PlayerJoined(KelPlayer& player) {}
    virtual void PlayerLeft(KelPlayer& player) {}
    virtual void TextMessage(const Core::String& text, KelPlayer* sender) {}
    virtual void DataMessage(std::int32_t value, std::uint32_t size, const std::uint8_t* data, KelPlayer* sender) {}
    virtual void SessionEnded(const Network::NetworkAddress& host) {}
};

// Session discovery. The announcement is built when hosting starts and refreshed every host
// frame; announcements heard by a browsing client arrive with the datagram's source.
class SessionDiscoveryHooks {
public:
    virtual ~SessionDiscoveryHooks() = default;
    virtual void BuildAnnouncement(KelNet& net, std::vector<std::uint8_t>& announcement) = 0;
    // Called every host frame; sets the broadcast payload when it changed.
    virtual void RefreshAnnouncement(KelNet& net) {}
    virtual void AnnouncementReceived(KelNet& net, const std::uint8_t* payload, std::size_t size,
                                      const Network::NetworkAddress& source) {}
    // First step of every frame while a network is active.
    virtual void AgeFoundSessions(KelNet& net, float dt) {}
};

// Networked objects. Payloads are the peer's bytes after the frame header; the hooks read
// them through the bounded reader and drop what does not parse.
class NetObjectHooks {
public:
    virtual ~NetObjectHooks() = default;
    // The framework's requests (a layer adding or removing a networked object).
    virtual bool AddNetObject(KelNet& net, GameObject& object, std::int32_t layerIndex, Core::Object* owner) {
        return false;
    }
    virtual bool RemoveNetObject(KelNet& net, GameObject& object) { return false; }
    virtual GameObject* FindBaseNetObject(KelNet& net, const Core::String& name) { return nullptr; }
    // A level switch of a network game is starting: templates are forgotten.
    virtual void ClearBaseNetObjects(KelNet& net) {}
    // Shutdown: both lists are emptied, the objects stay in their layers.
    virtual void ClearNetObjects(KelNet& net) {}
    // A client's session ended: replicas leave their layers.
    virtual void RemoveAllNetObjects(KelNet& net) {}
    // Host, every send tick: one state message per object.
    virtual void SendStates(KelNet& net) {}
    // Client, from the host only: messages 7, 9 and 13.
    virtual void ObjectCreated(KelNet& net, const std::uint8_t* payload, std::size_t size) {}
    virtual void ObjectSync(KelNet& net, const std::uint8_t* payload, std::size_t size) {}
    virtual void InitialWorld(KelNet& net, const std::uint8_t* payload, std::size_t size) {}
    // Message 8. On the host `requester` is the player bound to the connection it came on
    // (the hook removes only that player's objects); on a client it is null (from the host).
    // True when an object was removed, so that the host relays the message.
    virtual bool ObjectRemoved(KelNet& net, std::uint32_t ownerId, std::uint32_t objectId, KelPlayer* requester) {
        return false;
    }
    // Host: a client finished its level switch and wants the world.
    virtual void ClientReady(KelNet& net, KelPlayer& player) {}
};

} // namespace Kelvane
