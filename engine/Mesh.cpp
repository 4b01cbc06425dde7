/*
 * Draws a mesh by one of two routes: Bind lends the renderer pointers into the mesh's own arrays,
 * while BindBuffers hands over buffer objects. Either route runs bind, draw by subset, unbind, in
 * that order. The arrays must not grow while bound, because a vector that moves its data leaves
 * the renderer with a stale pointer.
 */
#include "engine/Mesh.h"

#include <atomic>

namespace Engine {

// Bind passes just the address of the first float. With padding, say a 16-byte Vector3, the second
// x would sit at float 4 instead of 3.
static_assert(sizeof(Math::Vector3) == 3 * sizeof(float), "positions are handed to the renderer as floats");
static_assert(sizeof(Math::Vector4) == 4 * sizeof(float), "colours are handed to the renderer as floats");
static_assert(sizeof(TexCoord) == 2 * sizeof(float), "coordinates are handed to the renderer as floats");

std::uint64_t MeshIdentity::Next() {
    // Meshes may be built on a loading thread.
    static std::atomic<std::uint64_t> s_Next{1};
    // Returns the value before the addition, so the first number is 1. Relaxed order is enough:
    // the number has to be unique but guards no other data.
    return s_Next.fetch_add(1, std::memory_order_relaxed);
}

Mesh::Mesh() = default;

Core::Object* Mesh::Clone() {
    Mesh* copy = ENGINE_NEW Mesh(*this);
    for (Core::SmartPointer<Renderer::Effect>& effect : copy->m_Effects) {
        // Until here the copy shares the source's effects. Empty slots stay, so effect indices
        // match the source.
        if (effect) effect = static_cast<Renderer::Effect*>(effect->Clone());
    }
    return copy;
}

void Mesh::Clear() {
    m_Subsets.clear();
    m_Positions.clear();
    m_Colors.clear();
    m_TexCoords.clear();
    m_Indices.clear();
    m_Effects.clear();
    m_Normals.clear();
    m_SecondaryColors.clear();
    ++m_Revision;
}

void Mesh::Bind(Renderer::IRenderer& renderer) {
    if (!m_Positions.empty()) renderer.SetVertexArray(&m_Positions[0].x);
    if (!m_Indices.empty()) renderer.SetIndexArray(m_Indices.data());
    renderer.SetNormalArray(m_Normals.empty() ? nullptr : &m_Normals[0].x);
    renderer.SetColorArray(m_Colors.empty() ? nullptr : &m_Colors[0].x);
    renderer.SetSecondaryColorArray(m_SecondaryColors.empty() ? nullptr : &m_SecondaryColors[0].x);
    renderer.SetTextureCoordinateArray(0, m_TexCoords.empty() ? nullptr : &m_TexCoords[0].u);
    renderer.SetPrimitiveType(m_PrimitiveType);
}

void Mesh::Unbind(Renderer::IRenderer& renderer) {
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
}

bool Mesh::GetSubsetRange(int subset, int& first, int& last) const {
    if (subset < 0 || subset >= static_cast<int>(m_Subsets.size())) return false;
    first = m_Subsets[subset].m_FirstIndex;
    last = m_Subsets[subset].m_LastIndex;
    // A range past the array it indexes would make the driver read beyond it.
    const std::size_t limit = m_Indices.empty() ? m_Positions.size() : m_Indices.size();
    // With 6 indices, 0..5 passes and 0..6 fails; with empty arrays the limit is 0 and nothing
    // passes. The outputs are already written when this returns false.
    return first >= 0 && first <= last && static_cast<std::size_t>(last) < limit;
}

void Mesh::DrawSubset(Renderer::IRenderer& renderer, int subset) {
    int first = 0;
    int last = 0;
    if (GetSubsetRange(subset, first, last)) renderer.DrawRange(first, last);
}

void Mesh::BindBuffers(Renderer::IRenderer& renderer) {
    renderer.SetVertexBuffer(0, m_VertexBuffer);
    renderer.SetIndexBuffer(m_IndexBuffer);
}

void Mesh::DrawSubsetFromBuffers(Renderer::IRenderer& renderer, int subset) {
    if (subset < 0 || subset >= static_cast<int>(m_Subsets.size())) return;
    const MeshSubset& range = m_Subsets[subset];
    // Both ends count: 0..5 is 6 indices, so 2 triangles. For 0..6 the division drops the seventh.
    const int count = range.m_LastIndex - range.m_FirstIndex + 1;
    if (count < 3) return;
    renderer.DrawIndexedPrimitives(Renderer::Primitive::Triangles, range.m_FirstIndex, count / 3);
}

void Mesh::UnbindBuffers(Renderer::IRenderer& renderer) {
    renderer.SetVertexBuffer(0, nullptr);
    renderer.SetIndexBuffer(nullptr);
}

} // namespace Engine
