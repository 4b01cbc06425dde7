/*
 * Exchanges the culling settings with the renderer as one object.
 */
#include "renderer/CullingState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* CullingState::Clone() { return ENGINE_NEW CullingState(*this); }

void CullingState::Apply(IRenderer& renderer) { renderer.SetCulling(*this); }

void CullingState::Fetch(IRenderer& renderer) { renderer.GetCulling(*this); }

void CullingState::SetDefaults() {
    m_Face = 0;
    // On by default, so drawing both sides takes an explicit 0.
    m_Enabled = 1;
}

} // namespace Renderer
