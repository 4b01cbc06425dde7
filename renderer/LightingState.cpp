/*
 * Moves the lighting switch and light model between this object and the renderer's kept copy; the
 * defaults turn lighting off with a dim grey ambient.
 */
#include "renderer/LightingState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* LightingState::Clone() { return ENGINE_NEW LightingState(*this); }

void LightingState::Apply(IRenderer& renderer) { renderer.SetLighting(*this); }

void LightingState::Fetch(IRenderer& renderer) { renderer.GetLighting(*this); }

void LightingState::SetDefaults() {
    m_GlobalAmbient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    m_LocalViewer = 1;
    m_Enabled = 0;
}

} // namespace Renderer
