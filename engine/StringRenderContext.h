// The screen object of one string: a mesh of glyph quads (four corners, four texture
// points and six indices a glyph) that the GUI lays out and the render queue draws.
#pragma once

#include "engine/ScreenObject.h"
#include "math/Point2D.h"

#include <vector>

namespace Engine {

class StringRenderContext : public ScreenObject {
public:
    StringRenderContext();

    std::size_t GetSize() const override { return sizeof(StringRenderContext); }

    std::int32_t GetKind() const override { return 1; }
    Core::SmartPointer<Renderer::Effect> GetEffect() const override { return m_Effect; }
    Core::SmartPointer<Renderer::ITexture> GetTexture() const override { return m_Texture; }
    Math::Matrix4x4& GetTransform() override { return m_Transform; }
    Math::Matrix4x4& GetTextureTransform() override { return m_TextureTransform; }
    // Null while the string has no quads.
    Math::Vector3* GetCorners() override { return m_Vertices.empty() ? nullptr : m_Vertices.data(); }
    float* GetTexCoords() override { return m_TexCoords.empty() ? nullptr : &m_TexCoords[0].x; }
    Math::Color GetColor() const override { return m_Color; }
    std::uint16_t* GetIndices() override { return m_Indices.empty() ? nullptr : m_Indices.data(); }
    std::int32_t GetIndexCount() const override { return static_cast<std::int32_t>(m_Indices.size()); }
    float GetDepth() const override { return m_Depth; }
    void Reset() override;
    std::uint8_t GetFlag() const override { return m_Flag; }
    // Glyphs need their page: without a texture the string is not queued.
    bool HasEffect() const override { return m_Effect != nullptr && m_Texture != nullptr; }
    std::int32_t GetPrimitiveType() const override { return 4; }

    void SetEffect(const Core::SmartPointer<Renderer::Effect>& effect) { m_Effect = effect; }
    void SetTexture(const Core::SmartPointer<Renderer::ITexture>& texture) { m_Texture = texture; }
    void SetColor(const Math::Color& color) { m_Color = color; }
    void SetDepth(float depth) { m_Depth = depth; }
    void SetFlag(std::uint8_t flag) { m_Flag = flag; }

    // The mesh, filled by the GUI's text layout.
    std::vector<Math::Vector3>& GetVertices() { return m_Vertices; }
    std::vector<Math::Point2D>& GetTexCoordList() { return m_TexCoords; }
    std::vector<std::uint16_t>& GetIndexList() { return m_Indices; }
    const std::vector<Math::Vector3>& GetVertices() const { return m_Vertices; }
    const std::vector<Math::Point2D>& GetTexCoordList() const { return m_TexCoords; }
    const std::vector<std::uint16_t>& GetIndexList() const { return m_Indices; }

private:
    Core::SmartPointer<Renderer::Effect> m_Effect;
    Core::SmartPointer<Renderer::ITexture> m_Texture;
    Math::Matrix4x4 m_Transform;
    Math::Matrix4x4 m_TextureTransform;
    std::vector<Math::Vector3> m_Vertices;
    std::vector<Math::Point2D> m_TexCoords;
    Math::Color m_Color;
    std::vector<std::uint16_t> m_Indices;
    float m_Depth = 0.0f;
    std::uint8_t m_Flag = 1;
};

} // namespace Engine
