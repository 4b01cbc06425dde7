// Nine-slice skin image: reading the skin, layout, lazy context rebuilding, drawing and
// the saved form.
#include "gui/GuiImage.h"

#include "core/File.h"
#include "gui/Graphics.h"
#include "renderer/IRenderer.h"
#include "renderer/TextureManager.h"

namespace GUI {

// Cuts the current frame of a skin into nine slices and draws each through its own cached render
// context. Construct reads the frames and the picture and lays the slices out; after that the
// setters store a value, redo only the layout it affects and set m_Dirty. Draw refills the
// contexts when m_Dirty is set or the clip differs, and otherwise queues them again as they are.
// Save and Load carry the finished layout, so a restored image needs no new layout before its
// first draw.
CORE_IMPLEMENT_CLASS(GUI::GuiImage, "GUI::GuiImage")

namespace {

// M when v reaches M, 0 when v is negative, else v.
float Clamp(float value, float maximum) {
    // The maximum is tested first, so a negative maximum is returned even for a value of 0; Draw
    // then skips the slice for being under one pixel. Not a number fails both tests and passes
    // through.
    if (value >= maximum) return maximum;
    if (value < 0.0f) return 0.0f;
    return value;
}

Core::SmartPointer<Renderer::ITexture> LoadSkinPicture(const Core::String& stem) {
    // Without a renderer nothing can be uploaded.
    if (Renderer::IRenderer::GetInstancePointer() == nullptr) return nullptr;
    return Renderer::TextureManager::GetTexture(stem + Core::String(".png"), false).Get();
}

} // namespace

GuiImage::GuiImage() { m_Width = m_Height = 32.0f; }

GuiImage::GuiImage(const Core::String& stem, const Math::Point2D& size) { Construct(stem, size, nullptr); }

GuiImage::GuiImage(const Core::String& stem, const Math::Point2D& size,
                   const Core::SmartPointer<Renderer::ITexture>& texture) {
    Construct(stem, size, &texture);
}

// The position is not taken over and starts at (0, 0), so the owner has to set it again.
GuiImage::GuiImage(const Core::String& stem, const GuiImage& source) {
    m_Visible = source.m_Visible;
    m_Opacity = source.m_Opacity;
    m_Depth = source.m_Depth;
    m_ModulationColor = source.m_ModulationColor;
    Construct(stem, Math::Point2D(source.m_Width, source.m_Height), nullptr);
    // Construct has just selected frame 0, so the source's frame is applied afterwards and needs a
    // second layout. A new skin with fewer frames stays on frame 0.
    if (source.m_CurrentFrame < m_Frames.size() && source.m_CurrentFrame != m_CurrentFrame) {
        m_CurrentFrame = source.m_CurrentFrame;
        ComputeLayout();
    }
}

void GuiImage::Construct(const Core::String& stem, const Math::Point2D& size,
                         const Core::SmartPointer<Renderer::ITexture>* texture) {
    m_Name = stem;
    m_Width = size.x;
    m_Height = size.y;
    // Returning here leaves the contexts null, which is what makes Draw skip an empty shell.
    if (stem.empty()) return;
    {
        Core::DiskFile file((stem + Core::String(".gui")).c_str(), Core::DiskFile::ReadMode);
        // A refused file leaves no frames: the image then never lays out nor draws.
        ReadSkinFile(file, m_Frames);
    }
    // Must come before ComputeSliceSizes, which divides by the texture size stored here.
    SetTexture(texture != nullptr ? *texture : LoadSkinPicture(stem));
    m_CurrentFrame = 0;
    ComputeSliceSizes();
    m_Dirty = true;
    CreateRenderContexts();
    ComputeSlicePositions();
}

GuiImage* GuiImage::CloneWithSkin(const Core::String& stem) const { return ENGINE_NEW GuiImage(stem, *this); }

void GuiImage::SetTexture(const Core::SmartPointer<Renderer::ITexture>& texture) {
    m_Texture = texture;
    m_TextureWidth = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    m_TextureHeight = texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
}

void GuiImage::CreateRenderContexts() {
    // New contexts hold nothing yet, so callers set m_Dirty as well to have the next Draw fill
    // them.
    for (Core::SmartPointer<ImageRenderContext>& context : m_Contexts) context = ENGINE_NEW ImageRenderContext();
}

void GuiImage::ComputeSliceSizes() {
    // Also covers an image without frames, where index 0 already equals the count.
    if (m_CurrentFrame >= m_Frames.size()) return;
    const SkinFrame& frame = m_Frames[m_CurrentFrame];
    m_LeftBorder = frame.LeftDivider;
    // Dividers are measured from the frame's left and bottom edges: a width of 64 with the right
    // divider at 48 gives a right border of 16.
    m_RightBorder = frame.Width - frame.RightDivider;
    m_TopBorder = frame.Height - frame.TopDivider;
    m_BottomBorder = frame.BottomDivider;

    const float W = m_Width;
    const float H = m_Height;
    // The middle column takes what the borders leave: borders of 10 and 16 in a width of 100 leave
    // 74, while a width of 20 leaves -6, which becomes 0.
    const float columnWidths[3] = {Clamp(m_LeftBorder, W), Clamp(W - m_LeftBorder - m_RightBorder, W),
                                   Clamp(m_RightBorder, W)};
    const float rowHeights[3] = {Clamp(m_TopBorder, H), Clamp(H - m_TopBorder - m_BottomBorder, H),
                                 Clamp(m_BottomBorder, H)};
    // Frame pixels spanned by each column (left to right) and row (top to bottom).
    const float columnSpans[3][2] = {
        {0.0f, frame.LeftDivider}, {frame.LeftDivider, frame.RightDivider}, {frame.RightDivider, frame.Width}};
    // The slices run from the top row down but the frame's pixels count from the bottom up, so row
    // 0 takes the highest span.
    const float rowSpans[3][2] = {
        {frame.TopDivider, frame.Height}, {frame.BottomDivider, frame.TopDivider}, {0.0f, frame.BottomDivider}};
    // A picture that did not load has no size: its coordinates are all 0.
    const float uScale = m_TextureWidth > 0.0f ? 1.0f / m_TextureWidth : 0.0f;
    const float vScale = m_TextureHeight > 0.0f ? 1.0f / m_TextureHeight : 0.0f;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // This index matches the order of the Slice enum, as does the one in
            // ComputeSlicePositions.
            TRectangle& slice = m_Slices[3 * row + column];
            slice.SetWidth(columnWidths[column]);
            slice.SetHeight(rowHeights[row]);
            // For the middle column, a left divider of 16 in a frame at X 64 of a picture 256 wide
            // gives (16 + 64) / 256 = 0.3125.
            const float u0 = (columnSpans[column][0] + frame.X) * uScale;
            const float u1 = (columnSpans[column][1] + frame.X) * uScale;
            const float v0 = (rowSpans[row][0] + frame.Y) * vScale;
            const float v1 = (rowSpans[row][1] + frame.Y) * vScale;
            slice.SetTexPoint(TRectangle::BottomLeft, Math::Point2D(u0, v0));
            slice.SetTexPoint(TRectangle::BottomRight, Math::Point2D(u1, v0));
            slice.SetTexPoint(TRectangle::TopRight, Math::Point2D(u1, v1));
            slice.SetTexPoint(TRectangle::TopLeft, Math::Point2D(u0, v1));
        }
    }
}

