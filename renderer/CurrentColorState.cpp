/*
 * Sets and reads the renderer's drawing colour by value, where Fetch replaces the stored colour
 * with the one returned.
 */
#include "renderer/CurrentColorState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* CurrentColorState::Clone() { return ENGINE_NEW CurrentColorState(*this); }

void CurrentColorState::Apply(IRenderer& renderer) { renderer.SetCurrentColor(m_Color); }

void CurrentColorState::Fetch(IRenderer& renderer) { m_Color = renderer.GetCurrentColor(); }

// Opaque white, as in a new object.
void CurrentColorState::SetDefaults() { m_Color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f); }

} // namespace Renderer
