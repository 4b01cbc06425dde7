/*
 * Copies the polygon offset state and passes it to the renderer to be set or filled in; its
 * defaults are zero offsets, switched off.
 */
#include "renderer/TriangleOffsetState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* TriangleOffsetState::Clone() { return ENGINE_NEW TriangleOffsetState(*this); }

void TriangleOffsetState::Apply(IRenderer& renderer) { renderer.SetTriangleOffset(*this); }

void TriangleOffsetState::Fetch(IRenderer& renderer) { renderer.GetTriangleOffset(*this); }

void TriangleOffsetState::SetDefaults() {
    m_Factor = 0.0f;
    m_Units = 0.0f;
    m_Enabled = 0;
}

} // namespace Renderer