void GuiImage::ComputeSlicePositions() {
    if (m_CurrentFrame >= m_Frames.size()) return;
    const float x = m_Position.x;
    const float y = m_Position.y;
    // The right column is anchored to the right edge: at x 10 with width 100 and borders 10 and
    // 16, the columns start at 10, 20 and 94.
    const float columnLefts[3] = {x, x + m_LeftBorder, x + m_Width - m_RightBorder};
    // y grows upwards, so the bottom row sits at y itself and the top row ends at y + m_Height.
    const float rowBottoms[3] = {y + m_Height - m_TopBorder, y + m_BottomBorder, y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            TRectangle& slice = m_Slices[3 * row + column];
            slice.SetLeft(columnLefts[column]);
            slice.SetBottom(rowBottoms[row]);
        }
    }
}

void GuiImage::SetPosition(const Math::Point2D& position) {
    if (position.x == m_Position.x && position.y == m_Position.y) return;
    m_Position = position;
    // Moving changes neither slice sizes nor texture coordinates, so the sizes are left alone.
    ComputeSlicePositions();
    m_Dirty = true;
}

void GuiImage::SetWidth(float width) {
    if (width == m_Width) return;
    m_Width = width;
    // The size of the middle slices and the place of the right column both depend on the width, so
    // the full layout is redone.
    ComputeLayout();
    m_Dirty = true;
}

void GuiImage::SetHeight(float height) {
    if (height == m_Height) return;
    m_Height = height;
    ComputeLayout();
    m_Dirty = true;
}

void GuiImage::SetFrame(std::uint32_t index) {
    if (index >= m_Frames.size() || index == m_CurrentFrame) return;
    m_CurrentFrame = index;
    ComputeLayout();
    m_Dirty = true;
}

void GuiImage::SetDepth(float depth) {
    if (depth == m_Depth) return;
    m_Depth = depth;
    m_Dirty = true;
}

void GuiImage::SetOpacity(float opacity) {
    if (opacity == m_Opacity) return;
    m_Opacity = opacity;
    m_Dirty = true;
}

void GuiImage::SetModulationColor(const Math::Color& color) {
    if (color == m_ModulationColor) return;
    m_ModulationColor = color;
    m_Dirty = true;
}

