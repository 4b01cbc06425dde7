// The blinking text cursor of the text controls: one textured quad that its owner places,
// sizes and updates every frame while it edits. Any key held or a left click shows it and
// restarts the blink.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "engine/TextRenderContext.h"
#include "gui/NRectangle.h"
#include "math/Point2D.h"
#include "renderer/ITexture.h"

#include <cstdint>

namespace GUI {

class Caret : public Core::Object {
    CORE_DECLARE_CLASS(GUI::Caret)

public:
    // Loads "Caret.png" from the cursors directory; clipped to the whole drawing area.
    Caret();

    void SetPosition(const Math::Point2D& position) { m_Position = position; }
    const Math::Point2D& GetPosition() const { return m_Position; }
    // The area the caret is clipped to; the owners read its size as the visible text area.
    const NRectangle& GetRectangle() const { return m_Clip; }
    void SetClipRectangle(const NRectangle& clip) { m_Clip = clip; }
    void SetWidth(float width) { m_Width = width; }
    void SetHeight(float height) { m_Height = height; }
    void SetDepth(float depth) { m_Depth = depth; }
    void SetOpacity(float opacity) { m_Opacity = opacity; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    float GetDepth() const { return m_Depth; }
    float GetOpacity() const { return m_Opacity; }
    float GetBlinkTimer() const { return m_BlinkTimer; }
    bool IsShown() const { return m_Shown != 0; }
    bool IsActive() const { return m_Active != 0; }
    const Core::SmartPointer<Engine::TextRenderContext>& GetRenderContext() const { return m_Context; }

    // One frame: blink, then queue the quad while shown.
    void Update(float seconds);

    void Save(Core::File& file) override;
    // A short record fails the stream and leaves the caret unchanged.
    void Load(Core::File& file) override;

private:
    Core::SmartPointer<Renderer::ITexture> m_Texture;
    Math::Point2D m_Position{0.0f, 0.0f};
    NRectangle m_Clip;
    Core::SmartPointer<Engine::TextRenderContext> m_Context;
    float m_Depth = 0.0f;
    float m_Width = 32.0f;
    float m_Height = 32.0f;
    float m_BlinkPeriod = 0.5f;
    float m_BlinkTimer = 0.0f;
    float m_Opacity = 1.0f;
    std::uint8_t m_Active = 1;
    std::uint8_t m_Shown = 1;
};

} // namespace GUI
