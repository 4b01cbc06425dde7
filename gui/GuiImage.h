// A nine-slice skin image: the current frame of a skin cut into a 3 x 3 grid whose
// corners keep their pixel size while the edges and the centre stretch to any size.
// A skin is a ".gui" frame file and a ".png" picture with a common stem.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "gui/ImageRenderContext.h"
#include "gui/NRectangle.h"
#include "gui/SkinFrame.h"
#include "gui/TRectangle.h"
#include "math/Color.h"
#include "math/Point2D.h"
#include "renderer/ITexture.h"

#include <cstdint>
#include <vector>

namespace GUI {

class GuiImage : public Core::Object {
    CORE_DECLARE_CLASS(GUI::GuiImage)

public:
    enum Slice {
        TopLeft = 0, TopCentre, TopRight,
        MiddleLeft, Centre, MiddleRight,
        BottomLeft, BottomCentre, BottomRight,
        kSliceCount
    };

    // The registry's empty shell (stem empty, size 32 x 32), filled only by Load.
    GuiImage();
    // From the stem's ".gui" and ".png"; size.x is the width, size.y the height. An empty
    // stem makes an empty shell. A ".gui" file that is missing, short or holds a bad count
    // leaves the image without frames: it is never laid out nor drawn.
    GuiImage(const Core::String& stem, const Math::Point2D& size);
    // The same with the picture already loaded (the stem's ".png" is not read).
    GuiImage(const Core::String& stem, const Math::Point2D& size, const Core::SmartPointer<Renderer::ITexture>& texture);
    // From the stem's files, taking over the source's visibility, opacity, size, depth,
    // modulation colour and (when the new skin has it) current frame.
    GuiImage(const Core::String& stem, const GuiImage& source);

    // A new image of another skin made from this one; the caller swaps its reference.
    GuiImage* CloneWithSkin(const Core::String& stem) const;

    // Each recomputes the layout and marks the contexts for rebuilding when the value
    // changes; an equal value does nothing.
    void SetPosition(const Math::Point2D& position);
    void SetWidth(float width);
    void SetHeight(float height);
    // Ignored at or beyond the frame count.
    void SetFrame(std::uint32_t index);
    void SetDepth(float depth);
    void SetOpacity(float opacity);
    void SetModulationColor(const Math::Color& color);
    void SetVisible(bool visible) { m_Visible = visible; }

    float GetOpacity() const { return m_Opacity; }
    bool IsVisible() const { return m_Visible; }
    bool IsDirty() const { return m_Dirty; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    float GetDepth() const { return m_Depth; }
    const Math::Point2D& GetPosition() const { return m_Position; }
    const Math::Color& GetModulationColor() const { return m_ModulationColor; }
    std::uint32_t GetFrame() const { return m_CurrentFrame; }
    std::uint32_t GetFrameCount() const { return static_cast<std::uint32_t>(m_Frames.size()); }
    const std::vector<SkinFrame>& GetFrames() const { return m_Frames; }
    const Core::String& GetName() const { return m_Name; }
    const TRectangle& GetSlice(int slice) const { return m_Slices[slice]; }
    float GetLeftBorder() const { return m_LeftBorder; }
    float GetRightBorder() const { return m_RightBorder; }
    float GetTopBorder() const { return m_TopBorder; }
    float GetBottomBorder() const { return m_BottomBorder; }
    const Core::SmartPointer<Renderer::ITexture>& GetTexture() const { return m_Texture; }
    // Null in an empty shell.
    const Core::SmartPointer<ImageRenderContext>& GetRenderContext(int slice) const { return m_Contexts[slice]; }
    const NRectangle& GetClipRectangle() const { return m_Clip; }

    // Queues the slices clipped to `clip`, rebuilding their contexts first when anything
    // changed. Nothing while invisible or without frames.
    void Draw(const NRectangle& clip);

    void Save(Core::File& file) override;
    // Restores the saved form, then loads the picture again; a record that is short, or
    // whose counts do not fit, fails the stream and leaves the image unchanged.
    void Load(Core::File& file) override;

private:
    void Construct(const Core::String& stem, const Math::Point2D& size,
                   const Core::SmartPointer<Renderer::ITexture>* texture);
    void SetTexture(const Core::SmartPointer<Renderer::ITexture>& texture);
    void CreateRenderContexts();
    // Borders, slice sizes and texture coordinates from the current frame.
    void ComputeSliceSizes();
    void ComputeSlicePositions();
    void ComputeLayout() {
        ComputeSliceSizes();
        ComputeSlicePositions();
    }

    Core::String m_Name;
    TRectangle m_Slices[kSliceCount];
    float m_LeftBorder = 0.0f;
    float m_RightBorder = 0.0f;
    float m_TopBorder = 0.0f;
    float m_BottomBorder = 0.0f;
    Core::SmartPointer<Renderer::ITexture> m_Texture;
    float m_TextureWidth = 0.0f;
    float m_TextureHeight = 0.0f;
    bool m_Visible = true;
    Math::Color m_ModulationColor = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    float m_Opacity = 1.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    float m_Depth = 0.0f;
    Math::Point2D m_Position = Math::Point2D(0.0f, 0.0f);
    std::uint32_t m_CurrentFrame = 0;
    std::vector<SkinFrame> m_Frames;
    Core::SmartPointer<ImageRenderContext> m_Contexts[kSliceCount];
    bool m_Dirty = true;
    NRectangle m_Clip;
};

} // namespace GUI
