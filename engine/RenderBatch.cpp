// Render batches: subsets expanded into transformed triangles, and their one draw.
#include "engine/RenderBatch.h"

#include <algorithm>
#include <cstdint>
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

} // namespace

bool RenderBatch::Append(const Mesh& mesh, int subset, const Math::Matrix4x4& world, const Math::Matrix4x4& texture,
                         const Math::Color& color) {
    if (mesh.HasVertexBuffer() || mesh.GetPrimitiveType() != Renderer::Primitive::Triangles) return false;
    int first = 0;
    int last = 0;
    if (!mesh.GetSubsetRange(subset, first, last)) return false;
    const int count = last - first + 1;
    if (count % 3 != 0 || count > kMaxVertices - m_VertexCount) return false;
    if (!KeepsW(world) || !KeepsQ(texture)) return false;

    const std::vector<Math::Vector3>& positions = mesh.GetVertices();
    const std::vector<TexCoord>& coordinates = mesh.GetTexCoords();
    const std::vector<Math::Vector4>& colors = mesh.GetColors();
    const std::vector<std::uint32_t>& indices = mesh.GetIndices();
    std::size_t limit = std::min(positions.size(), coordinates.size());
    if (!colors.empty()) limit = std::min(limit, colors.size());
    // Without an index array the range counts vertices, as the renderer draws it.
    const std::uint32_t* index = indices.empty() ? nullptr : indices.data() + first;
    if (index != nullptr) {
        for (int k = 0; k < count; ++k) {
            if (index[k] >= limit) return false;
        }
    } else if (static_cast<std::size_t>(last) >= limit) {
        return false;
    }

    const std::size_t start = static_cast<std::size_t>(m_VertexCount);
    Reserve(m_VertexCount + count);
    m_VertexCount += count;
    float* position = m_Positions.data() + 3 * start;
    float* coordinate = m_TexCoords.data() + 2 * start;
    float* tint = m_Colors.data() + 4 * start;
    const float* w = world.m;
    const float* t = texture.m;
    for (int k = 0; k < count; ++k) {
        const std::size_t v = index != nullptr ? index[k] : static_cast<std::size_t>(first + k);
        const Math::Vector3& p = positions[v];
        position[0] = w[0] * p.x + w[4] * p.y + w[8] * p.z + w[12];
        position[1] = w[1] * p.x + w[5] * p.y + w[9] * p.z + w[13];
        position[2] = w[2] * p.x + w[6] * p.y + w[10] * p.z + w[14];
        const TexCoord& c = coordinates[v];
        coordinate[0] = t[0] * c.u + t[4] * c.v + t[12];
        coordinate[1] = t[1] * c.u + t[5] * c.v + t[13];
        if (colors.empty()) {
            tint[0] = color.r;
            tint[1] = color.g;
            tint[2] = color.b;
            tint[3] = color.a;
        } else {
            const Math::Vector4& c4 = colors[v];
            tint[0] = c4.x;
            tint[1] = c4.y;
            tint[2] = c4.z;
            tint[3] = c4.w;
        }
        position += 3;
        coordinate += 2;
        tint += 4;
    }
    return true;
}

void RenderBatch::Draw(Renderer::IRenderer& renderer) const {
    if (m_VertexCount == 0) return;
    const Math::Matrix4x4 identity;
    renderer.SetVertexArray(m_Positions.data());
    renderer.SetIndexArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetColorArray(m_Colors.data());
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, m_TexCoords.data());
    renderer.SetPrimitiveType(Renderer::Primitive::Triangles);
    renderer.SetWorldMatrix(identity);
    renderer.SetTextureMatrix(0, identity);
    renderer.DrawCount(m_VertexCount);
    renderer.SetVertexArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
}

void RenderBatch::Reserve(int vertices) {
    if (vertices <= m_Capacity) return;
    m_Capacity = std::min(std::max(vertices, 2 * m_Capacity), kMaxVertices);
    const std::size_t capacity = static_cast<std::size_t>(m_Capacity);
    m_Positions.resize(3 * capacity);
    m_TexCoords.resize(2 * capacity);
    m_Colors.resize(4 * capacity);
}

void RenderBatch::Clear() { m_VertexCount = 0; }

} // namespace Engine
