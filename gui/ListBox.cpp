// List box: entries and selection, the scroll bar that appears when they do not fit,
// selection by mouse and keys, the glide of the rows, drawing and the saved record.
#include "gui/ListBox.h"

#include "core/File.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/MousePosition.h"
#include "gui/ResourcePaths.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GUI {

// Shows a column of items with one selected, and scrolls it by a child ScrollBar. UpdateScrollBar
// compares the item count with the rows that fit and sets the bar's range. The bar's value, made
// whole by ScrollOffset, is the number of rows scrolled off the top; drawing, hit testing and the
// visibility check start from it. PreUpdate takes the clip rectangle and the arrow keys,
// PostUpdate draws and glides the rows. The y axis grows upward, so row 0 has the highest y.
CORE_IMPLEMENT_CLASS(GUI::ListBox, "GUI::ListBox")

namespace {

const char* const kDefaultSkin = "DefaultListSkin";
constexpr float kDefaultItemHeight = 16.0f;
// The list box's own frames of its skin end here; its scroll bar reads the frames after.
constexpr std::int32_t kScrollBarFrameBase = 6;
constexpr float kSubControlDepth = 100000.0f;

bool KeyTriggered(int key) {
    Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsTriggered(key);
}

// A float made whole and brought into the range of the result, so that values from a
// damaged record or a degenerate size never convert out of range.
std::int32_t WholeInt32(double value) {
    // NaN and the infinities become 0, not a limit. Other values round down, so 2.9 gives 2 and
    // -0.5 gives -1.
    if (!std::isfinite(value)) return 0;
    value = std::floor(value);
    const double limit = 1.0e9;
    return static_cast<std::int32_t>(std::max(-limit, std::min(limit, value)));
}

} // namespace

ListBox::ListBox() : Control(Math::Point2D(0.0f, 0.0f), Math::Point2D(64.0f, 64.0f)) {
    HUD* hud = HUD::GetInstance();
    // During loading the box stays without bar, skin and highlight, which Load sets later; methods
    // that may run before that test the pointers.
    if (hud != nullptr && hud->IsLoading()) return;
    m_ScrollBar = ENGINE_NEW ScrollBar(ScrollBar::Vertical);
    m_ScrollBar->SetVisible(false);
    m_ScrollBar->SetMinimum(0.0f);
    m_ScrollBar->SetLargeChange(5.0f);
    m_ScrollBar->SetSubControl(true);
    m_ScrollBar->SetClipMode(ClipToParentClient);
    PlaceScrollBar();
    AddControl(m_ScrollBar.Get());
    SetFont("DefaultFont");
    // The whole screen serves as the clip area until PreUpdate takes the parent's. A sub-control
    // does not take the parent's and keeps what SetClipRectangle last gave it.
    m_ClipRectangle = NRectangle(0.0f, 0.0f, static_cast<float>(Graphics::GetScreenWidth()),
                                 static_cast<float>(Graphics::GetScreenHeight()));
    m_ScrollBar->SetClipRectangle(m_ClipRectangle);
    m_SkinImage = ENGINE_NEW GuiImage(GetSkinPathFromName(kDefaultSkin), Math::Point2D(m_Width, m_Height));
    m_Highlight = ENGINE_NEW Engine::TextRenderContext();
}

// --- entries and selection --------------------------------------------------------------------

void ListBox::AddItem(ListItem* item) {
    // Null is refused here and skipped in Load, so m_Items holds no null pointer and PostUpdate
    // can dereference each entry untested.
    if (item == nullptr) return;
    m_Items.push_back(Core::SmartPointer<ListItem>(item));
    UpdateScrollBar();
}

void ListBox::RemoveItem(ListItem* item) {
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
        if (it->Get() == item) {
            // Erasing invalidates the iterator, so the loop must end here. An item added twice
            // loses just its first entry.
            m_Items.erase(it);
            break;
        }
    }
    UpdateScrollBar();
}

