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

} // namespace

bool RenderBatch::Append(const Mesh& mesh, int subset, const Math::Matrix4x4& world, const Math::Matrix4x4& texture,
                         const Math::Color& color) {
    if (mesh.HasVertexBuffer() || mesh.GetPrimitiveType() != Renderer::Primitive::Triangles) return false;
    int first = 0;
    int last = 0;
    if (!mesh.GetSubsetRange(subset, first, last)) return false;
    const int count = last - first + 1;
    if (count % 3 != 0 || count > kMaxVertices - m_IndexCount) return false;
    if (!KeepsW(world) || !KeepsQ(texture)) return false;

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
    const bool span = index == nullptr || high - low < static_cast<std::size_t>(count);
    const int vertices = span ? static_cast<int>(high - low + 1) : count;
    if (vertices > kMaxVertices - m_VertexCount) return false;

    const std::size_t start = static_cast<std::size_t>(m_VertexCount);
    Reserve(m_VertexCount + vertices, m_IndexCount + count);
    float* position = m_Positions.data() + 3 * start;
    float* coordinate = m_TexCoords.data() + 2 * start;
    float* tint = m_Colors.data() + 4 * start;
    const float* w = world.m;
    const float* t = texture.m;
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
    for (int k = 0; k < vertices; ++k) {
        const std::size_t v = span ? low + static_cast<std::size_t>(k) : index[k];
        const Math::Vector3& p = sourcePositions[v];
        position[0] = w[0] * p.x + w[4] * p.y + w[8] * p.z + w[12];
        position[1] = w[1] * p.x + w[5] * p.y + w[9] * p.z + w[13];
        position[2] = w[2] * p.x + w[6] * p.y + w[10] * p.z + w[14];
        const TexCoord& c = sourceCoordinates[v];
        coordinate[0] = t[0] * c.u + t[4] * c.v + t[12];
        coordinate[1] = t[1] * c.u + t[5] * c.v + t[13];
        if (sourceColors == nullptr) {
            std::memcpy(tint, &color, 4 * sizeof(float));
        } else {
            std::memcpy(tint, &sourceColors[v], 4 * sizeof(float));
            if (m_OneColor && !SameBits(&sourceColors[v], reference)) m_OneColor = false;
        }
        position += 3;
        coordinate += 2;
        tint += 4;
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
        m_Positions.resize(3 * capacity);
        m_TexCoords.resize(2 * capacity);
        m_Colors.resize(4 * capacity);
    }
    if (indices > m_IndexCapacity) {
        m_IndexCapacity = std::min(std::max(indices, 2 * m_IndexCapacity), kMaxVertices);
        m_Indices.resize(static_cast<std::size_t>(m_IndexCapacity));
    }
}

void RenderBatch::Clear() {
    m_VertexCount = 0;
    m_IndexCount = 0;
    m_OneColor = true;
}

} // namespace Engine
