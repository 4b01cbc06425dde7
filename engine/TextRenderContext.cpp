// One-quad screen object: its construction and reset state.
#include "engine/TextRenderContext.h"

namespace Engine {

// Construction runs the same Reset that clears a used object, so a new quad and a reused one start
// from equal state.
TextRenderContext::TextRenderContext() { Reset(); }

void TextRenderContext::Reset() {
    m_Effect = nullptr;
    m_Texture = nullptr;
    m_Transform = Math::Matrix4x4();
    m_TextureTransform = Math::Matrix4x4();
    for (Math::Vector3& corner : m_Corners) corner = Math::Vector3(0.0f, 0.0f, 0.0f);
    for (float& coordinate : m_TexCoords) coordinate = 0.0f;
    m_Color = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Two triangles share the diagonal from corner 0 to corner 2, so corners must be given in
    // order around the quad.
    static const std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) m_Indices[i] = kIndices[i];
    m_Depth = 0.0f;
    m_Flag = 1;
    m_PrimitiveType = 4;
}

} // namespace Engine