void ListBox::ClearItems() {
    m_Items.clear();
    // Index 0 in an empty list selects nothing: GetItem returns null for an index at or past the
    // count, and the selected string is then empty.
    m_SelectedIndex = 0;
    UpdateScrollBar();
}

ListItem* ListBox::GetItem(std::size_t index) const { return index < m_Items.size() ? m_Items[index].Get() : nullptr; }

Core::String ListBox::GetSelectedString() const {
    ListItem* item = GetItem(m_SelectedIndex);
    return item != nullptr ? item->GetName() : Core::String();
}

Core::Object* ListBox::GetSelectedData() const {
    ListItem* item = GetItem(m_SelectedIndex);
    return item != nullptr ? item->GetData() : nullptr;
}

void ListBox::SetClipRectangle(const NRectangle& clip) {
    m_ClipRectangle = clip;
    if (m_ScrollBar) m_ScrollBar->SetClipRectangle(clip);
}

void ListBox::SetItemHeight(float height) {
    // Rows are counted by dividing by the height: below a pixel it is no row height.
    if (!(height >= 1.0f) || !std::isfinite(height)) return;
    // The comparison above is written negated so that NaN is turned away too. A new height changes
    // how many rows fit, hence the scroll bar update.
    m_ItemHeight = height;
    UpdateScrollBar();
}

void ListBox::UpdateScrollBar() {
    if (m_Items.empty()) {
        m_ScrollBarNeeded = false;
    } else {
        // Only whole rows count: a height of 70 with rows of 16 gives 4.375, so 4 rows fit.
        const std::int32_t visible = std::max(0, WholeInt32(std::trunc(static_cast<double>(m_Height) / m_ItemHeight)));
        const std::size_t count = m_Items.size();
        if (count > static_cast<std::size_t>(visible)) {
            // The maximum is the number of rows that do not fit. With 10 items and 4 visible rows
            // it is 6, and at that value rows 6 to 9 fill the box.
            if (m_ScrollBar) m_ScrollBar->SetMaximum(static_cast<float>(count - static_cast<std::size_t>(visible)));
            m_ScrollBarNeeded = true;
        } else {
            m_ScrollBarNeeded = false;
        }
    }
    if (!m_ScrollBar) return;
    // A hidden bar must not leave the rows scrolled out of the box with no way back.
    if (!m_ScrollBarNeeded) m_ScrollBar->SetValueSilently(m_ScrollBar->GetMinimum());
    // The need for the bar is kept apart from its visibility, so a box hidden and shown again can
    // restore the bar without counting rows.
    m_ScrollBar->SetVisible(m_ScrollBarNeeded && GetEffectiveVisible());
}

// --- geometry -----------------------------------------------------------------------------------

std::int32_t ListBox::ScrollOffset() const { return m_ScrollBar ? WholeInt32(m_ScrollBar->GetValueFloat()) : 0; }

// Gives the y of a row's lower edge. For a box at y 100, 64 high, with rows of 16, row 0 at offset
// 0 lies at 100 + 64 - 16 = 148; at offset 2 it is row 2 that lies there. The index is a double so
// that a large unsigned value is subtracted without wrapping.
float ListBox::RowBottom(std::int32_t offset, double index) const {
    const Math::Point2D at = GetAbsolutePosition();
    return at.y + m_Height + static_cast<float>(offset - 1) * m_ItemHeight -
           static_cast<float>(index * static_cast<double>(m_ItemHeight));
}

bool ListBox::IsMouseOverItems() const {
    const Math::Point2D at = GetAbsolutePosition();
    const Math::Point2D mouse = GetMousePosition();
    const bool bar = m_ScrollBar && m_ScrollBar->GetEffectiveVisible();
    const float width = m_Width - (bar ? kScrollBarStrip : 0.0f);
    // All four edges count as inside. The bar's strip is left out only while the bar is shown, so
    // clicks on it do not select a row.
    return mouse.x >= at.x && mouse.x <= at.x + width && mouse.y >= at.y && mouse.y <= at.y + m_Height;
}

