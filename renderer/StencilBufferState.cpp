/*
 * Routes the stencil settings through the renderer's Set and Get calls of this kind.
 */
#include "renderer/StencilBufferState.h"

#include "renderer/IRenderer.h"

namespace Renderer {

Core::Object* StencilBufferState::Clone() { return ENGINE_NEW StencilBufferState(*this); }

void StencilBufferState::Apply(IRenderer& renderer) { renderer.SetStencilBuffer(*this); }

void StencilBufferState::Fetch(IRenderer& renderer) { renderer.GetStencilBuffer(*this); }

void StencilBufferState::SetDefaults() {
    // 7 is CompareFunction::Always and the zeros below are StencilOperation::Keep, so enabling the
    // test alone rejects no pixel and changes no stencil value.
    m_Function = 7;
    m_StencilFailOperation = 0;
    m_DepthFailOperation = 0;
    m_DepthPassOperation = 0;
    m_Reference = 0;
    m_CompareMask = 0xFFFFFFFFu;
    m_WriteMask = 0xFFFFFFFFu;
    m_Enabled = 0;
}

} // namespace Renderer
