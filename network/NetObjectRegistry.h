// The networked objects of a session and the templates replicas are cloned from: the host
// gives objects their identity and writes their records and states; a client reads them
// into replicas in the current level. Every record read here is a peer's: what does not
// parse, names no template or no layer is dropped, and nothing is left half inserted.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "framework/GameObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Kelvane {

class Level;
class NetworkFile;

using NetObjectList = std::vector<Core::SmartPointer<GameObject>>;

class NetObjectRegistry {
public:
    // Longest base network name taken from a peer, in bytes.
    static constexpr std::size_t kMaxBaseNameBytes = 64;
    // Replicas a client holds at most; records beyond it are dropped.
    static constexpr std::size_t kMaxNetObjects = 8192;
    // A record holds at least its layer index and its name's length.
    static constexpr std::size_t kMinimumRecordSize = 8;

    // ---- templates ----
    // False for a null object or a name already registered (the first one stays).
    bool AddBaseNetObject(GameObject* object, const Core::String& name);
    GameObject* FindBaseNetObject(const Core::String& name) const;
    void ClearBaseNetObjects() { m_BaseObjects.clear(); }
    const NetObjectList& GetBaseNetObjects() const { return m_BaseObjects; }

    // ---- the networked list ----
    // Appends without any message; false for null.
    bool AddLocal(GameObject* object);
    // Removes every entry of the object; false when it had none.
    bool RemoveLocal(GameObject* object);
    bool Contains(const GameObject* object) const;
    // The first object that is not torn down with that identity, or null.
    GameObject* FindNetObject(std::uint32_t ownerId, std::uint32_t objectId) const;
    const NetObjectList& GetNetObjects() const { return m_Objects; }
    // Empties the list; the objects stay in their layers.
    void ClearNetObjects() { m_Objects.clear(); }
    // Takes every object out of its layer, then empties the list.
    void DetachAll();
    std::vector<GameObject*> CollectOwnedBy(std::uint32_t ownerId) const;

    // ---- host ----
    // The next object ID of the process: 1 first, never reused.
    static std::uint32_t NextObjectId();
    // Gives the object a new identity (owner, next object ID), writes the record of message
    // 7 into `record` and appends the object. False when the object is listed already.
    bool CreateHostObject(GameObject& object, std::int32_t layerIndex, std::uint32_t ownerId,
                          std::vector<std::uint8_t>& record);
    // One record: layer index, base network name, the object's network form.
    static void WriteRecord(GameObject& object, std::uint32_t layerIndex, NetworkFile& file);
    // The payload of message 9 for one listed object.
    void WriteState(GameObject& object, std::vector<std::uint8_t>& out) const;
    // The payload of message 13; false (nothing written) while the list is empty.
    bool WriteInitialWorld(std::vector<std::uint8_t>& out) const;

    // ---- received ----
    // Message 7 (client, once the world was received): the replica is made and inserted.
    // True when a replica was added.
    bool HandleObjectCreated(const std::uint8_t* payload, std::size_t size, Level* level);
    // Message 9: the replica reads its state. True when one was found and read whole.
    bool HandleObjectSync(const std::uint8_t* payload, std::size_t size);
    // Message 13: false (nothing changed) when its count does not fit the payload;
    // otherwise the list is emptied and the records read until the first that cannot
    // be (records carry no length, so nothing after it can be found); true, and the
    // world counts as received.
    bool HandleInitialWorld(const std::uint8_t* payload, std::size_t size, Level* level);
    // Message 8: the object leaves its layer and the list. With `requesterId` (a host
    // hearing a client) only an object that player owns. True when one was removed.
    bool RemoveReceived(std::uint32_t ownerId, std::uint32_t objectId, const std::uint32_t* requesterId);

private:
    // Reads one record from `file` and inserts its replica. False when the record is
    // dropped; `lost` then says whether the stream's position after it is unknown.
    bool ReadRecord(NetworkFile& file, Level* level, bool& lost);

    NetObjectList m_Objects;      // in creation order
    NetObjectList m_BaseObjects;  // base network names unique
};

// Object references inside network data: the presence byte, the class name and the object's
// network form, written whole at every occurrence.
void WriteNetworkObject(NetworkFile& file, GameObject* object);
// Null for a null record, and (with the stream failed) for a class that is not registered
// or not a game object, or a record that does not read whole. The caller owns the object
// (count 0).
GameObject* ReadNetworkObject(NetworkFile& file);

} // namespace Kelvane
