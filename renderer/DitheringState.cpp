/*
 * Exchanges the dithering switch with the renderer, passing the object itself so that Fetch can
 * write into it.
 */
#include "renderer/DitheringState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* DitheringState::Clone() { return ENGINE_NEW DitheringState(*this); }

void DitheringState::Apply(IRenderer& renderer) { renderer.SetDithering(*this); }

void DitheringState::Fetch(IRenderer& renderer) { renderer.GetDithering(*this); }

void DitheringState::SetDefaults() {
    m_Enabled = 1;
}

} // namespace Renderer
