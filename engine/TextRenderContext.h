// The one-quad screen object: a textured quad with its effect, corners, texture
// coordinates, colour and depth. Used for viewport backgrounds and by the GUI.
#pragma once

#include "engine/ScreenObject.h"

namespace Engine {

// Holds one textured quad by value and exposes it through the ScreenObject interface. An owner
// fills it through the setters, and the reader then takes corners, texture coordinates and indices
// as plain pointers into the object's own arrays. Those pointers stay valid only as long as the
// object lives. Reset returns it to an empty quad without effect or texture.
class TextRenderContext : public ScreenObject {
public:
    TextRenderContext();
    TextRenderContext(const TextRenderContext& other) = default;
    TextRenderContext& operator=(const TextRenderContext& other) = default;

    std::size_t GetSize() const override { return sizeof(TextRenderContext); }

    std::int32_t GetKind() const override { return 0; }
    Core::SmartPointer<Renderer::Effect> GetEffect() const override { return m_Effect; }
    Core::SmartPointer<Renderer::ITexture> GetTexture() const override { return m_Texture; }
    Math::Matrix4x4& GetTransform() override { return m_Transform; }
    Math::Matrix4x4& GetTextureTransform() override { return m_TextureTransform; }
    Math::Vector3* GetCorners() override { return m_Corners; }
    float* GetTexCoords() override { return m_TexCoords; }
    Math::Color GetColor() const override { return m_Color; }
    std::uint16_t* GetIndices() override { return m_Indices; }
    std::int32_t GetIndexCount() const override { return 6; }
    float GetDepth() const override { return m_Depth; }
    void Reset() override;
    std::uint8_t GetFlag() const override { return m_Flag; }
    // The effect alone decides; a quad without a texture still counts, unlike a
    // StringRenderContext.
    bool HasEffect() const override { return m_Effect != nullptr; }
    std::int32_t GetPrimitiveType() const override { return m_PrimitiveType; }

    void SetEffect(const Core::SmartPointer<Renderer::Effect>& effect) { m_Effect = effect; }
    void SetTexture(const Core::SmartPointer<Renderer::ITexture>& texture) { m_Texture = texture; }
    // The index is not checked and must be 0 to 3.
    void SetCorner(int index, const Math::Vector3& corner) { m_Corners[index] = corner; }
    // Coordinates lie as flat (u, v) pairs, one per corner: index 2 writes elements 4 and 5. The
    // index must be 0 to 3.
    void SetTexCoord(int index, float u, float v) {
        m_TexCoords[2 * index] = u;
        m_TexCoords[2 * index + 1] = v;
    }
    void SetColor(const Math::Color& color) { m_Color = color; }
    void SetDepth(float depth) { m_Depth = depth; }
    void SetFlag(std::uint8_t flag) { m_Flag = flag; }
    void SetPrimitiveType(std::int32_t type) { m_PrimitiveType = type; }

protected:
    Core::SmartPointer<Renderer::Effect> m_Effect;
    Core::SmartPointer<Renderer::ITexture> m_Texture;
    Math::Matrix4x4 m_Transform;
    Math::Matrix4x4 m_TextureTransform;
    Math::Vector3 m_Corners[4];
    float m_TexCoords[8];
    Math::Color m_Color;
    std::uint16_t m_Indices[6];
    // This and the other plain members have no initialiser here; they get their first values from
    // the Reset call in the constructor.
    float m_Depth;
    std::uint8_t m_Flag;
    std::int32_t m_PrimitiveType;
};

} // namespace Engine
