// Transformation group: local transform composition, debug box and record.
#include "engine/TransformationGroup.h"

#include "core/File.h"
#include "engine/RenderQueue.h"

#include <cstring>

namespace Engine {

CORE_IMPLEMENT_CLASS(Engine::TransformationGroup, "Engine::TransformationGroup")

TransformationGroup::TransformationGroup() = default;

// The copy gets its own debug effect when it first shows its bounds.
TransformationGroup::TransformationGroup(const TransformationGroup& other)
    : Group(other), m_LocalTransform(other.m_LocalTransform) {}

TransformationGroup::~TransformationGroup() = default;

Core::Object* TransformationGroup::Clone() { return ENGINE_NEW TransformationGroup(*this); }

void TransformationGroup::Save(Core::File& file) {
    Group::Save(file);
    file << m_LocalTransform;
    const RecordOnlyMatrices identities;
    const RecordOnlyMatrices& recordOnly = m_RecordOnly ? *m_RecordOnly : identities;
    file << recordOnly.first;
    file << recordOnly.second;
}

void TransformationGroup::Load(Core::File& file) {
    Group::Load(file);
    file >> m_LocalTransform;
    RecordOnlyMatrices recordOnly;
    file >> recordOnly.first;
    file >> recordOnly.second;
    // Compared bit for bit, so that a record's values (a -0 or a NaN too) are written back
    // as they were read.
    const Math::Matrix4x4 identity;
    if (std::memcmp(recordOnly.first.m, identity.m, sizeof(identity.m)) != 0 ||
        std::memcmp(recordOnly.second.m, identity.m, sizeof(identity.m)) != 0) {
        m_RecordOnly = std::make_unique<RecordOnlyMatrices>(recordOnly);
    } else {
        m_RecordOnly.reset();
    }
}

std::int32_t TransformationGroup::GetNodeType() const { return NodeTypeTransformationGroup; }

void TransformationGroup::GetWorldTransform(Math::Matrix4x4& out) const {
    if (m_Parent == nullptr) {
        out = m_LocalTransform;
        return;
    }
    // The parent's stored world matrix: only this group's own local transform is taken
    // as it stands now, and no walk up the tree is needed.
    out = m_Parent->GetWorldMatrix() * m_LocalTransform;
}

void TransformationGroup::Update(float dt) {
    RunUpdateCallback(dt);
    UpdateControllers(dt);
    // The local transform applies first to points.
    m_WorldMatrix = m_Parent != nullptr ? m_Parent->GetWorldMatrix() * m_LocalTransform : m_LocalTransform;
    UpdateBoundsAndChildren(dt);
    MergeIntoParent();
}

void TransformationGroup::Draw() {
    if (!m_ShowBounds) return;
    // Made on first use: most groups never show their bounds.
    if (!m_DebugEffect) m_DebugEffect = Renderer::Effect::CreateDebugEffect();
    QueueDebugBox(m_BoundingVolume, m_DebugEffect);
}

void QueueDebugBox(BoundingVolume& volume, const Core::SmartPointer<Renderer::Effect>& effect) {
    RenderQueue* queue = RenderQueue::GetInstance();
    if (queue == nullptr) return;
    volume.RefreshDebugMesh();
    RenderItem item;
    item.m_Effect = effect;
    item.m_Mesh = volume.GetDebugMesh();
    item.m_PrimitiveType = 4;
    item.m_MeshSubset = 0;
    queue->AddRenderItem(item);
}

} // namespace Engine