bool ListBox::RowUnderMouse(std::uint32_t& index) const {
    if (!IsMouseOverItems()) return false;
    const Math::Point2D at = GetAbsolutePosition();
    const float fromTop = m_Height - (GetMousePosition().y - at.y);
    const double whole = std::max(0.0, std::trunc(static_cast<double>(fromTop)));
    // For a box at y 100, 64 high, with rows of 16, a mouse at y 130 is 34 below the top; 34 / 16
    // = 2.125, and with offset 2 the result is row 4. The scroll offset is already the new one
    // while the drawn rows are still gliding.
    const double row = std::trunc(whole / m_ItemHeight + ScrollOffset());
    // Empty space below the last item is no row; index is then left untouched.
    if (!(row >= 0.0) || row >= static_cast<double>(m_Items.size())) return false;
    index = static_cast<std::uint32_t>(row);
    return true;
}

// A row that is partly inside the clipped box counts as visible. If the box itself is wholly
// clipped away the answer is true, so the arrow keys move the selection without scrolling.
bool ListBox::IsSelectedItemVisible() const {
    const Math::Point2D at = GetAbsolutePosition();
    NRectangle area;
    if (!NRectangle::Intersect(area, NRectangle(at.x, at.y, m_Width - kScrollBarStrip, m_Height), m_ClipRectangle))
        return true;
    NRectangle row;
    return NRectangle::Intersect(
        row, NRectangle(at.x, RowBottom(ScrollOffset(), m_SelectedIndex), m_Width, m_ItemHeight), area);
}

void ListBox::PlaceScrollBar() {
    if (!m_ScrollBar) return;
    // The bar starts one unit above the bottom and is two units shorter than the box, which leaves
    // one unit free at each end: in a box 64 high it runs from 1 to 63.
    m_ScrollBar->SetPosition(Math::Point2D(m_Width - 17.0f, 1.0f));
    m_ScrollBar->SetControlSize(Math::Point2D(kScrollBarStrip, m_Height - 2.0f));
}

// --- control operations ---------------------------------------------------------------------------

void ListBox::SetVisible(bool visible) {
    Control::SetVisible(visible);
    // This follows the base call because the effective visibility must already reflect the new
    // state.
    if (m_ScrollBar) m_ScrollBar->SetVisible(m_ScrollBarNeeded && GetEffectiveVisible());
}

void ListBox::OnMouseDown(const MouseEventArgs& args) {
    if (!GetEffectiveEnabled()) return;
    std::uint32_t index = 0;
    if (RowUnderMouse(index)) {
        // The index is stored before the event is raised, so a handler that asks for the selected
        // item gets the new one. Unlike hovering, a click raises the event even on the row already
        // selected.
        m_SelectedIndex = index;
        OnSelectionChanged(index);
    }
    Control::OnMouseDown(args);
}

// The hovering mouse raises the selection event when it enters another row, not at every
// pixel it moves within one.
void ListBox::OnMouseMove(const MouseEventArgs& args) {
    if (!GetEffectiveEnabled()) return;
    std::uint32_t index = 0;
    // The order of the tests matters: index is valid for the comparison only after RowUnderMouse
    // has returned true.
    if (m_SelectOnHover && RowUnderMouse(index) && index != m_SelectedIndex) {
        m_SelectedIndex = index;
        OnSelectionChanged(index);
    }
    Control::OnMouseMove(args);
}

void ListBox::OnResize() {
    if (m_SkinImage) {
        m_SkinImage->SetWidth(m_Width);
        m_SkinImage->SetHeight(m_Height);
    }
    PlaceScrollBar();
    Control::OnResize();
}

void ListBox::OnSkinChanged() {
    if (m_SkinImage) m_SkinImage = m_SkinImage->CloneWithSkin(GetSkinPathFromName(m_Skin));
    if (m_ScrollBar) {
        m_ScrollBar->SetSkin(m_Skin);
        m_ScrollBar->SetFrameBase(kScrollBarFrameBase);
    }
}

void ListBox::OnFontChanged() {
    // Rows are as high as a line of the font. A line height that SetItemHeight refuses leaves the
    // old row height in place.
    if (m_Font) SetItemHeight(m_Font->GetLineHeight());
    UpdateScrollBar();
}

