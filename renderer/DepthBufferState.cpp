/*
 * Hands the depth settings to the renderer as one object, and Fetch overwrites them with what the
 * renderer holds.
 */
#include "renderer/DepthBufferState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* DepthBufferState::Clone() { return ENGINE_NEW DepthBufferState(*this); }

void DepthBufferState::Apply(IRenderer& renderer) { renderer.SetDepthBuffer(*this); }

void DepthBufferState::Fetch(IRenderer& renderer) { renderer.GetDepthBuffer(*this); }

// Test and writes both start on.
void DepthBufferState::SetDefaults() {
    m_Function = 1;
    m_TestEnabled = 1;
    m_WriteEnabled = 1;
}

} // namespace Renderer
