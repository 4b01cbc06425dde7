// What a game object needs of the network layer: its network identity, its network
// component, the stream of the record being written or read, and a few questions about
// the session. The network layer implements NetworkServices; until a game installs one,
// objects see NoNetwork (no session, nothing hosted, no players). The framework never names
// the layer's classes: players reach it as Core::Object, found sessions only as script values.
#pragma once
#include "core/File.h"
#include "core/Object.h"
#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct lua_State;

namespace Input {
class Keyboard;
class Mouse;
} // namespace Input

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

// What a session tells the game, on the main thread inside the network layer's frame step
// (or its host, join and shutdown calls). Players are the layer's player objects; they are
// kept alive only for the call.
class NetworkGameEvents {
public:
    virtual ~NetworkGameEvents() = default;
    // True admits the player that asks to join the hosted session.
    virtual bool OnNetworkJoinRequest(Core::Object& player) { return true; }
    // The host's answer to this client's join: 0 admitted, below 0 the refusal.
    virtual void OnNetworkJoinReply(std::int32_t status) {}
    virtual void OnNetworkSessionJoined() {}
    virtual void OnNetworkSessionHosted() {}
    virtual void OnNetworkSessionEnded() {}
    virtual void OnNetworkPlayerJoined(Core::Object& player) {}
    virtual void OnNetworkPlayerLeft(Core::Object& player) {}
    // The sender may be null when it is not known.
    virtual void OnNetworkTextMessage(Core::Object* sender, const Core::String& text) {}
    virtual void OnNetworkDataMessage(Core::Object* sender, std::int32_t value, std::uint32_t size,
                                      const void* data) {}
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

    // The game that hears the session's events (null: none).
    virtual void SetGameEvents(NetworkGameEvents* events) {}
    // Pushes the layer's script object; pushes nothing and returns 0 when it has none.
    virtual int PushToLua(lua_State* state) { return 0; }

    // Found sessions. Once per frame the list of the game's sessions is taken anew from the
    // sessions heard: those announced under the game's name.
    virtual void UpdateOnlineSessions() {}
    virtual std::size_t GetOnlineSessionsCount() const { return 0; }
    // Pushes a copy of the found session at `index` for the script; 0 when there is none.
    virtual int PushOnlineSession(lua_State* state, std::size_t index) { return 0; }
    // Joins the session a script passed at stack index `sessionIndex` (a found session);
    // false for any other value or when the join fails.
    virtual bool JoinNetworkGame(const Core::String& playerName, lua_State* state, int sessionIndex,
                                 const Core::String& password) {
        return false;
    }

    // Players. The player of that id in the session, or null.
    virtual Core::Object* FindPlayer(std::int32_t playerId) const { return nullptr; }
    // The id of the player a script passed at stack index `index`; false when that value is
    // not one of the layer's players.
    virtual bool GetScriptPlayerId(lua_State* state, int index, std::int32_t& playerId) const { return false; }
    // The input that drives objects the player owns: on the host, a remote player's
    // replicas of what its machine sends; null when the layer has none for that player.
    virtual Input::Keyboard* GetPlayerKeyboard(std::int32_t playerId) const { return nullptr; }
    virtual Input::Mouse* GetPlayerMouse(std::int32_t playerId) const { return nullptr; }
};

// No session at all.
class NoNetwork : public NetworkServices {
public:
    bool IsNetworkGame() const override { return false; }
    bool IsServer() const override { return false; }
    std::int32_t GetLocalPlayerId() const override { return -1; }
    bool IsKnownPlayer(std::int32_t) const override { return false; }
};

// Makes the network layer of a new game. The layer above the framework installs one at
// start-up; without one a game has NoNetwork.
using NetworkFactory = std::unique_ptr<NetworkServices> (*)();
void SetNetworkFactory(NetworkFactory factory);
NetworkFactory GetNetworkFactory();

} // namespace Kelvane
