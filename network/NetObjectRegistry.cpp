// Networked objects: identities, records, states, and the replicas a client makes of them.
#include "network/NetObjectRegistry.h"

#include "core/ClassRegistry.h"
#include "core/File.h"
#include "core/Memory.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/NetworkSeam.h"

#include <algorithm>

namespace Kelvane {

namespace {

// One counter serves every registry in the process. It is raised before use, so the first ID is 1,
// and 0 stays free for WriteState to write for an object without an identity.
std::uint32_t g_LastObjectId = 0;

// The object stream's string, refused when longer than `cap` or than what is left.
bool ReadCappedString(Core::File& file, Core::String& text, std::size_t cap) {
    std::uint32_t length = 0;
    if (!file.ReadUInt32(length)) return false;
    // Checked before the buffer is allocated, so a huge length costs no memory. With a cap of 64,
    // a length of 65 fails even when 65 bytes are there. Failing the stream as well lets callers
    // that test only HasFailed notice.
    if (length > cap || length > file.GetBytesLeft()) {
        file.SetFailed();
        return false;
    }
    std::vector<char> bytes(length);
    if (length > 0) file.Read(bytes.data(), length);
    if (file.HasFailed()) return false;
    text = Core::String(bytes.data(), length);
    return true;
}

// Runs one of the object's network records with the object's stream set for its script.
template <typename Record>
void WithStream(GameObject& object, Core::File& file, Record record) {
    object.SetNetworkStream(&file);
    (object.*record)(file);
    // The stream is usually a local of the caller, so the pointer must not outlive the call.
    object.SetNetworkStream(nullptr);
}

// Replaces whatever the vector held, so one buffer can serve message after message.
void CopyOut(const NetworkFile& file, std::vector<std::uint8_t>& out) {
    out.assign(file.GetData(), file.GetData() + file.GetSize());
}

// Dereferences the identity unchecked: callers test IsNetworkObject first. The same holds for
// IdOf.
std::uint32_t OwnerOf(const GameObject& object) {
    return static_cast<std::uint32_t>(object.GetNetworkId()->GetOwnerID());
}

std::uint32_t IdOf(const GameObject& object) {
    return static_cast<std::uint32_t>(object.GetNetworkId()->GetObjectID());
}

} // namespace

bool NetObjectRegistry::AddBaseNetObject(GameObject* object, const Core::String& name) {
    // Tested before the name is set, so a refused object keeps the name it had.
    if (object == nullptr || FindBaseNetObject(name) != nullptr) return false;
    object->SetBaseNetworkName(name);
    m_BaseObjects.emplace_back(object);
    return true;
}

GameObject* NetObjectRegistry::FindBaseNetObject(const Core::String& name) const {
    for (const auto& base : m_BaseObjects)
        if (base->GetBaseNetworkName() == name) return base.Get();
    return nullptr;
}

// Does not look for duplicates, which is why RemoveLocal takes out every matching entry.
bool NetObjectRegistry::AddLocal(GameObject* object) {
    if (object == nullptr) return false;
    m_Objects.emplace_back(object);
    return true;
}

bool NetObjectRegistry::RemoveLocal(GameObject* object) {
    // Held while the list lets go of it.
    const Core::SmartPointer<GameObject> keep(object);
    const auto end = std::remove_if(m_Objects.begin(), m_Objects.end(),
                                    [&](const Core::SmartPointer<GameObject>& held) { return held.Get() == object; });
    // Must be worked out before the erase, which invalidates the iterator.
    const bool found = end != m_Objects.end();
    m_Objects.erase(end, m_Objects.end());
    return found;
}

bool NetObjectRegistry::Contains(const GameObject* object) const {
    return std::any_of(m_Objects.begin(), m_Objects.end(),
                       [&](const Core::SmartPointer<GameObject>& held) { return held.Get() == object; });
}

GameObject* NetObjectRegistry::FindNetObject(std::uint32_t ownerId, std::uint32_t objectId) const {
    for (const auto& object : m_Objects) {
        // An object being torn down no longer answers to its identity, so ReadRecord does not
        // count it as a duplicate. The identity test must come before OwnerOf.
        if (object->IsDestroyed() || !object->IsNetworkObject()) continue;
        if (OwnerOf(*object) == ownerId && IdOf(*object) == objectId) return object.Get();
    }
    return nullptr;
}

void NetObjectRegistry::DetachAll() {
    // The copy keeps the objects alive once the list is cleared, and the loop is undisturbed if
    // detaching one changes the list.
    const NetObjectList objects = m_Objects;
    m_Objects.clear();
    for (const auto& object : objects)
        if (auto* layer = dynamic_cast<Layer*>(object->GetLayer())) layer->DetachGameObject(*object);
}

// The pointers carry no reference. A caller that removes objects while walking the result must
// hold each one itself.
std::vector<GameObject*> NetObjectRegistry::CollectOwnedBy(std::uint32_t ownerId) const {
    std::vector<GameObject*> owned;
    for (const auto& object : m_Objects)
        if (object->IsNetworkObject() && OwnerOf(*object) == ownerId) owned.push_back(object.Get());
    return owned;
}

std::uint32_t NetObjectRegistry::NextObjectId() { return ++g_LastObjectId; }

bool NetObjectRegistry::CreateHostObject(GameObject& object, std::int32_t layerIndex, std::uint32_t ownerId,
                                         std::vector<std::uint8_t>& record) {
    // An object already listed keeps its identity; a second one would leave clients knowing it by
    // the old ID.
    if (Contains(&object)) return false;
    // Set before the record is written, so that NetworkSave runs with the identity in place.
    object.SetNetworkId(ENGINE_NEW NetObjectID(static_cast<std::int32_t>(ownerId),
                                               static_cast<std::int32_t>(NextObjectId())));
    NetworkFile file;
    WriteRecord(object, static_cast<std::uint32_t>(layerIndex), file);
    CopyOut(file, record);
    m_Objects.emplace_back(&object);
    return true;
}

// The order must match ReadRecord. The object's form goes last and has no length in front of it,
// so only the matching template's NetworkLoad can tell where the record ends.
void NetObjectRegistry::WriteRecord(GameObject& object, std::uint32_t layerIndex, NetworkFile& file) {
    file.WriteUInt32(layerIndex);
    Core::WriteString(file, object.GetBaseNetworkName());
    WithStream(object, file, &GameObject::NetworkSave);
}

void NetObjectRegistry::WriteState(GameObject& object, std::vector<std::uint8_t>& out) const {
    NetworkFile file;
    // HandleObjectSync reads past this count without using it; the two IDs after it pick the
    // replica.
    file.WriteUInt32(static_cast<std::uint32_t>(m_Objects.size()));
    file.WriteUInt32(object.IsNetworkObject() ? OwnerOf(object) : 0);
    file.WriteUInt32(object.IsNetworkObject() ? IdOf(object) : 0);
    WithStream(object, file, &GameObject::NetworkSyncSend);
    CopyOut(file, out);
}

bool NetObjectRegistry::WriteInitialWorld(std::vector<std::uint8_t>& out) const {
    // Leaves `out` untouched; SendInitialWorld then sends a bare count of 0 instead.
    if (m_Objects.empty()) return false;
    NetworkFile file;
    file.WriteUInt32(static_cast<std::uint32_t>(m_Objects.size()));
    for (const auto& object : m_Objects) {
        const auto* layer = dynamic_cast<const Layer*>(object->GetLayer());
        // An object that is in no Layer is recorded under layer 0.
        const std::int32_t index = layer != nullptr ? layer->GetIndex() : 0;
        WriteRecord(*object, static_cast<std::uint32_t>(index), file);
    }
    CopyOut(file, out);
    return true;
}

bool NetObjectRegistry::ReadRecord(NetworkFile& file, Level* level, bool& lost) {
    // Stays true through every return up to the end of NetworkLoad, because until then the start
    // of the next record is unknown. An unknown template name is such a case: nothing tells how
    // many bytes to skip.
    lost = true;
    std::uint32_t layerIndex = 0;
    Core::String name;
    if (!file.ReadUInt32(layerIndex) || !ReadCappedString(file, name, kMaxBaseNameBytes)) return false;
    GameObject* base = FindBaseNetObject(name);
    if (base == nullptr) return false;
    Core::SmartPointer<GameObject> clone(dynamic_cast<GameObject*>(base->Clone()));
    if (!clone) return false;
    WithStream(*clone, file, &GameObject::NetworkLoad);
    if (file.HasFailed()) return false;
    // The record was read whole: whatever is wrong with it now, the next one can be found.
    lost = false;
    // From here to the layer test a refusal drops only this replica. All tests come before the
    // insertion, so a refused clone is in neither the layer nor the list, and its smart pointer
    // releases it.
    if (!clone->IsNetworkObject() || m_Objects.size() >= kMaxNetObjects) return false;
    if (FindNetObject(OwnerOf(*clone), IdOf(*clone)) != nullptr) return false;
    Layer* layer = level != nullptr ? level->GetLayer(layerIndex) : nullptr;
    if (layer == nullptr) return false;
    // WriteRecord and the template lookup go by this name, so the replica takes its template's.
    clone->SetBaseNetworkName(base->GetBaseNetworkName());
    layer->InsertGameObject(*clone);
    m_Objects.push_back(clone);
    return true;
}

bool NetObjectRegistry::HandleObjectCreated(const std::uint8_t* payload, std::size_t size, Level* level) {
    // A null payload becomes an empty stream, and the first read fails. `lost` is ignored below
    // because the message holds a single record.
    NetworkFile file(payload, payload != nullptr ? size : 0);
    bool lost = false;
    return ReadRecord(file, level, lost);
}

bool NetObjectRegistry::HandleObjectSync(const std::uint8_t* payload, std::size_t size) {
    NetworkFile file(payload, payload != nullptr ? size : 0);
    std::uint32_t count = 0;
    std::uint32_t ownerId = 0;
    std::uint32_t objectId = 0;
    if (!file.ReadUInt32(count) || !file.ReadUInt32(ownerId) || !file.ReadUInt32(objectId)) return false;
    GameObject* object = FindNetObject(ownerId, objectId);
    if (object == nullptr) return false;
    // NetworkSyncReceive may run script that takes the object off the list; this reference keeps
    // it valid until the call returns.
    const Core::SmartPointer<GameObject> keep(object);
    WithStream(*object, file, &GameObject::NetworkSyncReceive);
    // Whatever the object took in before a failed read is not undone here.
    return !file.HasFailed();
}

bool NetObjectRegistry::HandleInitialWorld(const std::uint8_t* payload, std::size_t size, Level* level) {
    NetworkFile file(payload, payload != nullptr ? size : 0);
    std::uint32_t count = 0;
    // Dividing avoids the overflow a product could have. With 20 bytes left, 20 / 8 = 2, so a
    // count of 3 is refused before the list is touched. A count of 0 passes and empties the list.
    if (!file.ReadUInt32(count) || count > file.GetBytesLeft() / kMinimumRecordSize) return false;
    m_Objects.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        bool lost = false;
        // A record that was read whole but refused is skipped and the loop goes on; a lost
        // position ends it, and the replicas made so far stay.
        if (!ReadRecord(file, level, lost) && lost) break;
    }
    return true;
}

