/*
 * Hands the state itself to the renderer, whose SetPoint and GetPoint do the work of applying and
 * fetching.
 */
#include "renderer/PointState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* PointState::Clone() { return ENGINE_NEW PointState(*this); }

void PointState::Apply(IRenderer& renderer) { renderer.SetPoint(*this); }

void PointState::Fetch(IRenderer& renderer) { renderer.GetPoint(*this); }

void PointState::SetDefaults() {
    m_Size = 1.0f;
}

} // namespace Renderer
