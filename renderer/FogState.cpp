/*
 * Hands the fog settings to the renderer or overwrites them with its kept ones.
 */
#include "renderer/FogState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* FogState::Clone() { return ENGINE_NEW FogState(*this); }

void FogState::Apply(IRenderer& renderer) { renderer.SetFog(*this); }

void FogState::Fetch(IRenderer& renderer) { renderer.GetFog(*this); }

// A reused object keeps its old fog colour, whereas a new one starts white.
void FogState::SetDefaults() {
    m_Mode = 0;
    // m_Color is left as it is.
    m_Start = 0.0f;
    m_End = 100.0f;
    m_Density = 0.0f;
    m_Enabled = 0;
}

} // namespace Renderer
