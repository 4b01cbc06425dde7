/*
 * Passes the scissor rectangle and its switch to and from the renderer; SetDefaults repeats the
 * header's initialisers, so a reset state equals a new one.
 */
#include "renderer/ScissorState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* ScissorState::Clone() { return ENGINE_NEW ScissorState(*this); }

void ScissorState::Apply(IRenderer& renderer) { renderer.SetScissor(*this); }

void ScissorState::Fetch(IRenderer& renderer) { renderer.GetScissor(*this); }

void ScissorState::SetDefaults() {
    m_X = 0;
    m_Y = 0;
    m_Width = 640;
    m_Height = 480;
    m_Enabled = 0;
}

} // namespace Renderer
