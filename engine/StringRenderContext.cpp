// String screen object: its construction and reset state.
#include "engine/StringRenderContext.h"

namespace Engine {

// The texture points are handed to the renderer as a flat (u, v) array.
static_assert(sizeof(Math::Point2D) == 2 * sizeof(float), "texture points are two packed floats");
static_assert(sizeof(Math::Vector3) == 3 * sizeof(float), "vertices are three packed floats");

StringRenderContext::StringRenderContext() { Reset(); }

void StringRenderContext::Reset() {
    m_Effect = nullptr;
    m_Texture = nullptr;
    m_Transform = Math::Matrix4x4();
    m_TextureTransform = Math::Matrix4x4();
    m_Vertices.clear();
    m_TexCoords.clear();
    m_Indices.clear();
    m_Color = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_Depth = 0.0f;
    m_Flag = 1;
}

} // namespace Engine
