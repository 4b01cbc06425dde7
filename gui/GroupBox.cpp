// Group box: the frame and the caption set into its top edge.
#include "gui/GroupBox.h"

#include "core/File.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/ResourcePaths.h"

#include <algorithm>

namespace GUI {

// Draws a framed box from two nine-slice images of one skin, with the text sitting just after the
// frame's top left corner and the caption strip following it. The constructor makes the images or
// Load restores them, OnResize and OnSkinChanged keep them in step with the control, and
// PostUpdate places them again whenever it draws. Either image can be null, so the methods test
// them before use.
CORE_IMPLEMENT_CLASS(GUI::GroupBox, "GUI::GroupBox")

namespace {
const Math::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

GroupBox::GroupBox() {
    // While the HUD loads, the images stay null here and Load fills them from the record.
    if (HUD::GetInstance() != nullptr && HUD::GetInstance()->IsLoading()) return;
    SetTabStop(false);
    const Core::String skin = GetSkinPathFromName("DefaultGroupBoxSkin");
    m_Frame = ENGINE_NEW GuiImage(skin, Math::Point2D(m_Width, m_Height));
    m_Caption = ENGINE_NEW GuiImage(skin, Math::Point2D(m_Width, m_Height));
    m_Caption->SetFrame(1);
    SetFont("DefaultFont");
}

void GroupBox::OnResize() {
    for (GuiImage* image : {m_Frame.Get(), m_Caption.Get()}) {
        if (image == nullptr) continue;
        // For the caption this size lasts only until PostUpdate narrows it to the part right of
        // the text.
        image->SetWidth(m_Width);
        image->SetHeight(m_Height);
    }
}

void GroupBox::OnSkinChanged() {
    const Core::String skin = GetSkinPathFromName(m_Skin);
    // The clone takes over the current frame index, so the caption stays on frame 1 when the new
    // skin has one.
    if (m_Frame) m_Frame = m_Frame->CloneWithSkin(skin);
    if (m_Caption) m_Caption = m_Caption->CloneWithSkin(skin);
}

void GroupBox::UpdatePosition() {
    RecomputeRectangles();
    // The qualified call is not virtual, so a child's own override of UpdatePosition does not run
    // here.
    for (const auto& child : m_Children) child->Control::UpdatePosition();
}

void GroupBox::PostUpdate(float) {
    if (m_ShowOnlyControls) return;
    NRectangle area;
    if (!BeginDraw(area) || !m_Frame) return;
    const float lineHeight = m_Font ? m_Font->GetLineHeight() : 0.0f;
    const float frameHeight = m_Height - lineHeight;
    DrawSkin(*m_Frame, area, frameHeight);
    // Read after DrawSkin, so the slice reflects the layout that call leaves in the frame.
    const TRectangle& top = m_Frame->GetSlice(GuiImage::TopCentre);
    NRectangle g(top.GetLeft(), top.GetBottom(), top.GetWidth(), top.GetHeight());
    Math::Point2D origin(g.GetLeft(), GetAbsolutePosition().y);
    float captionWidth = g.GetWidth();
    std::int32_t textWidth = 0;
    std::int32_t textHeight = 0;
    if (!m_Text.empty()) {
        if (m_Font) m_Font->MeasureText(m_Text, textWidth, textHeight);
        // The caption's slice comes from the skin's frames, which a saved record gives: a
        // width no text reaches (or not a number) does not cut the text.
        const float sliceWidth = g.GetWidth();
        // The floor of -1.0e9 keeps the conversion within a 32-bit integer.
        if (sliceWidth < static_cast<float>(textWidth))
            textWidth = static_cast<std::int32_t>(std::max(sliceWidth, -1.0e9f));
        // With a slice 100 wide and text 40 wide, the strip starts 44 from the slice's left and is
        // 100 - 43 + 1 = 58 wide.
        origin.x += static_cast<float>(textWidth) + 4.0f;
        captionWidth -= static_cast<float>(textWidth) + 3.0f;
    }
    if (m_Caption) {
        m_Caption->SetPosition(origin);
        m_Caption->SetOpacity(GetEffectiveOpacity());
        m_Caption->SetModulationColor(kWhite);
        m_Caption->SetWidth(captionWidth + 1.0f);
        m_Caption->SetHeight(frameHeight);
        m_Caption->SetDepth(m_Depth);
        m_Caption->Draw(area);
    }
    if (m_Text.empty() || !m_TextRenderContext) return;
    Graphics* graphics = Graphics::GetInstance();
    graphics->ResetState();
    graphics->SetOpacity(GetEffectiveOpacity());
    // Text 16 high gets a clip that starts 8 below the slice's bottom and is 20 high.
    g.SetBottom(g.GetBottom() - static_cast<float>(textHeight) * 0.5f);
    g.SetHeight(static_cast<float>(textHeight) + 4.0f);
    g.SetWidth(static_cast<float>(textWidth) + 1.0f);
    NRectangle clip;
    if (!NRectangle::Intersect(clip, g, area)) clip = NRectangle();
    graphics->SetClipRectangle(clip);
    graphics->SetFont(m_Font);
    graphics->SetDepth(m_Depth + 0.1f);
    graphics->SetColor(m_TextModulationColor);
    graphics->FillStringContext(*m_TextRenderContext, g.GetLeft(), g.GetBottom(), m_Text, m_Font);
    graphics->QueueStringContext(m_TextRenderContext);
}

void GroupBox::Save(Core::File& file) {
    Control::Save(file);
    file.WriteObject(m_Frame.Get());
    file.WriteObject(m_Caption.Get());
}

void GroupBox::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    Core::SmartPointer<GuiImage> frame;
    Core::SmartPointer<GuiImage> caption;
    // Same order as Save; the members change only once both images have been read.
    file >> frame;
    file >> caption;
    if (file.HasFailed()) return;
    m_Frame = frame;
    m_Caption = caption;
}

} // namespace GUI
