/*
 * Keeps the process-wide renderer in one raw pointer that holds no reference, so the renderer's
 * destructor must clear it.
 */
#include "renderer/IRenderer.h"

namespace Renderer {

namespace {
IRenderer* g_Renderer = nullptr;
}

Core::SmartPointer<IRenderer> IRenderer::GetInstance() { return g_Renderer; }

IRenderer* IRenderer::GetInstancePointer() { return g_Renderer; }

void IRenderer::SetInstance(IRenderer* renderer) { g_Renderer = renderer; }

} // namespace Renderer
