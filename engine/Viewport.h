// A rectangle of the window with a clear colour and an optional background image;
// it sets the renderer's viewport and scissor rectangle around the drawing of a view.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "math/Color.h"
#include "renderer/IRenderer.h"
#include "renderer/ITexture.h"
#include "renderer/ScissorState.h"

namespace Engine {

// Sets the renderer's viewport (depth range 0 .. 1) and its scissor rectangle to the
// same window rectangle, with the scissor test on or off.
void SetViewportAndScissor(Renderer::IRenderer& renderer, int x, int y, int width, int height, bool scissorTest);

class Viewport : public Core::Object {
public:
    // Window pixels, as the renderer's viewport takes them (origin bottom-left).
    Viewport(int x, int y, int width, int height);

    std::size_t GetSize() const override { return sizeof(Viewport); }

    void SetClearColor(float r, float g, float b, float a) { m_ClearColor = Math::Color(r, g, b, a); }
    const Math::Color& GetClearColor() const { return m_ClearColor; }
    // The texture of that name, without mipmaps, becomes the background.
    void SetBackground(const Core::String& textureName);
    void SetBackgroundTexture(const Core::SmartPointer<Renderer::ITexture>& texture) { m_Background = texture; }
    const Core::SmartPointer<Renderer::ITexture>& GetBackground() const { return m_Background; }

    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    void SetRectangle(int x, int y, int width, int height);

    // Saves the renderer's viewport and scissor state, then sets this rectangle to both.
    void Begin(Renderer::IRenderer& renderer);
    // Puts back what Begin saved.
    void End(Renderer::IRenderer& renderer);
    // Colour to the clear colour, depth to 1, stencil to 0.
    void Clear(Renderer::IRenderer& renderer);
    void ClearColorBuffer(Renderer::IRenderer& renderer);
    // Queues the background over the whole rectangle; nothing without one.
    void DrawBackground();

private:
    int m_X;
    int m_Y;
    int m_Width;
    int m_Height;
    Math::Color m_ClearColor;
    Renderer::Viewport m_SavedViewport;
    Renderer::ScissorState m_SavedScissor;
    Core::SmartPointer<Renderer::ITexture> m_Background;
};

} // namespace Engine
