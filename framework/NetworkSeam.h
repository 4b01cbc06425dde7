// What a game object needs of the network layer: its network identity, its network
// component, the stream of the record being written or read, and a few questions about
// the session. The network layer implements NetworkServices; until a game installs one,
// objects see NoNetwork (no session, nothing hosted, no players).
#pragma once
#include "core/File.h"
#include "core/Object.h"
#include "core/String.h"

#include <cstdint>

namespace Kelvane {

class GameObject;

// The network identity of a shared object: the owning player and the object's number.
class NetObjectID : public Core::Object {
public:
    NetObjectID(std::int32_t ownerId, std::int32_t objectId) : m_OwnerId(ownerId), m_ObjectId(objectId) {}
    std::int32_t GetOwnerID() const { return m_OwnerId; }
    std::int32_t GetObjectID() const { return m_ObjectId; }

private:
    std::int32_t m_OwnerId;
    std::int32_t m_ObjectId;
};

// The per-object network component; its state belongs to the network layer.
class KelComponentManager : public Core::Object {
public:
    KelComponentManager() = default;
};

// The stream of one network record: the bytes of the message being built or read.
class NetworkFile : public Core::MemoryFile {
public:
    NetworkFile() = default;
    NetworkFile(const void* data, std::size_t count) : Core::MemoryFile(data, count) {}
};

class NetworkServices {
public:
    virtual ~NetworkServices() = default;
    // A session is hosted or joined with a local player.
    virtual bool IsNetworkGame() const = 0;
    // This process hosts the session.
    virtual bool IsServer() const = 0;
    // The id of the local player; -1 when there is none.
    virtual std::int32_t GetLocalPlayerId() const = 0;
    // True when a player of that id takes part in the session.
    virtual bool IsKnownPlayer(std::int32_t playerId) const = 0;
    // Shares an object of the layer with index `layerIndex`, owned by `owner` (a player;
    // null: the local one); false when the session refuses it.
    virtual bool AddNetObject(GameObject& object, std::int32_t layerIndex, Core::Object* owner) { return false; }
    // Stops sharing the object; false when the session does not share it.
    virtual bool RemoveNetObject(GameObject& object) { return false; }
    // The object registered as the model of network objects of that name, or null.
    virtual GameObject* FindBaseNetObject(const Core::String& name) { return nullptr; }

    // Sessions. Starts listening for (client) or offering (host) sessions of this game;
    // false while a network is active or when it cannot start.
    virtual bool StartSession(bool host, const Core::String& sessionName, const Core::String& password) {
        return false;
    }
    // Hosts the started session with a local player; false when it cannot.
    virtual bool HostSession(const Core::String& playerName, std::int32_t maximumPlayers) { return false; }
    // Ends any session; false when none was active.
    virtual bool NetworkShutdown() { return false; }
    // The name sessions of this game are announced under.
    virtual void SetGameName(const Core::String& name) {}

    // Every frame after physics and collision: remote keyboards are cleared, events pumped.
    virtual void FrameStep(float dt) {}
    // Around a level switch: before the new level is built, and once it has started.
    virtual void LevelSwitchStarting() {}
    virtual void LevelSwitchDone() {}
};

// No session at all.
class NoNetwork : public NetworkServices {
public:
    bool IsNetworkGame() const override { return false; }
    bool IsServer() const override { return false; }
    std::int32_t GetLocalPlayerId() const override { return -1; }
    bool IsKnownPlayer(std::int32_t) const override { return false; }
};

} // namespace Kelvane
