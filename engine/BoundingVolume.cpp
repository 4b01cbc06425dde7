#include "engine/BoundingVolume.h"

#include "core/Random.h"


namespace Engine {

namespace {

// Twelve triangles, two per face, over the engine's corner order.
const std::uint32_t kBoxIndices[36] = {0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
                                       5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1};

float RandomChannel() { return static_cast<float>(Core::Rand()) / static_cast<float>(Core::kRandMax); }

} // namespace

BoundingVolume::BoundingVolume() {
    const float red = RandomChannel();
    const float green = RandomChannel();
    const float blue = RandomChannel();
    m_DebugColor = Math::Color(red, green, blue, 0.5f);
    const float e = 5.0f;
    const Math::Vector3 cube[8] = {{e, e, e},   {-e, e, e},   {-e, e, -e},  {e, e, -e},
                                   {e, -e, e},  {-e, -e, e},  {-e, -e, -e}, {e, -e, -e}};
    for (int i = 0; i < 8; ++i) m_LocalBox.corners[i] = cube[i];
    m_WorldBox = m_LocalBox;
}

BoundingVolume::BoundingVolume(const BoundingVolume& other)
    : m_WorldBox(other.m_WorldBox),
      m_PlanesStale(other.m_PlanesStale),
      m_LocalBox(other.m_LocalBox),
      m_DebugColor(other.m_DebugColor) {
    for (int i = 0; i < 8; ++i) m_DebugCorners[i] = other.m_DebugCorners[i];
    if (other.m_DebugMesh) m_DebugMesh = static_cast<Mesh*>(other.m_DebugMesh->Clone());
}

BoundingVolume& BoundingVolume::operator=(const BoundingVolume& other) {
    if (this == &other) return *this;
    m_WorldBox = other.m_WorldBox;
    m_PlanesStale = other.m_PlanesStale;
    m_LocalBox = other.m_LocalBox;
    m_DebugColor = other.m_DebugColor;
    for (int i = 0; i < 8; ++i) m_DebugCorners[i] = other.m_DebugCorners[i];
    m_DebugMesh = other.m_DebugMesh ? static_cast<Mesh*>(other.m_DebugMesh->Clone()) : nullptr;
    return *this;
}

const Core::SmartPointer<Mesh>& BoundingVolume::GetDebugMesh() const {
    if (!m_DebugMesh) BuildDebugMesh();
    return m_DebugMesh;
}

void BoundingVolume::BuildDebugMesh() const {
    Core::SmartPointer<Mesh> mesh(ENGINE_NEW Mesh());
    MeshSubset subset;
    subset.m_FirstIndex = 0;
    subset.m_LastIndex = 35;
    subset.m_Material = -1;
    subset.m_Blended = 1;
    mesh->AddSubset(subset);
    const Math::Color& color = m_DebugColor;
    for (int i = 0; i < 8; ++i) {
        mesh->AddVertex(m_DebugCorners[i]);
        mesh->AddColor(Math::Vector4(color.r, color.g, color.b, color.a));
    }
    for (std::uint32_t index : kBoxIndices) mesh->AddIndex(index);
    m_DebugMesh = mesh;
}

void BoundingVolume::SetBox(const Math::Frustum& box) {
    m_LocalBox = box;
    m_WorldBox = box;
    m_PlanesStale = false;
    RefreshDebugMesh();
}

void BoundingVolume::Transform(const Math::Matrix4x4& matrix) {
    // The planes stay those of the merged corners that are about to be overwritten.
    if (m_PlanesStale) RefreshPlanes();
    for (int i = 0; i < 8; ++i) m_WorldBox.corners[i] = Math::TransformPoint(matrix, m_LocalBox.corners[i]);
}

void BoundingVolume::Merge(const BoundingVolume& other) {
    // Both boxes are read before this one is written, so merging with itself holds.
    Math::Vector3 low = m_WorldBox.corners[0];
    Math::Vector3 high = low;
    Math::GrowBounds(low, high, m_WorldBox);
    Math::GrowBounds(low, high, other.m_WorldBox);
    Math::SetBoxCorners(m_WorldBox, low, high, 0.0f);
    m_PlanesStale = true;
}

void BoundingVolume::RefreshPlanes() const {
    Math::SetBoxPlanes(m_WorldBox);
    m_PlanesStale = false;
}

void BoundingVolume::RefreshDebugMesh() {
    if (!m_DebugMesh) {
        for (int i = 0; i < 8; ++i) m_DebugCorners[i] = m_WorldBox.corners[i];
        return;
    }
    if (m_DebugMesh->GetVertexCount() < 8) return;
    for (int i = 0; i < 8; ++i) m_DebugMesh->SetVertex(i, m_WorldBox.corners[i]);
}

} // namespace Engine
