/*
 * Carries the line width to the renderer and back; the defaults restore a width of one pixel.
 */
#include "renderer/LineState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* LineState::Clone() { return ENGINE_NEW LineState(*this); }

void LineState::Apply(IRenderer& renderer) { renderer.SetLine(*this); }

void LineState::Fetch(IRenderer& renderer) { renderer.GetLine(*this); }

void LineState::SetDefaults() {
    m_Width = 1.0f;
}

} // namespace Renderer
