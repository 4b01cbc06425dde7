/*
 * Hands the shading model to the renderer call of its kind and reads it back; the default is
 * smooth.
 */
#include "renderer/ShadingState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* ShadingState::Clone() { return ENGINE_NEW ShadingState(*this); }

void ShadingState::Apply(IRenderer& renderer) { renderer.SetShading(*this); }

void ShadingState::Fetch(IRenderer& renderer) { renderer.GetShading(*this); }

void ShadingState::SetDefaults() {
    m_Model = 1;
}

} // namespace Renderer
