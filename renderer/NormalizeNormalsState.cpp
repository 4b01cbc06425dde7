/*
 * Carries the renormalising switch to the renderer and back. It is off by default, so normals keep
 * whatever length the transform gives them.
 */
#include "renderer/NormalizeNormalsState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* NormalizeNormalsState::Clone() { return ENGINE_NEW NormalizeNormalsState(*this); }

void NormalizeNormalsState::Apply(IRenderer& renderer) { renderer.SetNormalizeNormals(*this); }

void NormalizeNormalsState::Fetch(IRenderer& renderer) { renderer.GetNormalizeNormals(*this); }

void NormalizeNormalsState::SetDefaults() {
    m_Enabled = 0;
}

} // namespace Renderer
