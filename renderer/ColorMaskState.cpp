/*
 * Passes the four channel flags to the renderer as one object and lets it overwrite them on Fetch.
 */
#include "renderer/ColorMaskState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* ColorMaskState::Clone() { return ENGINE_NEW ColorMaskState(*this); }

void ColorMaskState::Apply(IRenderer& renderer) { renderer.SetColorMask(*this); }

void ColorMaskState::Fetch(IRenderer& renderer) { renderer.GetColorMask(*this); }

// Every channel is written after a reset.
void ColorMaskState::SetDefaults() {
    m_Red = 1;
    m_Green = 1;
    m_Blue = 1;
    m_Alpha = 1;
}

} // namespace Renderer
