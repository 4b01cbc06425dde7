// Picture box: the picture stretched into the skin's centre cell.
#include "gui/PictureBox.h"

#include "core/File.h"
#include "gui/Button.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/ResourcePaths.h"

namespace GUI {

// Draws a skin frame and, on top of it, a picture stretched into the frame's centre slice.
// SetPicture() loads the texture by name and PostUpdate() queues it on each visible draw. The
// frame, m_Image, is made by the constructor, replaced on a skin change, or read back by Load().
CORE_IMPLEMENT_CLASS(GUI::PictureBox, "GUI::PictureBox")

PictureBox::PictureBox() {
    // While the HUD is loading, the image and context stay empty; Load() sets the image and makes
    // the context through SetPicture().
    if (HUD::GetInstance() != nullptr && HUD::GetInstance()->IsLoading()) return;
    SetTabStop(false);
    m_PictureContext = ENGINE_NEW Engine::TextRenderContext();
    m_Image = ENGINE_NEW GuiImage(GetSkinPathFromName("DefaultPictureBoxSkin"), Math::Point2D(m_Width, m_Height));
}

void PictureBox::SetPicture(const Core::String& name) {
    m_PictureName = name;
    m_Picture = LoadGuiPicture(name);
    m_PictureContext = ENGINE_NEW Engine::TextRenderContext();
}

void PictureBox::OnSkinChanged() {
    if (m_Image) m_Image = m_Image->CloneWithSkin(GetSkinPathFromName(m_Skin));
}

void PictureBox::UpdatePosition() {
    RecomputeRectangles();
    for (const auto& child : m_Children) child->Control::UpdatePosition();
}

void PictureBox::PostUpdate(float) {
    // Cleared before the early return, so DrewPicture() reports false when BeginDraw() refuses.
    m_DrewPicture = false;
    NRectangle area;
    if (!BeginDraw(area)) return;
    Graphics* graphics = Graphics::GetInstance();
    graphics->SetColor(m_ModulationColor);
    if (m_Image) {
        m_Image->SetPosition(GetAbsolutePosition());
        m_Image->SetOpacity(GetEffectiveOpacity());
        // The frame is drawn in plain white; m_ModulationColor reaches the picture alone, through
        // the SetColor() call above.
        m_Image->SetModulationColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
        m_Image->SetWidth(m_Width);
        m_Image->SetHeight(m_Height);
        m_Image->SetDepth(m_Depth);
        // The frame is positioned and sized even when it is not drawn, because its centre slice
        // still places the picture below.
        if (!m_ShowOnlyPicture) m_Image->Draw(area);
    }
    if (m_Picture && m_PictureContext) {
        graphics->SetDepth(m_Depth + 0.1f);
        const Math::Point2D at = GetAbsolutePosition();
        // Without a frame the picture fills the whole control.
        TRectangle cell(at.x, at.y, m_Width, m_Height);
        if (m_Image) {
            const TRectangle& centre = m_Image->GetSlice(GuiImage::Centre);
            cell = TRectangle(centre.GetLeft(), centre.GetBottom(), centre.GetWidth(), centre.GetHeight());
        }
        graphics->SetLinear(true);
        graphics->FillImageContext(*m_PictureContext, cell, m_Picture);
        graphics->QueueImageContext(m_PictureContext);
        graphics->SetLinear(false);
        m_DrewPicture = true;
    }
}

void PictureBox::Save(Core::File& file) {
    Control::Save(file);
    Core::WriteString(file, m_PictureName);
    file.WriteObject(m_Image.Get());
    file.WriteByte(m_ShowOnlyPicture);
}

void PictureBox::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    Core::String name;
    Core::ReadString(file, name);
    Core::SmartPointer<GuiImage> image;
    file >> image;
    std::uint8_t show = 0;
    if (file.HasFailed() || !file.ReadByte(show)) return;
    // Members change after the whole record has been read, so a short file leaves the old image
    // and picture.
    m_Image = image;
    m_ShowOnlyPicture = show != 0;
    SetPicture(name);
}

} // namespace GUI
