/*
 * Carries the blend settings to and from the renderer by handing over the whole object.
 */
#include "renderer/AlphaBlendingState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* AlphaBlendingState::Clone() { return ENGINE_NEW AlphaBlendingState(*this); }

void AlphaBlendingState::Apply(IRenderer& renderer) { renderer.SetAlphaBlending(*this); }

void AlphaBlendingState::Fetch(IRenderer& renderer) { renderer.GetAlphaBlending(*this); }

// Must match the header's initialisers, so a reset object equals a new one.
void AlphaBlendingState::SetDefaults() {
    m_SourceFactor = 6;
    m_DestinationFactor = 7;
    m_Enabled = 0;
}

} // namespace Renderer
