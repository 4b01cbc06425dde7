// Progress bar: blocks for the bar's width, the filled count and the drawing.
#include "gui/ProgressBar.h"

#include "core/File.h"
#include "gui/HUD.h"
#include "gui/ResourcePaths.h"

#include <cmath>

namespace GUI {

// Shows a value within a range as a row of blocks over a background. OnResize() makes as many
// blocks as the width can hold, GetFilledBlockCount() turns the value into a number of them, and
// PostUpdate() draws that many from the left. The blocks exist whether filled or not, so a change
// of value needs no new images.
CORE_IMPLEMENT_CLASS(GUI::ProgressBar, "GUI::ProgressBar")

namespace {
const char* const kSkin = "DefaultProgressBarSkin";
// Blocks of a saved bar are refused beyond this: a bar wider than any screen.
constexpr std::uint32_t kMaxBlocks = 4096;
} // namespace

// Maps 0..255 to 0..1, so 51 gives 0.2. Input outside that range is not clamped.
Math::Color ColorFromBytes(int r, int g, int b, int a) {
    return Math::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                       static_cast<float>(a) / 255.0f);
}

ProgressBar::ProgressBar() {
    HUD* hud = HUD::GetInstance();
    if (hud != nullptr && hud->IsLoading()) return;
    SetTabStop(false);
    m_Background = ENGINE_NEW GuiImage(GetSkinPathFromName(kSkin), Math::Point2D(64.0f, 32.0f));
    OnResize();
}

void ProgressBar::SetValue(float value) {
    if (value < m_Minimum) {
        m_Value = m_Minimum;
    } else if (value > m_Maximum) {
        m_Value = m_Maximum;
    } else {
        m_Value = value;
    }
}

void ProgressBar::OnResize() {
    m_Blocks.clear();
    const float inner = m_Width - 2.0f;
    if (!(inner > 0.0f)) return;
    // One pixel is left free on both sides and 0.0625 is 1/16, the inverse of kBlockWidth. A width
    // of 100 gives 98 / 16 = 6.125, rounded up to 7 blocks, so the last one may stick out and is
    // clipped when drawn.
    const float blocks = std::ceil(inner * 0.0625f);
    // Compared as a float first, because converting a float too large for std::size_t is
    // undefined. The cap is the one Load() enforces, so a saved bar can be read back.
    const std::size_t count = blocks < static_cast<float>(kMaxBlocks) ? static_cast<std::size_t>(blocks) : kMaxBlocks;
    for (std::size_t index = 0; index < count; ++index) {
        Core::SmartPointer<GuiImage> block(ENGINE_NEW GuiImage(GetSkinPathFromName(kSkin), Math::Point2D(64.0f, 32.0f)));
        block->SetFrame(1);
        m_Blocks.push_back(block);
    }
}

void ProgressBar::OnSkinChanged() {
    const Core::String skin = GetSkinPathFromName(m_Skin);
    if (m_Background) m_Background = m_Background->CloneWithSkin(skin);
    for (auto& block : m_Blocks) block = block->CloneWithSkin(skin);
}

// A step of 0 (no blocks, or maximum equal to minimum) fills nothing rather than
// dividing by zero; a full bar of an empty range would claim progress that is not there.
std::size_t ProgressBar::GetFilledBlockCount() const {
    if (m_Blocks.empty()) return 0;
    const float step = (m_Maximum - m_Minimum) / static_cast<float>(m_Blocks.size());
    if (!(step > 0.0f) || !std::isfinite(step)) return 0;
    // Partly reached blocks do not count: with 0..100 and 8 blocks the step is 12.5, and a value
    // of 30 gives 2.4, so 2 blocks.
    const float count = std::trunc((m_Value - m_Minimum) / step);
    // SetMinimum() and SetMaximum() leave the value alone, so it can lie outside the range; both
    // ends are cut here. The negated test also turns NaN into 0.
    if (!(count > 0.0f)) return 0;
    if (count >= static_cast<float>(m_Blocks.size())) return m_Blocks.size();
    return static_cast<std::size_t>(count);
}

void ProgressBar::PostUpdate(float) {
    if (!GetEffectiveVisible()) return;
    const NRectangle clip = GetDrawClipRectangle();
    const float opacity = GetEffectiveOpacity();
    const Math::Point2D at = GetAbsolutePosition();
    const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_Background) {
        m_Background->SetOpacity(opacity);
        m_Background->SetFrame(0);
        m_Background->SetPosition(at);
        m_Background->SetModulationColor(white);
        m_Background->SetWidth(m_Width);
        m_Background->SetHeight(m_Height);
        m_Background->SetDepth(m_Depth);
        m_Background->Draw(clip);
    }
    const std::size_t count = GetFilledBlockCount();
    NRectangle inner;
    // Blocks are clipped to the area inside the one-pixel border. At a width of 100 the seventh
    // block starts at 97 and shows 2 of its 16 pixels.
    if (count == 0 || !NRectangle::Intersect(inner, NRectangle(at.x + 1.0f, at.y + 1.0f, m_Width - 2.0f, m_Height - 2.0f), clip))
        return;
    for (std::size_t index = 0; index < count; ++index) {
        GuiImage& block = *m_Blocks[index];
        block.SetFrame(1);
        block.SetModulationColor(white);
        block.SetOpacity(opacity);
        block.SetWidth(kBlockWidth);
        block.SetHeight(m_Height - 2.0f);
        block.SetDepth(m_Depth + 1.0f);
        block.SetPosition(Math::Point2D(at.x + 1.0f + kBlockWidth * static_cast<float>(index), at.y + 1.0f));
        block.Draw(inner);
    }
}

void ProgressBar::Save(Core::File& file) {
    Control::Save(file);
    file.WriteObject(m_Background.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(m_Blocks.size()));
    for (const auto& block : m_Blocks) file.WriteObject(block.Get());
    file.WriteFloat(m_Minimum);
    file.WriteFloat(m_Maximum);
    file.WriteFloat(m_Value);
}

void ProgressBar::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    Core::SmartPointer<GuiImage> background;
    file >> background;
    std::uint32_t count = 0;
    if (file.HasFailed() || !file.ReadUInt32(count)) return;
    // Checked before the loop so that a damaged count cannot drive it. At no less than 4 bytes per
    // block, 40 bytes left allow at most 10.
    if (count > kMaxBlocks || count > file.GetBytesLeft() / 4) {
        file.SetFailed();
        return;
    }
    std::vector<Core::SmartPointer<GuiImage>> blocks;
    for (std::uint32_t index = 0; index < count; ++index) {
        Core::SmartPointer<GuiImage> block;
        file >> block;
        if (file.HasFailed()) return;
        // Empty entries are dropped, since drawing and skin changes use the blocks without a null
        // test.
        if (block) blocks.push_back(block);
    }
    float values[3];
    if (!file.ReadFloats(values, 3)) return;
    m_Background = background;
    m_Blocks = blocks;
    m_Minimum = values[0];
    m_Maximum = values[1];
    m_Value = values[2];
}

} // namespace GUI
