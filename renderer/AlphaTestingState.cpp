/*
 * Carries the alpha test settings to the renderer on Apply and has the renderer fill them in on
 * Fetch.
 */
#include "renderer/AlphaTestingState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* AlphaTestingState::Clone() { return ENGINE_NEW AlphaTestingState(*this); }

void AlphaTestingState::Apply(IRenderer& renderer) { renderer.SetAlphaTesting(*this); }

void AlphaTestingState::Fetch(IRenderer& renderer) { renderer.GetAlphaTesting(*this); }

void AlphaTestingState::SetDefaults() {
    m_Function = 7;
    m_Reference = 0.0f;
    // The test starts off, so function and reference wait unused.
    m_Enabled = 0;
}

} // namespace Renderer