void ListBox::UpdatePosition() {
    if (m_SkinImage) m_SkinImage->SetPosition(GetAbsolutePosition());
    RecomputeRectangles();
    for (const auto& child : m_Children) child->UpdatePosition();
}

void ListBox::UpdateDepth() {
    if (m_SubControl) {
        // A list that is part of another control takes this fixed depth and skips the base update,
        // which puts it in front of controls with smaller depths.
        m_Depth = kSubControlDepth;
        return;
    }
    Control::UpdateDepth();
}

void ListBox::Focus() {
    if (!GetEffectiveEnabled()) return;
    if (m_ScrollBar) m_ScrollBar->Focus();
    Control::Focus();
}

void ListBox::Unfocus() {
    if (!GetEffectiveEnabled()) return;
    if (m_ScrollBar) m_ScrollBar->Unfocus();
    Control::Unfocus();
}

void ListBox::PreUpdate(float) {
    if (m_Parent != nullptr && !m_SubControl) SetClipRectangle(m_Parent->GetClippedClientRectangle());
    if (!m_Focused || m_Items.empty()) return;
    const bool scrolls = m_ScrollBar && m_ScrollBar->GetEffectiveVisible();
    if (KeyTriggered(Input::kKeyUp) && m_SelectedIndex > 0) {
        --m_SelectedIndex;
        // The bar moves by one row, and only when the step has taken the selection out of view;
        // moving within the visible rows leaves the scroll position alone.
        if (scrolls && !IsSelectedItemVisible()) m_ScrollBar->SetValueAndNotify(m_ScrollBar->GetValueFloat() - 1.0f);
    } else if (KeyTriggered(Input::kKeyDown) && static_cast<std::size_t>(m_SelectedIndex) + 1 < m_Items.size()) {
        // The selection stops at the last row instead of wrapping: with 5 items, index 4 fails the
        // test above because 4 + 1 is not below 5.
        ++m_SelectedIndex;
        if (scrolls && !IsSelectedItemVisible()) m_ScrollBar->SetValueAndNotify(m_ScrollBar->GetValueFloat() + 1.0f);
    }
}

// --- drawing ----------------------------------------------------------------------------------------

