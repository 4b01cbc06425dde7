// Render batches: subsets expanded into transformed triangles, and their one draw.
#include "engine/RenderBatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Engine {

namespace {

// True when the matrix maps every point (x, y, z, 1) to w = 1, so that the transformed
// point can stand for it in a three-float position array.
bool KeepsW(const Math::Matrix4x4& matrix) {
    const float* m = matrix.m;
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

// The same for two-float coordinates (u, v, 0, 1): q stays 1 whatever the r column.
bool KeepsQ(const Math::Matrix4x4& matrix) {
    const float* m = matrix.m;
    return m[3] == 0.0f && m[7] == 0.0f && m[15] == 1.0f;
}

// Four floats (a colour, a Vector4 or four array floats) the same bit for bit.
static_assert(sizeof(Math::Color) == 4 * sizeof(float) && sizeof(Math::Vector4) == 4 * sizeof(float),
              "colours are compared as four floats");
bool SameBits(const void* a, const void* b) {
    std::uint32_t x[4];
    std::uint32_t y[4];
    std::memcpy(x, a, sizeof(x));
    std::memcpy(y, b, sizeof(y));
    return x[0] == y[0] && x[1] == y[1] && x[2] == y[2] && x[3] == y[3];
}

// Four floats worked on at once. Each lane does the same multiplications and additions,
// in the same order, as the one-coordinate-at-a-time sums they replace
// (((x term + y term) + z term) + translation), so the results are the same bits.
typedef float Lanes __attribute__((vector_size(16)));

Lanes LoadLanes(const float* source) {
    Lanes lanes;
    std::memcpy(&lanes, source, sizeof(lanes));
    return lanes;
}

Lanes Broadcast(float value) { return Lanes{value, value, value, value}; }

// A world matrix and a unit-0 texture matrix by columns, taken once per subset.
class VertexTransform {
public:
    VertexTransform(const Math::Matrix4x4& world, const Math::Matrix4x4& texture)
        : m_World{LoadLanes(world.m), LoadLanes(world.m + 4), LoadLanes(world.m + 8), LoadLanes(world.m + 12)},
          m_Texture{LoadLanes(texture.m), LoadLanes(texture.m + 4), LoadLanes(texture.m + 12)} {}

    // Writes the moved position (three floats, and one float of scratch after them,
    // which the next vertex or the arrays' spare float takes) and texture coordinates.
    void Apply(const Math::Vector3& p, const TexCoord& c, float* position, float* coordinate) const {
        const Lanes moved = ((m_World[0] * Broadcast(p.x) + m_World[1] * Broadcast(p.y)) +
                             m_World[2] * Broadcast(p.z)) + m_World[3];
        std::memcpy(position, &moved, sizeof(moved));
        const Lanes mapped = (m_Texture[0] * Broadcast(c.u) + m_Texture[1] * Broadcast(c.v)) + m_Texture[2];
        std::memcpy(coordinate, &mapped, 2 * sizeof(float));
    }

private:
    Lanes m_World[4];
    Lanes m_Texture[3];  // columns 0, 1 and 3: two-float coordinates have r = 0
};

} // namespace

bool RenderBatch::PlanSubset(const Mesh& mesh, int subset, SubsetPlan& plan) {
    int first = 0;
    int last = 0;
    if (!mesh.GetSubsetRange(subset, first, last)) return false;
    const int count = last - first + 1;
    if (count % 3 != 0) return false;

    const std::vector<Math::Vector3>& positions = mesh.GetVertices();
    const std::vector<TexCoord>& coordinates = mesh.GetTexCoords();
    const std::vector<Math::Vector4>& colors = mesh.GetColors();
    const std::vector<std::uint32_t>& indices = mesh.GetIndices();
    std::size_t limit = std::min(positions.size(), coordinates.size());
    if (!colors.empty()) limit = std::min(limit, colors.size());
    // Without an index array the range counts vertices, as the renderer draws it.
    const std::uint32_t* index = indices.empty() ? nullptr : indices.data() + first;
    std::size_t low = static_cast<std::size_t>(first);
    std::size_t high = static_cast<std::size_t>(last);
    if (index != nullptr) {
        low = index[0];
        high = index[0];
        for (int k = 0; k < count; ++k) {
            if (index[k] >= limit) return false;
            low = std::min<std::size_t>(low, index[k]);
            high = std::max<std::size_t>(high, index[k]);
        }
    } else if (high >= limit) {
        return false;
    }
    // The span of vertices the indices use goes over once when it is no longer than the
    // indices (a quad's four corners for its six); otherwise each index gets its vertex.
    plan.span = index == nullptr || high - low < static_cast<std::size_t>(count);
    plan.vertices = plan.span ? static_cast<int>(high - low + 1) : count;
    plan.mesh = &mesh;
    plan.identity = mesh.GetIdentity();
    plan.revision = mesh.GetRevision();
    plan.subset = subset;
    plan.first = first;
    plan.count = count;
    plan.low = low;
    plan.indexed = index != nullptr;
    return true;
}

bool RenderBatch::Append(const Mesh& mesh, int subset, const Math::Matrix4x4& world, const Math::Matrix4x4& texture,
                         const Math::Color& color) {
    if (mesh.HasVertexBuffer() || mesh.GetPrimitiveType() != Renderer::Primitive::Triangles) return false;
    if (!KeepsW(world) || !KeepsQ(texture)) return false;
    if (m_Plan.mesh != &mesh || m_Plan.subset != subset || m_Plan.identity != mesh.GetIdentity() ||
        m_Plan.revision != mesh.GetRevision()) {
        SubsetPlan plan;
        if (!PlanSubset(mesh, subset, plan)) return false;
        m_Plan = plan;
    }
    const int count = m_Plan.count;
    const int vertices = m_Plan.vertices;
    const bool span = m_Plan.span;
    const std::size_t low = m_Plan.low;
    if (count > kMaxVertices - m_IndexCount || vertices > kMaxVertices - m_VertexCount) return false;

    const std::vector<Math::Vector3>& positions = mesh.GetVertices();
    const std::vector<TexCoord>& coordinates = mesh.GetTexCoords();
    const std::vector<Math::Vector4>& colors = mesh.GetColors();
    const std::uint32_t* index = m_Plan.indexed ? mesh.GetIndices().data() + m_Plan.first : nullptr;

    const std::size_t start = static_cast<std::size_t>(m_VertexCount);
    if (m_VertexCount + vertices > m_Capacity || m_IndexCount + count > m_IndexCapacity) {
        Reserve(m_VertexCount + vertices, m_IndexCount + count);
    }
    float* position = m_Positions.data() + 3 * start;
    float* coordinate = m_TexCoords.data() + 2 * start;
    float* tint = m_Colors.data() + 4 * start;
    // Compared bit for bit with the batch's first colour, so that drawing them as one
    // current colour gives the driver exactly the values the array would.
    const void* reference = m_Colors.data();
    if (start == 0) {
        reference = &color;
        if (!colors.empty()) reference = &colors[span ? low : index[0]];
    }
    if (colors.empty() && m_OneColor && !SameBits(&color, reference)) m_OneColor = false;
    const Math::Vector3* sourcePositions = positions.data();
    const TexCoord* sourceCoordinates = coordinates.data();
    const Math::Vector4* sourceColors = colors.empty() ? nullptr : colors.data();

    const VertexTransform transform(world, texture);
    if (sourceColors == nullptr) {
        Lanes tintLanes;
        std::memcpy(&tintLanes, &color, sizeof(tintLanes));
        for (int k = 0; k < vertices; ++k) {
            const std::size_t v = span ? low + static_cast<std::size_t>(k) : index[k];
            transform.Apply(sourcePositions[v], sourceCoordinates[v], position + 3 * k, coordinate + 2 * k);
            std::memcpy(tint + 4 * k, &tintLanes, sizeof(tintLanes));
        }
    } else {
        for (int k = 0; k < vertices; ++k) {
            const std::size_t v = span ? low + static_cast<std::size_t>(k) : index[k];
            transform.Apply(sourcePositions[v], sourceCoordinates[v], position + 3 * k, coordinate + 2 * k);
            std::memcpy(tint + 4 * k, &sourceColors[v], 4 * sizeof(float));
            if (m_OneColor && !SameBits(&sourceColors[v], reference)) m_OneColor = false;
        }
    }

    std::uint32_t* out = m_Indices.data() + m_IndexCount;
    const std::uint32_t base = static_cast<std::uint32_t>(start);
    if (!span) {
        for (int k = 0; k < count; ++k) out[k] = base + static_cast<std::uint32_t>(k);
    } else if (index != nullptr) {
        const std::uint32_t offset = base - static_cast<std::uint32_t>(low);
        for (int k = 0; k < count; ++k) out[k] = index[k] + offset;
    } else {
        for (int k = 0; k < count; ++k) out[k] = base + static_cast<std::uint32_t>(k);
    }
    m_VertexCount += vertices;
    m_IndexCount += count;
    return true;
}

void RenderBatch::Draw(Renderer::IRenderer& renderer) const {
    if (m_IndexCount == 0) return;
    const Math::Matrix4x4 identity;
    renderer.SetVertexArray(m_Positions.data());
    renderer.SetIndexArray(m_Indices.data());
    renderer.SetNormalArray(nullptr);
    if (m_OneColor) {
        renderer.SetColorArray(nullptr);
        renderer.SetCurrentColor(Math::Color(m_Colors[0], m_Colors[1], m_Colors[2], m_Colors[3]));
    } else {
        renderer.SetColorArray(m_Colors.data());
    }
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, m_TexCoords.data());
    renderer.SetPrimitiveType(Renderer::Primitive::Triangles);
    renderer.SetWorldMatrix(identity);
    renderer.SetTextureMatrix(0, identity);
    renderer.DrawCount(m_IndexCount);
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
}

void RenderBatch::Reserve(int vertices, int indices) {
    if (vertices > m_Capacity) {
        m_Capacity = std::min(std::max(vertices, 2 * m_Capacity), kMaxVertices);
        const std::size_t capacity = static_cast<std::size_t>(m_Capacity);
        // One spare float: each vertex writes four floats and the next overwrites the last.
        m_Positions.resize(3 * capacity + 1);
        m_TexCoords.resize(2 * capacity);
        m_Colors.resize(4 * capacity);
    }
    if (indices > m_IndexCapacity) {
        m_IndexCapacity = std::min(std::max(indices, 2 * m_IndexCapacity), kMaxVertices);
        m_Indices.resize(static_cast<std::size_t>(m_IndexCapacity));
    }
}

std::size_t RenderBatch::GetStorageBytes() const {
    return (m_Positions.capacity() + m_TexCoords.capacity() + m_Colors.capacity()) * sizeof(float) +
           m_Indices.capacity() * sizeof(std::uint32_t);
}

void RenderBatch::Clear() {
    m_VertexCount = 0;
    m_IndexCount = 0;
    m_OneColor = true;
}

} // namespace Engine
