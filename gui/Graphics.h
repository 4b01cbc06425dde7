// The GUI's one drawing state (colour, opacity, depth, clip rectangle, flips, filter)
// and the means to turn textured rectangles and strings into screen objects for the
// render queue. Every drawing code starts with ResetState and sets what it needs.
#pragma once

#include "core/SmartPointer.h"
#include "engine/BitmapFont.h"
#include "engine/StringRenderContext.h"
#include "engine/TextRenderContext.h"
#include "gui/ImageEffect.h"
#include "gui/NRectangle.h"
#include "gui/TRectangle.h"
#include "math/Color.h"
#include "renderer/Effect.h"
#include "renderer/ITexture.h"

#include <cstdint>

namespace Core {
class File;
}

namespace GUI {

class Graphics {
public:
    // Glyph quads of one string context: its indices are 16-bit.
    static constexpr std::size_t kMaxStringQuads = 65536 / 4;

    // The new graphics becomes the process-wide one.
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The graphics constructed last and still alive, or null.
    static Graphics* GetInstance();
    // Makes this the drawing instance again.
    void Publish();

    // Colour, opacity, depth, clip (the whole drawing area), line settings, flips and the
    // linear switch back to their defaults; the font stays.
    void ResetState();

    void SetColor(const Math::Color& color) { m_Color = color; }
    void SetOpacity(float opacity) { m_Opacity = opacity; }
    void SetDepth(float depth) { m_Depth = depth; }
    void SetClipRectangle(const NRectangle& clip) { m_Clip = clip; }
    void SetFont(const Core::SmartPointer<Engine::BitmapFont>& font) { m_Font = font; }
    void SetLinear(bool linear) { m_Linear = linear; }
    void SetFlipHorizontal(bool flip) { m_FlipHorizontal = flip; }
    void SetFlipVertical(bool flip) { m_FlipVertical = flip; }

    const Math::Color& GetColor() const { return m_Color; }
    float GetOpacity() const { return m_Opacity; }
    float GetDepth() const { return m_Depth; }
    const NRectangle& GetClipRectangle() const { return m_Clip; }
    const Core::SmartPointer<Engine::BitmapFont>& GetFont() const { return m_Font; }
    bool IsLinear() const { return m_Linear; }
    bool IsFlipHorizontal() const { return m_FlipHorizontal; }
    bool IsFlipVertical() const { return m_FlipVertical; }

    // A throw-away image context for this frame, queued at once; nothing when the
    // rectangle lies outside the clip rectangle.
    void DrawImage(const TRectangle& rectangle, const Core::SmartPointer<Renderer::ITexture>& texture);
    // A rectangle filled with the current colour and opacity.
    void DrawRectangle(const NRectangle& rectangle);

    // Clips the rectangle and writes the quad into the context; the context is marked
    // not drawable (and otherwise left as it was) when nothing is left.
    void FillImageContext(Engine::TextRenderContext& context, const TRectangle& rectangle,
                          const Core::SmartPointer<Renderer::ITexture>& texture);
    // Queues the context when it is drawable.
    void QueueImageContext(const Core::SmartPointer<Engine::TextRenderContext>& context);
    // Lays the text out as glyph quads from the pen (x, y), y the bottom of the first
    // line. Not drawable without a font, with a font whose glyph cell is not positive, or
    // when the measured text lies outside the clip rectangle.
    void FillStringContext(Engine::StringRenderContext& context, float x, float y, const Core::String& text,
                           const Core::SmartPointer<Engine::BitmapFont>& font);
    void QueueStringContext(const Core::SmartPointer<Engine::StringRenderContext>& context);

    // The renderer's drawing area in pixels; 0 without a renderer.
    static int GetScreenWidth();
    static int GetScreenHeight();

    const Core::SmartPointer<ImageEffect>& GetNearestEffect() const { return m_NearestEffect; }
    const Core::SmartPointer<ImageEffect>& GetLinearEffect() const { return m_LinearEffect; }
    const Core::SmartPointer<Renderer::Effect>& GetTexturedBlendedEffect() const { return m_TexturedBlendedEffect; }
    const Core::SmartPointer<Renderer::ITexture>& GetWhiteTexture() const { return m_WhiteTexture; }
    // For drawing without the skins directory (tests, tools).
    void SetWhiteTexture(const Core::SmartPointer<Renderer::ITexture>& texture) { m_WhiteTexture = texture; }

    // The state as the heads-up display saves it; the font by its file name.
    void Save(Core::File& file) const;
    // False, with the state unchanged, when the record is short or names a font that is
    // not a plain file name.
    bool Load(Core::File& file);

private:
    Math::Color m_Color;
    Core::SmartPointer<ImageEffect> m_NearestEffect;
    Core::SmartPointer<ImageEffect> m_LinearEffect;
    Core::SmartPointer<Renderer::Effect> m_TexturedBlendedEffect;
    Core::SmartPointer<Engine::BitmapFont> m_Font;
    Core::SmartPointer<Renderer::ITexture> m_WhiteTexture;
    NRectangle m_Clip;
    float m_Depth = 0.0f;
    float m_Opacity = 1.0f;
    std::int32_t m_LineFactor = 1;
    std::uint16_t m_LinePattern = 0xAAAA;
    bool m_LinePatternOn = false;
    bool m_FlipHorizontal = false;
    bool m_FlipVertical = false;
    bool m_Linear = false;
};

} // namespace GUI
