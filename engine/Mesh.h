// Vertex data for the render queue: positions, colours, texture coordinates and 32-bit
// indices, cut into subsets drawn with one primitive type.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "math/Frustum.h"
#include "math/Vector3.h"
#include "renderer/Effect.h"
#include "renderer/IRenderer.h"
#include "renderer/VertexBuffer.h"

#include <cstdint>
#include <vector>

namespace Engine {

// A range of the index array drawn as one piece.
struct MeshSubset {
    std::int32_t m_FirstIndex = 0;
    std::int32_t m_LastIndex = 0;  // inclusive
    std::int32_t m_Material = -1;  // -1: none
    std::uint8_t m_Blended = 0;    // 1: drawn with blending, among the transparent items
};

struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

// A number no other mesh has had in this run, taken anew by a copy or an assignment, so
// that a mesh made where a freed one lay is never taken for it.
class MeshIdentity {
public:
    MeshIdentity() : m_Value(Next()) {}
    MeshIdentity(const MeshIdentity&) : m_Value(Next()) {}
    MeshIdentity& operator=(const MeshIdentity&) {
        m_Value = Next();
        return *this;
    }
    std::uint64_t Get() const { return m_Value; }

private:
    static std::uint64_t Next();
    std::uint64_t m_Value;
};

class Mesh : public Core::Object {
public:
    Mesh();

    // Deep copy: every array and subset, a clone of every effect; the buffer objects
    // are shared.
    Core::Object* Clone() override;

    void AddSubset(const MeshSubset& subset) {
        m_Subsets.push_back(subset);
        ++m_Revision;
    }
    void AddVertex(const Math::Vector3& position) {
        m_Positions.push_back(position);
        ++m_Revision;
    }
    void AddColor(const Math::Vector4& color) {
        m_Colors.push_back(color);
        ++m_Revision;
    }
    void AddTexCoord(float u, float v) {
        m_TexCoords.push_back(TexCoord{u, v});
        ++m_Revision;
    }
    void AddIndex(std::uint32_t index) {
        m_Indices.push_back(index);
        ++m_Revision;
    }
    void AddEffect(const Core::SmartPointer<Renderer::Effect>& effect) { m_Effects.push_back(effect); }

    // The caller keeps the index inside the array.
    void SetVertex(int index, const Math::Vector3& position) { m_Positions[index] = position; }
    void SetColor(int index, const Math::Vector4& color) { m_Colors[index] = color; }
    void SetTexCoord(int index, const TexCoord& coordinate) { m_TexCoords[index] = coordinate; }

    void ReserveVertices(int count) { m_Positions.reserve(count > 0 ? count : 0); }
    void ReserveColors(int count) { m_Colors.reserve(count > 0 ? count : 0); }
    void ReserveTexCoords(int count) { m_TexCoords.reserve(count > 0 ? count : 0); }

    // Empties the arrays, subsets and effects; box, sphere, buffers and type stay.
    void Clear();

    // Hands the arrays and the primitive type to the renderer (empty arrays as none).
    void Bind(Renderer::IRenderer& renderer);
    // All six arrays set to none.
    void Unbind(Renderer::IRenderer& renderer);
    // The indexed draw of the subset's index range; an index outside the subsets or a
    // range outside the index array draws nothing.
    void DrawSubset(Renderer::IRenderer& renderer, int subset);

    // The subset's inclusive index range; false for an index outside the subsets or a
    // range outside the array it indexes (the index array, or the positions without one).
    bool GetSubsetRange(int subset, int& first, int& last) const;

    // The buffered path, for meshes that carry buffer objects.
    bool HasVertexBuffer() const { return static_cast<bool>(m_VertexBuffer); }
    void BindBuffers(Renderer::IRenderer& renderer);
    void DrawSubsetFromBuffers(Renderer::IRenderer& renderer, int subset);
    void UnbindBuffers(Renderer::IRenderer& renderer);

    // The mesh's own number and a count of the changes to its array sizes, indices and
    // subsets: while both stay, a subset checked once against the arrays stays valid.
    std::uint64_t GetIdentity() const { return m_Identity.Get(); }
    std::uint64_t GetRevision() const { return m_Revision; }
    int GetSubsetCount() const { return static_cast<int>(m_Subsets.size()); }
    const MeshSubset& GetSubset(int index) const { return m_Subsets[index]; }
    int GetVertexCount() const { return static_cast<int>(m_Positions.size()); }
    const std::vector<Math::Vector3>& GetVertices() const { return m_Positions; }
    const std::vector<Math::Vector4>& GetColors() const { return m_Colors; }
    const std::vector<TexCoord>& GetTexCoords() const { return m_TexCoords; }
    const std::vector<std::uint32_t>& GetIndices() const { return m_Indices; }
    int GetEffectCount() const { return static_cast<int>(m_Effects.size()); }
    const Core::SmartPointer<Renderer::Effect>& GetEffect(int index) const { return m_Effects[index]; }
    const Math::Frustum& GetBox() const { return m_Box; }
    const Math::BoundingSphere& GetSphere() const { return m_Sphere; }
    Renderer::PrimitiveType GetPrimitiveType() const { return m_PrimitiveType; }
    void SetPrimitiveType(Renderer::PrimitiveType type) { m_PrimitiveType = type; }
    void SetVertexBuffer(const Core::SmartPointer<Renderer::IVertexBuffer>& buffer) { m_VertexBuffer = buffer; }
    void SetIndexBuffer(const Core::SmartPointer<Renderer::IIndexBuffer>& buffer) { m_IndexBuffer = buffer; }

private:
    Math::Frustum m_Box;
    Math::BoundingSphere m_Sphere;
    std::vector<MeshSubset> m_Subsets;
    std::vector<Math::Vector3> m_Positions;
    std::vector<Math::Vector4> m_Colors;
    std::vector<TexCoord> m_TexCoords;
    std::vector<std::uint32_t> m_Indices;
    std::vector<Core::SmartPointer<Renderer::Effect>> m_Effects;
    Core::SmartPointer<Renderer::IVertexBuffer> m_VertexBuffer;
    Core::SmartPointer<Renderer::IIndexBuffer> m_IndexBuffer;
    Renderer::PrimitiveType m_PrimitiveType = Renderer::Primitive::Triangles;
    // Kept empty by the engine; handed to the renderer as none.
    std::vector<Math::Vector3> m_Normals;
    std::vector<Math::Vector4> m_SecondaryColors;
    MeshIdentity m_Identity;
    std::uint64_t m_Revision = 0;
};

} // namespace Engine