bool NetObjectRegistry::RemoveReceived(std::uint32_t ownerId, std::uint32_t objectId,
                                       const std::uint32_t* requesterId) {
    GameObject* object = FindNetObject(ownerId, objectId);
    if (object == nullptr) return false;
    // FindNetObject matched the object on `ownerId`, so comparing the requester with it is enough
    // to prove ownership.
    if (requesterId != nullptr && *requesterId != ownerId) return false;
    // The layer and the list may hold the last references, and the object is still needed between
    // the two removals.
    const Core::SmartPointer<GameObject> keep(object);
    if (auto* layer = dynamic_cast<Layer*>(object->GetLayer())) layer->DetachGameObject(*object);
    RemoveLocal(object);
    return true;
}

void WriteNetworkObject(NetworkFile& file, GameObject* object) {
    if (object == nullptr) {
        // A null reference is this single byte, with no class name or form after it.
        file.WriteByte(0);
        return;
    }
    file.WriteByte(1);
    Core::WriteString(file, object->GetClassName());
    WithStream(*object, file, &GameObject::NetworkSave);
}

GameObject* ReadNetworkObject(NetworkFile& file) {
    std::uint8_t present = 0;
    // A zero byte is a valid null and leaves the stream good, so callers must check HasFailed to
    // tell it from an error.
    if (!file.ReadByte(present) || present == 0) return nullptr;
    Core::String className;
    // Class names may be longer than base names: 64 * 4 = 256 bytes.
    if (!ReadCappedString(file, className, NetObjectRegistry::kMaxBaseNameBytes * 4)) return nullptr;
    Core::SmartPointer<Core::Object> made(Core::CreateByName(className.c_str()));
    auto* object = dynamic_cast<GameObject*>(made.Get());
    if (object == nullptr) {
        // Only game objects travel in network data; anything else is refused and freed.
        file.SetFailed();
        return nullptr;
    }
    WithStream(*object, file, &GameObject::NetworkLoad);
    if (file.HasFailed()) return nullptr;
    // Handed to the caller with no count of ours.
    object->AddReference();
    // The extra reference keeps this release from freeing the object: the count goes 1, 2, 1, then
    // 0 on return.
    made = nullptr;
    object->RemoveReference();
    return object;
}

} // namespace Kelvane
