// Triangles of consecutive render items gathered into one set of client arrays and an
// index array, their positions and texture coordinates already through each item's own
// matrices, so that one draw shows them all. A corner that several triangles of a
// subset share is moved and sent once.
#pragma once

#include "engine/Mesh.h"
#include "math/Color.h"
#include "math/Matrix4x4.h"
#include "renderer/IRenderer.h"

#include <cstdint>
#include <vector>

namespace Engine {

class RenderBatch {
public:
    // The most vertices, and the most indices, one batch holds (10 MB of arrays); a
    // fuller batch is drawn and a new one started.
    static constexpr int kMaxVertices = 1 << 18;

    // Appends the triangles that Mesh::DrawSubset would draw for `subset`: positions
    // through `world`, texture coordinates (unit 0) through `texture`, and the mesh's
    // colours, or `color` for every vertex when it has none. Returns false and appends
    // nothing when the subset cannot be drawn that way: a mesh with buffer objects, a
    // primitive type other than triangles, a range that is empty, outside the arrays or
    // not whole triangles, a mesh without texture coordinates, an index beyond one of the
    // arrays, a matrix whose result would need a w (or q) other than 1, or a full batch.
    // A subset whose indices span no more vertices than it has indices sends that span
    // of vertices once, each index pointing into it; any other sends one vertex per index.
    bool Append(const Mesh& mesh, int subset, const Math::Matrix4x4& world, const Math::Matrix4x4& texture,
                const Math::Color& color);

    int GetVertexCount() const { return m_VertexCount; }
    int GetIndexCount() const { return m_IndexCount; }
    bool IsEmpty() const { return m_IndexCount == 0; }
    // The arrays of the vertices appended so far: 3, 2 and 4 floats per vertex.
    const float* GetPositions() const { return m_Positions.data(); }
    const float* GetTexCoords() const { return m_TexCoords.data(); }
    const float* GetColors() const { return m_Colors.data(); }
    // The triangles, three indices each into the vertex arrays.
    const std::uint32_t* GetIndices() const { return m_Indices.data(); }
    // True when every vertex has the same colour (bit for bit): the batch then draws with
    // that colour as the current one instead of a colour array.
    bool HasOneColor() const { return m_OneColor; }

    // Hands the arrays to the renderer (normal and secondary-colour arrays off; the
    // colour array off too when all colours are one, that colour being made current),
    // sets triangles and identity world and unit-0 texture matrices, issues one indexed
    // draw of every triangle, then switches every array off. Nothing is drawn when empty.
    void Draw(Renderer::IRenderer& renderer) const;
    // Empties the batch; the arrays keep their storage for the next frame.
    void Clear();
    // Grows the arrays to hold at least `vertices` and `indices` (each at most
    // kMaxVertices), keeping what they hold; they never shrink.
    void Reserve(int vertices, int indices);
    // Bytes the arrays hold room for.
    std::size_t GetStorageBytes() const;

private:

    // What Append found checking a subset against its mesh's arrays: reused while the
    // mesh keeps its identity and revision, as a sprite's unit quad does frame after frame.
    struct SubsetPlan {
        const Mesh* mesh = nullptr;
        std::uint64_t identity = 0;
        std::uint64_t revision = 0;
        int subset = -1;
        int first = 0;
        int count = 0;     // indices (or vertices, without an index array)
        int vertices = 0;  // vertices sent
        std::size_t low = 0;
        bool span = true;
        bool indexed = false;
    };
    // Checks `subset` of `mesh` as Append describes; false when it cannot be batched.
    static bool PlanSubset(const Mesh& mesh, int subset, SubsetPlan& plan);

    // Sized for the most vertices any batch held, so that a steady frame neither
    // allocates nor clears them; only the first m_VertexCount vertices are in use.
    std::vector<float> m_Positions;  // 3 per vertex
    std::vector<float> m_TexCoords;  // 2 per vertex
    std::vector<float> m_Colors;     // 4 per vertex
    std::vector<std::uint32_t> m_Indices;
    int m_Capacity = 0;
    int m_IndexCapacity = 0;
    int m_VertexCount = 0;
    int m_IndexCount = 0;
    bool m_OneColor = true;
    SubsetPlan m_Plan;
};

} // namespace Engine