void ListBox::PostUpdate(float seconds) {
    if (!GetEffectiveVisible()) return;
    const float opacity = GetEffectiveOpacity();
    const Math::Point2D at = GetAbsolutePosition();
    const float h = m_ItemHeight;

    // The glide: row 0's bottom moves from where the old first row put it to where the
    // new one puts it.
    const std::int32_t offset = ScrollOffset();
    if (offset != m_ShownOffset) {
        m_Animating = true;
        m_AnimationStart = RowBottom(m_ShownOffset, 0.0);
        m_ShownOffset = offset;
    }
    float k = 1.0f;
    if (m_Animating) {
        m_AnimationTime += seconds;
        k = std::min(m_AnimationTime / kGlideTime, 1.0f);
        if (m_AnimationTime > kGlideTime) {
            k = 1.0f;
            m_Animating = false;
        }
    }
    if (!m_Animating) {
        // The time goes back to zero once no glide is running, so that the next one starts from
        // its beginning.
        m_AnimationTime = 0.0f;
        k = 1.0f;
    }

    if (m_SkinImage) {
        m_SkinImage->SetFrame(static_cast<std::uint32_t>(m_SkinFrame));
        m_SkinImage->SetPosition(at);
        m_SkinImage->SetOpacity(opacity);
        m_SkinImage->SetModulationColor(m_ModulationColor);
        m_SkinImage->SetWidth(m_Width);
        m_SkinImage->SetHeight(m_Height);
        m_SkinImage->SetDepth(m_Depth);
        m_SkinImage->Draw(m_ClipRectangle);
    }

    const float target = RowBottom(offset, 0.0);
    // Scrolling from offset 0 to 2 in a box at y 100, 64 high, with rows of 16, moves row 0's
    // bottom from 148 to 180; halfway, at k = 0.5, it is drawn at 164. At k = 1 the start no
    // longer matters.
    const float base = m_AnimationStart + (target - m_AnimationStart) * k;
    m_DrawnBase = base;
    NRectangle visible;
    if (!NRectangle::Intersect(visible,
                               NRectangle(at.x, at.y, m_Width - (m_ScrollBarNeeded ? kScrollBarStrip : 0.0f), m_Height),
                               m_ClipRectangle))
        return;
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return;

    // No row matches a selected index at or beyond the count: no highlight then.
    NRectangle selected;
    // The highlight is placed from the gliding base, so it travels with its row. The intersection
    // does its clipping, since the corners below are set directly.
    if (m_SelectedIndex < m_Items.size() && m_Highlight &&
        NRectangle::Intersect(selected,
                              NRectangle(at.x, base - static_cast<float>(m_SelectedIndex) * h, m_Width, h), visible)) {
        Engine::TextRenderContext& quad = *m_Highlight;
        // Corners run from bottom left to bottom right, top right and top left, drawn in by one
        // unit at both sides and at the top.
        quad.SetCorner(0, Math::Vector3(selected.GetLeft() + 1.0f, selected.GetBottom(), 0.0f));
        quad.SetCorner(1, Math::Vector3(selected.GetRight() - 1.0f, selected.GetBottom(), 0.0f));
        quad.SetCorner(2, Math::Vector3(selected.GetRight() - 1.0f, selected.GetTop() - 1.0f, 0.0f));
        quad.SetCorner(3, Math::Vector3(selected.GetLeft() + 1.0f, selected.GetTop() - 1.0f, 0.0f));
        quad.SetEffect(graphics->GetTexturedBlendedEffect().Get());
        quad.SetTexture(nullptr);
        // The depths stack the layers: skin at m_Depth, highlight 0.1 above it, text 0.2 above it.
        quad.SetDepth(m_Depth + 0.1f);
        quad.SetColor(GetEffectiveEnabled() ? Math::Color(49.0f / 255.0f, 106.0f / 255.0f, 197.0f / 255.0f, opacity)
                                            : Math::Color(230.0f / 255.0f, 230.0f / 255.0f, 230.0f / 255.0f, opacity));
        quad.SetFlag(1);
        graphics->QueueImageContext(m_Highlight);
    }

    // The Graphics object is shared and holds its settings between calls, so opacity, clip, colour
    // and depth are set again before any row is filled.
    graphics->ResetState();
    graphics->SetOpacity(opacity);
    graphics->SetClipRectangle(visible);
    graphics->SetColor(m_TextModulationColor);
    graphics->SetDepth(m_Depth + 0.2f);
    // Rows wholly outside the visible area would be clipped away: they are not laid out.
    for (std::size_t index = 0; index < m_Items.size(); ++index) {
        const float bottom = base - static_cast<float>(index) * h;
        // The first test finds rows above the area, the second those below it. With a visible area
        // from 100 to 164, a row of 16 whose bottom is at 83 is skipped; one at 84 just touches
        // the edge and is still laid out.
        if (bottom > visible.GetTop() || bottom + h < visible.GetBottom()) continue;
        ListItem& item = *m_Items[index];
        if (!item.GetTextContext()) continue;
        graphics->FillStringContext(*item.GetTextContext(), at.x + 1.0f, bottom, item.GetName(), m_Font);
        graphics->QueueStringContext(item.GetTextContext());
    }
}

// --- saved record -------------------------------------------------------------------------------------

void ListBox::Save(Core::File& file) {
    Control::Save(file);
    // The order and widths of these fields must match Load. The item count comes before the items
    // because Load needs it to know how many to read.
    file.WriteObject(m_SkinImage.Get());
    file.WriteObject(m_ScrollBar.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(m_Items.size()));
    for (const auto& item : m_Items) file.WriteObject(item.Get());
    m_ClipRectangle.Save(file);
    file.WriteFloat(m_ItemHeight);
    file.WriteFloat(m_AnimationTime);
    file.WriteInt32(m_ShownOffset);
    file.WriteFloat(m_AnimationStart);
    file.WriteFloat(m_Reserved);
    file.WriteByte(m_Animating ? 1 : 0);
    file.WriteByte(m_SelectOnHover ? 1 : 0);
    file.WriteByte(m_ScrollBarNeeded ? 1 : 0);
    file.WriteUInt32(m_SelectedIndex);
    file.WriteInt32(m_SkinFrame);
}

