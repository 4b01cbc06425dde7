/*
 * Passes the polygon fill mode to the renderer and copies its kept mode back; the defaults restore
 * filled polygons.
 */
#include "renderer/FillingState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* FillingState::Clone() { return ENGINE_NEW FillingState(*this); }

void FillingState::Apply(IRenderer& renderer) { renderer.SetFilling(*this); }

void FillingState::Fetch(IRenderer& renderer) { renderer.GetFilling(*this); }

void FillingState::SetDefaults() {
    m_Mode = 2;
}

} // namespace Renderer
