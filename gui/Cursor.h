// The GUI's own mouse cursor: a picture drawn 32 x 32 pixels above everything else, its
// hot spot on the mouse position.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/TextRenderContext.h"
#include "math/Point2D.h"
#include "renderer/ITexture.h"

namespace GUI {

class Cursor : public Core::Object {
    CORE_DECLARE_CLASS(GUI::Cursor)

public:
    // Side of the square the picture is drawn in, pixels, whatever its own size.
    static constexpr float kDrawSize = 32.0f;

    // A cursor with an empty image path (the registry's creator).
    Cursor();
    // Loads the picture of the full path `imagePath` (with mipmaps).
    explicit Cursor(const Core::String& imagePath);
    // The same with the picture already loaded.
    Cursor(const Core::String& imagePath, const Core::SmartPointer<Renderer::ITexture>& texture);

    // Offset from the picture's bottom-left corner to the point on the mouse position.
    void SetHotSpot(const Math::Point2D& hotSpot) { m_HotSpot = hotSpot; }
    const Math::Point2D& GetHotSpot() const { return m_HotSpot; }
    const Core::String& GetImagePath() const { return m_ImagePath; }
    const Core::SmartPointer<Renderer::ITexture>& GetTexture() const { return m_Texture; }
    const Core::SmartPointer<Engine::TextRenderContext>& GetRenderContext() const { return m_Context; }

    // Queues the cursor's quad at `mouse` (GUI coordinates) through the GUI graphics.
    void Draw(const Math::Point2D& mouse, float seconds);

    void Save(Core::File& file) override;
    // A short record fails the stream and leaves the cursor unchanged.
    void Load(Core::File& file) override;

private:
    Math::Point2D m_HotSpot = Math::Point2D(0.0f, 0.0f);
    Core::String m_ImagePath;
    Core::SmartPointer<Renderer::ITexture> m_Texture;
    Core::SmartPointer<Engine::TextRenderContext> m_Context;
};

} // namespace GUI
