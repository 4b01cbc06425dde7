// Viewport: renderer viewport and scissor around a view, clears and background.
#include "engine/Viewport.h"

#include "engine/RenderQueue.h"
#include "engine/TextRenderContext.h"
#include "renderer/TextureManager.h"

namespace Engine {

// Points the renderer at one window rectangle while a view is drawn, then puts the former state
// back. Begin keeps the renderer's viewport and scissor in members and End restores them, so the
// two are paired on the same object; a second Begin before End would overwrite what was saved. The
// clears go straight to the renderer, while the background is handed to the render queue as a
// textured quad.
Viewport::Viewport(int x, int y, int width, int height)
    : m_X(x), m_Y(y), m_Width(width), m_Height(height), m_ClearColor(0.0f, 0.0f, 0.0f, 1.0f) {
    m_SavedViewport.x = x;
    m_SavedViewport.y = y;
    m_SavedViewport.width = width;
    m_SavedViewport.height = height;
    m_SavedViewport.nearDepth = 0.0f;
    m_SavedViewport.farDepth = 1.0f;
}

// Takes effect at the next Begin or DrawBackground: the renderer is not touched here, and the
// state saved for End stays as it was.
void Viewport::SetRectangle(int x, int y, int width, int height) {
    m_X = x;
    m_Y = y;
    m_Width = width;
    m_Height = height;
}

void Viewport::SetBackground(const Core::String& textureName) {
    m_Background = Renderer::TextureManager::GetTexture(textureName, false);
}

void SetViewportAndScissor(Renderer::IRenderer& renderer, int x, int y, int width, int height, bool scissorTest) {
    renderer.SetViewport(Renderer::Viewport{x, y, width, height, 0.0f, 1.0f});
    Renderer::ScissorState scissor;
    scissor.m_X = x;
    scissor.m_Y = y;
    scissor.m_Width = width;
    scissor.m_Height = height;
    scissor.m_Enabled = scissorTest ? 1 : 0;
    renderer.SetScissor(scissor);
}

void Viewport::Begin(Renderer::IRenderer& renderer) {
    // Both states are read before either is replaced; otherwise End would put back this rectangle.
    m_SavedViewport = renderer.GetViewport();
    renderer.GetScissor(m_SavedScissor);
    SetViewportAndScissor(renderer, m_X, m_Y, m_Width, m_Height, true);
}

void Viewport::End(Renderer::IRenderer& renderer) {
    renderer.SetViewport(m_SavedViewport);
    renderer.SetScissor(m_SavedScissor);
}

void Viewport::Clear(Renderer::IRenderer& renderer) { renderer.ClearBuffers(m_ClearColor, 1.0f, 0); }

void Viewport::ClearColorBuffer(Renderer::IRenderer& renderer) { renderer.ClearColorBuffer(m_ClearColor); }

void Viewport::DrawBackground() {
    if (!m_Background) return;
    RenderQueue* queue = RenderQueue::GetInstance();
    if (queue == nullptr) return;
    TextRenderContext context;
    const float x = static_cast<float>(m_X);
    const float y = static_cast<float>(m_Y);
    // Edges, not sizes: x 100 with width 640 gives a right edge of 740.
    const float right = static_cast<float>(m_X + m_Width);
    const float top = static_cast<float>(m_Y + m_Height);
    context.SetCorner(0, Math::Vector3(x, y, 0.0f));
    context.SetCorner(1, Math::Vector3(right, y, 0.0f));
    context.SetCorner(2, Math::Vector3(right, top, 0.0f));
    context.SetCorner(3, Math::Vector3(x, top, 0.0f));
    // Corner and coordinate indices match, so the image spans the rectangle once.
    context.SetTexCoord(0, 0.0f, 0.0f);
    context.SetTexCoord(1, 1.0f, 0.0f);
    context.SetTexCoord(2, 1.0f, 1.0f);
    context.SetTexCoord(3, 0.0f, 1.0f);
    context.SetColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    context.SetDepth(0.0f);
    context.SetTexture(m_Background);
    queue->AddBackground(context);
}

} // namespace Engine
