// The layer's record in an object stream: its settings, the name index, the update set,
// the pending lists and the collision-display values. The collision layer itself travels
// in the collision engine's own record.
#include "framework/Layer.h"

#include "core/File.h"
#include "framework/GameObject.h"
#include "math/Color.h"

#include <algorithm>
#include <set>

namespace Kelvane {

namespace {

// Lines and circles that show collision data are drawn anew after a load, so they are not
// written: written too, a load would show them twice.
bool IsSaved(const Core::SmartPointer<GameObject>& object) { return !object || !object->IsCollisionDisplay(); }

void WriteList(Core::File& file, const Layer::ObjectList& objects) {
    file.WriteUInt32(static_cast<std::uint32_t>(std::count_if(objects.begin(), objects.end(), IsSaved)));
    for (const auto& object : objects)
        if (IsSaved(object)) file.WriteObject(object.Get());
}

// A count of object references: each takes at least its presence byte.
bool ReadCount(Core::File& file, std::uint32_t& count, std::uint64_t bytesEach) {
    if (!file.ReadUInt32(count)) return false;
    if (count > file.GetBytesLeft() / bytesEach) {
        file.SetFailed();
        return false;
    }
    return true;
}

// A game object reference; null for a null record and a failed stream.
Core::SmartPointer<GameObject> ReadGameObject(Core::File& file) {
    Core::SmartPointer<GameObject> object;
    file >> object;
    return object;
}

bool ReadList(Core::File& file, Layer::ObjectList& objects) {
    std::uint32_t count = 0;
    if (!ReadCount(file, count, 1)) return false;
    for (std::uint32_t i = 0; i < count && !file.HasFailed(); ++i) {
        Core::SmartPointer<GameObject> object = ReadGameObject(file);
        if (object) objects.push_back(object);
    }
    return !file.HasFailed();
}

} // namespace

void Layer::Save(Core::File& file) {
    Core::WriteString(file, m_Name);
    file.WriteFloat(m_ZOrder);
    file.WriteFloat(m_ScaleX);
    file.WriteFloat(m_ScaleY);
    file.WriteFloat(m_Rotation);
    file.WriteInt32(m_Index);
    file.WriteByte(m_TornDown);
    file.WriteByte(m_CollisionLayerId);

    // A name whose objects all show collision data is left out with them.
    const auto savedUnder = [](const auto& entry) {
        return std::any_of(entry.second.begin(), entry.second.end(), IsSaved);
    };
    file.WriteUInt32(static_cast<std::uint32_t>(std::count_if(m_NameIndex.begin(), m_NameIndex.end(), savedUnder)));
    for (const auto& entry : m_NameIndex) {
        if (!savedUnder(entry)) continue;
        Core::WriteString(file, entry.first);
        WriteList(file, entry.second);
    }
    const auto savedEntry = [](const auto& entry) { return IsSaved(entry.second); };
    file.WriteUInt32(static_cast<std::uint32_t>(std::count_if(m_UpdateSet.begin(), m_UpdateSet.end(), savedEntry)));
    for (const auto& entry : m_UpdateSet) {
        if (!savedEntry(entry)) continue;
        file.WriteUInt32(entry.first);
        file.WriteObject(entry.second.Get());
    }
    WriteList(file, m_PendingAdditions);
    WriteList(file, m_PendingRemovals);

    file.WriteByte(m_VisibleCollisionData);
    file.WriteByte(m_VisibleLayerPartition);
    file << m_CollisionDataColor;
    file << m_LayerPartitionColor;
    file.WriteFloat(m_GridOrigin.x);
    file.WriteFloat(m_GridOrigin.y);
    file.WriteInt32(m_GridWidth);
    file.WriteInt32(m_GridHeight);
    file.WriteInt32(m_GridCellSize);
}

void Layer::Load(Core::File& file) {
    for (const auto& entry : m_UpdateSet) m_Group->RemoveChild(Engine::NodePtr(&entry.second->GetNode()));
    ClearLists();

    Core::String name;
    Core::ReadString(file, name);
    float values[4] = {m_ZOrder, m_ScaleX, m_ScaleY, m_Rotation};
    file.ReadFloats(values, 4);
    file.ReadInt32(m_Index);
    file.ReadByte(m_TornDown);
    file.ReadByte(m_CollisionLayerId);
    if (file.HasFailed()) return;
    m_Name = name;
    m_ZOrder = values[0];
    m_ScaleX = values[1];
    m_ScaleY = values[2];
    m_Rotation = values[3];
    m_HoldsCollisionLayer = true;
    UpdateTransform();

    // A name takes its length and its count at least.
    std::uint32_t names = 0;
    if (!ReadCount(file, names, 8)) return;
    for (std::uint32_t i = 0; i < names; ++i) {
        Core::String key;
        Core::ReadString(file, key);
        ObjectList objects;
        if (file.HasFailed() || !ReadList(file, objects)) return;
        if (!objects.empty()) {
            ObjectList& list = m_NameIndex[key];
            list.insert(list.end(), objects.begin(), objects.end());
        }
    }

    // An identifier and a presence byte at least.
    std::uint32_t entries = 0;
    if (!ReadCount(file, entries, 5)) return;
    std::set<const GameObject*> updated;
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint32_t identifier = 0;
        file.ReadUInt32(identifier);
        const Core::SmartPointer<GameObject> object = ReadGameObject(file);
        if (file.HasFailed()) return;
        // One place per object: a node hangs below the group once.
        if (!object || !updated.insert(object.Get()).second) continue;
        const auto taken = m_UpdateSet.find(identifier);
        if (taken != m_UpdateSet.end()) {
            updated.erase(taken->second.Get());
            m_Group->RemoveChild(Engine::NodePtr(&taken->second->GetNode()));
        }
        m_UpdateSet[identifier] = object;
        m_Group->AddChild(Engine::NodePtr(&object->GetNode()));
    }
    if (!ReadList(file, m_PendingAdditions) || !ReadList(file, m_PendingRemovals)) return;

    file.ReadByte(m_VisibleCollisionData);
    file.ReadByte(m_VisibleLayerPartition);
    Math::ReadColor(file, m_CollisionDataColor);
    Math::ReadColor(file, m_LayerPartitionColor);
    float origin[2] = {m_GridOrigin.x, m_GridOrigin.y};
    if (file.ReadFloats(origin, 2)) m_GridOrigin = Math::Point2D(origin[0], origin[1]);
    file.ReadInt32(m_GridWidth);
    file.ReadInt32(m_GridHeight);
    file.ReadInt32(m_GridCellSize);
}

} // namespace Kelvane