void ListBox::Load(Core::File& file) {
    LoadScope scope(this);
    if (!LoadControl(file)) return;
    Core::SmartPointer<GuiImage> skin;
    file >> skin;
    if (file.HasFailed()) return;
    Core::SmartPointer<ScrollBar> scrollBar;
    file >> scrollBar;
    if (file.HasFailed()) return;
    // A reference back to a control still being read would close a cycle of counted references.
    // Marking the file as failed also lets the callers that check it give up.
    if (IsBeingLoaded(scrollBar.Get())) {
        file.SetFailed();
        return;
    }
    std::uint32_t count = 0;
    if (!file.ReadUInt32(count)) return;
    // Every item reference takes at least four bytes.
    if (count > file.GetBytesLeft() / 4) {
        // Checking the count first keeps a damaged number from driving a huge loop: with 40 bytes
        // left, no more than 10 items can follow.
        file.SetFailed();
        return;
    }
    std::vector<Core::SmartPointer<ListItem>> items;
    for (std::uint32_t index = 0; index < count; ++index) {
        Core::SmartPointer<ListItem> item;
        file >> item;
        if (file.HasFailed()) return;
        if (IsBeingLoaded(item.Get())) {
            file.SetFailed();
            return;
        }
        // Null references are dropped, so the list can end up shorter than the stored count.
        if (item) items.push_back(item);
    }
    NRectangle clip;
    if (!clip.Load(file)) return;
    float itemHeight = 0.0f, animationTime = 0.0f, animationStart = 0.0f, reserved = 0.0f;
    std::int32_t shownOffset = 0, skinFrame = 0;
    std::uint8_t animating = 0, selectOnHover = 0, needed = 0;
    std::uint32_t selected = 0;
    if (!file.ReadFloat(itemHeight) || !file.ReadFloat(animationTime) || !file.ReadInt32(shownOffset) ||
        !file.ReadFloat(animationStart) || !file.ReadFloat(reserved) || !file.ReadByte(animating) ||
        !file.ReadByte(selectOnHover) || !file.ReadByte(needed) || !file.ReadUInt32(selected) ||
        !file.ReadInt32(skinFrame))
        return;
    // Everything was read into locals, so a failure before this point leaves the box's own fields
    // unchanged; the base part has already been loaded by then.
    m_SkinImage = skin;
    m_ScrollBar = scrollBar;
    m_Items = items;
    m_ClipRectangle = clip;
    // Row counting and hit testing divide by this height, so a value SetItemHeight would refuse
    // falls back to the default.
    m_ItemHeight = itemHeight >= 1.0f && std::isfinite(itemHeight) ? itemHeight : kDefaultItemHeight;
    m_AnimationTime = std::isfinite(animationTime) ? animationTime : 0.0f;
    // Brought within a thousand million either way, so that RowBottom can subtract 1 from the
    // offset without overflow.
    m_ShownOffset = WholeInt32(shownOffset);
    m_AnimationStart = std::isfinite(animationStart) ? animationStart : 0.0f;
    m_Reserved = reserved;
    m_Animating = animating != 0;
    m_SelectOnHover = selectOnHover != 0;
    m_ScrollBarNeeded = needed != 0;
    // The index is taken as stored, even past the last item: GetItem then returns null and
    // PostUpdate draws no highlight.
    m_SelectedIndex = selected;
    m_SkinFrame = skinFrame;
    // The highlight quad is not part of the record, and the constructor returns before making one
    // while the HUD is loading, so it is created here.
    m_Highlight = ENGINE_NEW Engine::TextRenderContext();
}

} // namespace GUI
