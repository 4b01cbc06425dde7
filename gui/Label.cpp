// Label: text fitting and drawing.
#include "gui/Label.h"

#include "core/File.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/ResourcePaths.h"

namespace GUI {

// Keeps a label as large as its text and draws it. A new text or font goes through FitText, which
// measures the text and sets the control's size; OnResize hands that size to the skin image.
// PostUpdate draws the skin, if it is wanted, and then the text over it.
CORE_IMPLEMENT_CLASS(GUI::Label, "GUI::Label")

namespace {
const Math::Color kDisabledText(172.0f / 255.0f, 168.0f / 255.0f, 153.0f / 255.0f, 1.0f);
} // namespace

Label::Label() {
    // While the HUD is loading, the image and font are not created here, since Load brings the
    // image from the record. Until then m_Image is null, which is why the other methods test it.
    if (HUD::GetInstance() != nullptr && HUD::GetInstance()->IsLoading()) return;
    SetTabStop(false);
    m_Image = ENGINE_NEW GuiImage(GetSkinPathFromName("DefaultLabelSkin"), Math::Point2D(m_Width, m_Height));
    m_ShowOnlyText = true;
    SetFont("DefaultFont");
}

void Label::FitText() {
    std::int32_t width = 0;
    std::int32_t height = 0;
    float lineHeight = 0.0f;
    if (m_Font) {
        lineHeight = m_Font->GetLineHeight();
        m_Font->MeasureText(m_Text, width, height);
    }
    // The height is the font's line height, not the measured one, so an empty text still leaves a
    // label one line high. Without a font both sizes become zero.
    SetHeight(lineHeight);
    SetWidth(static_cast<float>(width));
}

void Label::SetText(const Core::String& text) {
    m_Text = text;
    FitText();
}

void Label::OnFontChanged() { FitText(); }

void Label::OnResize() {
    if (!m_Image) return;
    m_Image->SetWidth(m_Width);
    m_Image->SetHeight(m_Height);
}

void Label::OnSkinChanged() {
    if (m_Image) m_Image = m_Image->CloneWithSkin(GetSkinPathFromName(m_Skin));
}

void Label::UpdatePosition() {
    RecomputeRectangles();
    // The qualified call runs the base version for each child, whatever override the child's class
    // has.
    for (const auto& child : m_Children) child->Control::UpdatePosition();
}

void Label::PostUpdate(float) {
    NRectangle area;
    if (!BeginDraw(area)) return;
    if (!m_ShowOnlyText && m_Image) DrawSkin(*m_Image, area, m_Height);
    Graphics* graphics = Graphics::GetInstance();
    graphics->SetFont(m_Font);
    graphics->SetDepth(m_Depth + 0.1f);
    m_DrawnTextColor = GetEffectiveEnabled() ? m_TextModulationColor : kDisabledText;
    graphics->SetColor(m_DrawnTextColor);
    if (!m_TextRenderContext) return;
    const Math::Point2D at = GetAbsolutePosition();
    graphics->FillStringContext(*m_TextRenderContext, at.x, at.y, m_Text, m_Font);
    graphics->QueueStringContext(m_TextRenderContext);
}

void Label::Save(Core::File& file) {
    Control::Save(file);
    // Load reads these fields in the same order, so a change here needs the same change there.
    file.WriteObject(m_Reserved.Get());
    file.WriteObject(m_Image.Get());
    file.WriteByte(m_ShowOnlyText);
}

void Label::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    Core::SmartPointer<Core::Object> reserved;
    Core::SmartPointer<GuiImage> image;
    file >> reserved;
    // A label kept by a control still being read would close a cycle of counted
    // references that nothing frees.
    if (IsBeingLoaded(reserved.Get())) {
        file.SetFailed();
        return;
    }
    file >> image;
    std::uint8_t show = 0;
    if (file.HasFailed() || !file.ReadByte(show)) return;
    // The label's own members change only after the last read has succeeded; a record cut short
    // leaves them as they were.
    m_Reserved = reserved;
    m_Image = image;
    m_ShowOnlyText = show != 0;
}

} // namespace GUI