void GuiImage::Draw(const NRectangle& clip) {
    if (!m_Visible || m_Frames.empty() || !m_Contexts[0]) return;
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return;
    // The contexts keep the clip they were filled with, so a different clip forces a refill just
    // as a setter's change does.
    if (clip != m_Clip) {
        m_Clip = clip;
        m_Dirty = true;
    }
    if (m_Dirty) {
        graphics->ResetState();
        graphics->SetClipRectangle(clip);
        graphics->SetDepth(m_Depth);
        graphics->SetOpacity(m_Opacity);
        graphics->SetColor(m_ModulationColor);
        // All slices are filled, even those too small to queue, so every context matches the state
        // when m_Dirty is cleared.
        for (int slice = 0; slice < kSliceCount; ++slice) {
            graphics->FillImageContext(*m_Contexts[slice], m_Slices[slice], m_Texture);
        }
        m_Dirty = false;
    }
    for (int slice = 0; slice < kSliceCount; ++slice) {
        // Leaves out slices squeezed below one pixel, such as the centre of an image narrower than
        // its two borders.
        if (m_Slices[slice].GetWidth() >= 1.0f && m_Slices[slice].GetHeight() >= 1.0f) {
            graphics->QueueImageContext(m_Contexts[slice].Get());
        }
    }
}

void GuiImage::Save(Core::File& file) {
    // The name stands for the picture, which is not written; Load uses it to fetch the texture
    // again. The order of the fields here must match Load.
    Core::WriteString(file, m_Name);
    for (const TRectangle& slice : m_Slices) slice.Save(file);
    file.WriteFloat(m_LeftBorder);
    file.WriteFloat(m_RightBorder);
    file.WriteFloat(m_TopBorder);
    file.WriteFloat(m_BottomBorder);
    file.WriteFloat(m_TextureWidth);
    file.WriteFloat(m_TextureHeight);
    file.WriteBool(m_Visible);
    file.WriteFloat(m_ModulationColor.r);
    file.WriteFloat(m_ModulationColor.g);
    file.WriteFloat(m_ModulationColor.b);
    file.WriteFloat(m_ModulationColor.a);
    file.WriteFloat(m_Opacity);
    file.WriteFloat(m_Width);
    file.WriteFloat(m_Height);
    file.WriteFloat(m_Depth);
    file.WriteFloat(m_Position.x);
    file.WriteFloat(m_Position.y);
    file.WriteUInt32(m_CurrentFrame);
    file.WriteUInt32(static_cast<std::uint32_t>(m_Frames.size()));
    for (const SkinFrame& frame : m_Frames) frame.Write(file);
    m_Clip.Save(file);
}

void GuiImage::Load(Core::File& file) {
    // Everything is read into locals first: a refused record changes nothing.
    Core::String name;
    Core::ReadString(file, name);
    TRectangle slices[kSliceCount];
    for (TRectangle& slice : slices) {
        if (!slice.Load(file)) return;
    }
    float borders[4];
    float textureSize[2];
    std::uint8_t visible = 0;
    float color[4];
    // Holds opacity, width, height and depth, in the order Save writes them.
    float sizes[4];
    float position[2];
    std::uint32_t currentFrame = 0;
    std::uint32_t frameCount = 0;
    if (!file.ReadFloats(borders, 4) || !file.ReadFloats(textureSize, 2) || !file.ReadByte(visible) ||
        !file.ReadFloats(color, 4) || !file.ReadFloats(sizes, 4) || !file.ReadFloats(position, 2) ||
        !file.ReadUInt32(currentFrame) || !file.ReadUInt32(frameCount)) {
        return;
    }
    std::vector<SkinFrame> frames;
    if (!ReadSkinFrames(file, frameCount, frames)) {
        file.SetFailed();
        return;
    }
    NRectangle clip;
    // The HasFailed test also catches a failed read of the name, which is not checked where it
    // happens.
    if (!clip.Load(file) || file.HasFailed()) return;

    m_Name = name;
    for (int i = 0; i < kSliceCount; ++i) m_Slices[i] = slices[i];
    m_LeftBorder = borders[0];
    m_RightBorder = borders[1];
    m_TopBorder = borders[2];
    m_BottomBorder = borders[3];
    // The saved texture size is kept even if the picture loaded below is missing or of another
    // size, so later layouts agree with the restored slices.
    m_TextureWidth = textureSize[0];
    m_TextureHeight = textureSize[1];
    m_Visible = visible != 0;
    m_ModulationColor = Math::Color(color[0], color[1], color[2], color[3]);
    m_Opacity = sizes[0];
    m_Width = sizes[1];
    m_Height = sizes[2];
    m_Depth = sizes[3];
    m_Position = Math::Point2D(position[0], position[1]);
    m_Frames.swap(frames);
    // A saved frame index beyond the saved frames would point the next layout outside
    // the list: the first frame stands in.
    m_CurrentFrame = currentFrame < m_Frames.size() ? currentFrame : 0;
    m_Clip = clip;
    m_Texture = m_Name.empty() ? nullptr : LoadSkinPicture(m_Name);
    CreateRenderContexts();
    m_Dirty = true;
}

} // namespace GUI
