// The control base: tree, rectangles, properties, the per-frame mouse and keyboard step,
// focus and tab stops, deferred destruction and the saved record.
#include "gui/Control.h"

#include "core/File.h"
#include "engine/BitmapFontCache.h"
#include "gui/Graphics.h"
#include "gui/HUD.h"
#include "gui/MousePosition.h"
#include "gui/RadioButton.h"
#include "gui/ResourcePaths.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "math/Color.h"
#include "math/Point2D.h"

#include <algorithm>

namespace GUI {

// Runs the tree of controls. A parent holds its children by counted references and they point back
// with a plain pointer; position, visibility, enabled state and opacity are derived by walking up
// to the root. Each Update settles queued changes to the tree, turns mouse and keyboard state into
// handler calls, then runs PreUpdate, the children and PostUpdate. The HUD keeps what controls
// share, such as the captured, focused and modal control. Rectangles are cached, so a move has to
// recompute them down the tree. Save and LoadControl must agree on the record's order.
CORE_IMPLEMENT_CLASS(GUI::Control, "GUI::Control")

namespace {

Core::SmartPointer<Cursor> DefaultArrow() {
    Core::SmartPointer<Cursor> cursor(ENGINE_NEW Cursor(GetCursorPathFromName("Arrow.png")));
    cursor->SetHotSpot(Math::Point2D(0.0f, 32.0f));
    return cursor;
}

bool MouseButtonHeld(Input::Mouse* mouse, int button) { return mouse != nullptr && mouse->IsPressed(button); }
bool MouseButtonWentDown(Input::Mouse* mouse, int button) { return mouse != nullptr && mouse->IsDown(button); }
bool MouseButtonWentUp(Input::Mouse* mouse, int button) { return mouse != nullptr && mouse->IsUp(button); }

bool KeyWentDown(int key) {
    Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsDown(key);
}

// The objects whose Load is running, outermost first. Loading nests, since reading a child runs
// inside its parent's load, so this works as a stack that LoadScope pushes and pops.
std::vector<const Core::Object*>& LoadingControls() {
    static std::vector<const Core::Object*> loading;
    return loading;
}

template <class T>
void RemoveFirst(std::vector<Core::SmartPointer<T>>& list, const T* item) {
    // Compares addresses only and stops at the first match; an item that is not in the list
    // changes nothing.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Get() == item) {
            list.erase(it);
            return;
        }
    }
}

bool Contains(const std::vector<Core::SmartPointer<Control>>& list, const Control* item) {
    for (const auto& entry : list)
        if (entry.Get() == item) return true;
    return false;
}

void WriteRectangle(Core::File& file, const NRectangle& rectangle) { rectangle.Save(file); }
// A counted list of controls; every entry must be a control. Each record takes at least
// four bytes, so a count beyond the bytes left is refused before the loop.
bool ReadControlList(Core::File& file, std::vector<Core::SmartPointer<Control>>& list) {
    std::uint32_t count = 0;
    if (!file.ReadUInt32(count)) return false;
    // With 40 bytes left, a count above 10 is refused, so a damaged count cannot drive a long
    // loop.
    if (count > file.GetBytesLeft() / 4) {
        file.SetFailed();
        return false;
    }
    for (std::uint32_t index = 0; index < count; ++index) {
        Core::SmartPointer<Control> control;
        file >> control;
        if (file.HasFailed()) return false;
        // A list entry that is still being loaded is this control or an ancestor, and accepting it
        // would make the tree a cycle.
        if (Control::IsBeingLoaded(control.Get())) {
            file.SetFailed();
            return false;
        }
        // Null entries are dropped, so the list can end up shorter than the stored count.
        if (control) list.push_back(control);
    }
    return true;
}

// A plain pointer to a control read from the stream; objects of another class are refused.
bool ReadControlPointer(Core::File& file, Control*& pointer) {
    Core::Object* object = file.ReadObject();
    if (file.HasFailed()) return false;
    // Null is a valid value here and not a failure. On failure the caller's pointer is left
    // unchanged.
    if (object == nullptr) {
        pointer = nullptr;
        return true;
    }
    Control* control = dynamic_cast<Control*>(object);
    if (control == nullptr) {
        file.RefuseReadObject(object);
        return false;
    }
    pointer = control;
    return true;
}

} // namespace

Core::SmartPointer<Engine::BitmapFont> LoadGuiFont(const Core::String& name) {
    BitmapFontCache* cache = BitmapFontCache::GetInstance();
    // Without a font cache the result is null, so m_Font has to be tested before use.
    if (cache == nullptr) return nullptr;
    return cache->GetFont(GetFontPathFromName(name));
}

// Scopes must end in the reverse order of their start, because the destructor pops the last entry
// whatever it is. Used as a local variable, a scope does this on every return path.
Control::LoadScope::LoadScope(const Core::Object* object) { LoadingControls().push_back(object); }

Control::LoadScope::~LoadScope() { LoadingControls().pop_back(); }

bool Control::IsBeingLoaded(const Core::Object* object) {
    if (object == nullptr) return false;
    const auto& loading = LoadingControls();
    return std::find(loading.begin(), loading.end(), object) != loading.end();
}

Control::Control() : Control(Math::Point2D(0.0f, 0.0f), Math::Point2D(64.0f, 64.0f)) {}

Control::Control(const Math::Point2D& position, const Math::Point2D& size)
    : m_Position(position),
      m_Cursor(DefaultArrow()),
      m_TextRenderContext(ENGINE_NEW Engine::StringRenderContext()),
      m_Width(size.x),
      m_Height(size.y) {
    // During construction this runs for the base alone. A derived constructor that changes the
    // size has to compute the rectangles again.
    RecomputeRectangles();
}

// A child that something else still holds must not point at its freed parent.
Control::~Control() {
    for (const auto& child : m_Children)
        if (child->m_Parent == this) child->m_Parent = nullptr;
}

// --- position, size and rectangles -------------------------------------------------

Math::Point2D Control::GetAbsolutePosition() const {
    if (m_Parent == nullptr) return m_Position;
    // Works up to the root, adding each parent's client origin. A child at (10, 10) in a root at
    // (100, 50) with client origin (5, 20) is at (115, 80).
    const Math::Point2D parent = m_Parent->GetAbsolutePosition();
    const Math::Point2D origin = m_Parent->GetClientOrigin();
    return Math::Point2D(parent.x + origin.x + m_Position.x, parent.y + origin.y + m_Position.y);
}

void Control::SetPosition(const Math::Point2D& position) {
    m_Position = position;
    for (const auto& child : m_Children) child->UpdatePosition();
    m_Rectangle = NRectangle(GetAbsolutePosition().x, GetAbsolutePosition().y, m_Width, m_Height);
    UpdateClientRectangle();
    ClipRectangles();
    // The children clip against this control's clipped rectangles, which have only now been
    // renewed, so their rectangles are computed once more.
    for (const auto& child : m_Children) child->RecomputeRectangles();
}

// Absolute positions are derived from the parent at every use, so a plain child only
// has to bring its rectangles and its own children up to date.
void Control::UpdatePosition() {
    RecomputeRectangles();
    for (const auto& child : m_Children) child->UpdatePosition();
}

void Control::SetWidth(float width) {
    m_Width = width;
    // The rectangles are not touched here; bringing them up to date is left to OnResize.
    OnResize();
}

void Control::SetHeight(float height) {
    m_Height = height;
    OnResize();
}

void Control::SetControlSize(const Math::Point2D& size) {
    m_Width = size.x;
    m_Height = size.y;
    OnResize();
}

void Control::ClipRectangles() {
    // The unclipped rectangles are the starting value, and they stay for a root or a control with
    // ClipNone.
    m_ClippedRectangle = m_Rectangle;
    m_ClippedClientRectangle = m_ClientRectangle;
    if (m_ClipMode == ClipNone || m_Parent == nullptr) return;
    // The parent's area is already clipped by its own ancestors, so one intersection covers the
    // whole chain, provided that parents are computed before their children.
    const NRectangle& area =
        m_ClipMode == ClipToParent ? m_Parent->m_ClippedRectangle : m_Parent->m_ClippedClientRectangle;
    NRectangle result;
    if (NRectangle::Intersect(result, m_Rectangle, area) && result.IsValid()) {
        m_ClippedRectangle = result;
    } else {
        // No overlap leaves the default rectangle. Otherwise only the shared part stays: x from 80
        // to 120 in an area that ends at 100 becomes 80 to 100.
        m_ClippedRectangle = NRectangle();
    }
    if (NRectangle::Intersect(result, m_ClientRectangle, area) && result.IsValid()) {
        m_ClippedClientRectangle = result;
    } else {
        m_ClippedClientRectangle = NRectangle();
    }
}

void Control::RecomputeRectangles() {
    const Math::Point2D absolute = GetAbsolutePosition();
    m_Rectangle = NRectangle(absolute.x, absolute.y, m_Width, m_Height);
    // The order matters: clipping reads the client rectangle, and the children read this control's
    // clipped ones.
    UpdateClientRectangle();
    ClipRectangles();
    for (const auto& child : m_Children) child->RecomputeRectangles();
}

NRectangle Control::GetDrawClipRectangle() const {
    if (m_Parent == nullptr)
        return NRectangle(0.0f, 0.0f, static_cast<float>(Graphics::GetScreenWidth()),
                          static_cast<float>(Graphics::GetScreenHeight()));
    // For drawing, ClipNone is treated like ClipToParent; only ClipToParentClient selects the
    // client area.
    return m_ClipMode == ClipToParentClient ? m_Parent->m_ClippedClientRectangle : m_Parent->m_ClippedRectangle;
}

// Prepares the graphics state for a control that draws itself. On false the caller must not draw;
// on true, area holds the clip rectangle, which is the default one if nothing of the control is
// inside.
bool Control::BeginDraw(NRectangle& area) const {
    if (!GetEffectiveVisible()) return false;
    const Math::Point2D at = GetAbsolutePosition();
    if (!NRectangle::Intersect(area, NRectangle(at.x, at.y, m_Width, m_Height), GetDrawClipRectangle()))
        area = NRectangle();
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return false;
    graphics->ResetState();
    graphics->SetOpacity(GetEffectiveOpacity());
    graphics->SetDepth(m_Depth);
    graphics->SetClipRectangle(area);
    return true;
}

// Every property is set anew before each draw, so the image need not be kept in step when the
// control moves or fades. The colour is fixed to all ones, so m_ModulationColor has no effect
// here. The height is a parameter because it may differ from m_Height.
void Control::DrawSkin(GuiImage& image, const NRectangle& area, float height) const {
    image.SetPosition(GetAbsolutePosition());
    image.SetOpacity(GetEffectiveOpacity());
    image.SetModulationColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    image.SetWidth(m_Width);
    image.SetHeight(height);
    image.SetDepth(m_Depth);
    image.Draw(area);
}

// --- properties ----------------------------------------------------------------------

void Control::SetFont(const Core::String& name) {
    if (name == m_FontName) return;
    m_FontName = name;
    // Loaded before OnFontChanged, whose overrides measure with m_Font.
    m_Font = LoadGuiFont(name);
    OnFontChanged();
}

void Control::SetSkin(const Core::String& skin) {
    // Setting the same skin again does nothing, so OnSkinChanged runs only on a real change.
    if (skin == m_Skin) return;
    m_Skin = skin;
    OnSkinChanged();
}

void Control::SetOpacity(float opacity) {
    if (opacity < 0.0f) opacity = 0.0f;
    if (opacity > 1.0f) opacity = 1.0f;
    m_Opacity = opacity;
    NotifyOpacityChanged();
}

void Control::NotifyOpacityChanged() {
    OnOpacityChanged();
    // The effective opacity of every descendant contains this control's, so the whole subtree is
    // told.
    for (const auto& child : m_Children) child->NotifyOpacityChanged();
}

void Control::NotifyEnabledChanged() {
    OnEnabledChanged();
    for (const auto& child : m_Children) child->NotifyEnabledChanged();
}

// One hidden ancestor hides the control, whatever its own flag says.
bool Control::GetEffectiveVisible() const {
    for (const Control* control = this; control != nullptr; control = control->m_Parent)
        if (!control->m_Visible) return false;
    return true;
}

bool Control::GetEffectiveEnabled() const {
    for (const Control* control = this; control != nullptr; control = control->m_Parent)
        if (!control->m_Enabled) return false;
    return true;
}

float Control::GetEffectiveOpacity() const {
    if (m_Parent == nullptr) return m_Opacity;
    // Factors multiply up the tree: 0.5 inside a parent at 0.5 gives 0.25.
    return m_Opacity * m_Parent->GetEffectiveOpacity();
}

void Control::SetVisible(bool visible) {
    // Stored before the tab stop search: when the focused control is hidden, it no longer counts
    // as eligible and the focus can pass to another stop.
    m_Visible = visible;
    if (m_Parent != nullptr && m_Focused && m_Enabled && m_Parent->GetEffectiveEnabled() &&
        m_Parent->SelectNextTabStop())
        m_Parent->FocusCurrentTabStop();
}

void Control::SetEnabled(bool enabled) {
    // Stored first so that the search below already skips a control that has just been disabled.
    m_Enabled = enabled;
    if (m_Parent != nullptr && m_Focused && (!enabled || !m_Parent->GetEffectiveEnabled()) &&
        m_Parent->SelectNextTabStop())
        m_Parent->FocusCurrentTabStop();
    // Descendants are told as well, since their effective state depends on this flag.
    NotifyEnabledChanged();
}

// --- tree ----------------------------------------------------------------------------

void Control::AddControl(Control* child) {
    if (child == nullptr || child == this) return;
    Core::SmartPointer<Control> held(child);
    // The parent has to be set before UpdatePosition below, which derives the child's absolute
    // position from it.
    child->m_Parent = this;
    m_Children.push_back(held);
    if (child->m_TabStop) {
        m_TabStops.push_back(held);
        SortTabStops();
    }
    child->UpdatePosition();
    m_LastAddedChild = child;
    if (HUD* hud = HUD::GetInstance()) hud->AddToControls(child);
}

void Control::SortTabStops() {
    // Equal indices keep their list order, and then all are renumbered without gaps. With stops 0,
    // 1 and 2, a new one that asks for 1 goes behind the old 1 and becomes 2, and the old 2
    // becomes 3.
    std::stable_sort(m_TabStops.begin(), m_TabStops.end(),
                     [](const Core::SmartPointer<Control>& a, const Core::SmartPointer<Control>& b) {
                         return a->m_TabIndex < b->m_TabIndex;
                     });
    // After this a stop's m_TabIndex equals its place in the list, which OnMouseDown relies on
    // when it passes the index to SetTabStopIndex.
    for (std::size_t index = 0; index < m_TabStops.size(); ++index)
        m_TabStops[index]->m_TabIndex = static_cast<std::int32_t>(index);
}

void Control::SetTabStop(bool tabStop) {
    if (tabStop == m_TabStop) return;
    m_TabStop = tabStop;
    if (m_Parent == nullptr) return;
    if (tabStop) {
        m_Parent->m_TabStops.push_back(Core::SmartPointer<Control>(this));
    } else {
        RemoveFirst(m_Parent->m_TabStops, this);
    }
    m_Parent->SortTabStops();
}

Control* Control::GetChild(std::size_t index) const {
    return index < m_Children.size() ? m_Children[index].Get() : nullptr;
}

Control* Control::FindChild(const Core::String& name) const {
    for (const auto& child : m_Children)
        if (child->m_Name == name) return child.Get();
    return nullptr;
}

void Control::Destroy() {
    // Only scheduled with the HUD, so a handler of this very control can ask for its destruction;
    // without a HUD nothing happens.
    if (HUD* hud = HUD::GetInstance()) hud->ScheduleDestroy(this);
}

void Control::DestroyNow() {
    // Held until the end: emptying the children below may drop the last other reference.
    Core::SmartPointer<Control> self(this);
    HUD* hud = HUD::GetInstance();
    struct Detach {
        static void Run(HUD* hud, Control* control) {
            if (hud != nullptr) hud->RemoveFromControls(control);
            std::vector<Core::SmartPointer<Control>> children;
            // The list is emptied before the recursion, and the local copy keeps the children
            // alive until their own subtrees have been taken out of the HUD.
            children.swap(control->m_Children);
            for (const auto& child : children) Run(hud, child.Get());
        }
    };
    Detach::Run(hud, this);
    if (m_Parent != nullptr) {
        // The parent's lists are not changed here, as the parent may be in the middle of its
        // update. Its next Update removes the entry from the children and the tab stops.
        m_Parent->m_PendingRemovals.push_back(self);
        if (hud != nullptr) hud->ForgetControl(this);
    } else if (hud != nullptr) {
        // A control without a parent is a form, which the HUD itself holds.
        hud->RemoveForm(this);
    }
    if (hud != nullptr) hud->ForgetControl(this);
}

// --- HUD queries ----------------------------------------------------------------------

bool Control::IsControlUnderMouse() const {
    const HUD* hud = HUD::GetInstance();
    return hud != nullptr && hud->GetControlUnderMouse() == this;
}

bool Control::IsCapturedControl() const {
    const HUD* hud = HUD::GetInstance();
    return hud != nullptr && hud->GetCapturedControl() == this;
}

bool Control::IsInputControl() const {
    const HUD* hud = HUD::GetInstance();
    return hud != nullptr && hud->GetInputControl() == this;
}

bool Control::IsActiveControl() const {
    const HUD* hud = HUD::GetInstance();
    return hud != nullptr && hud->GetActiveControl() == this;
}

bool Control::IsChildUnderMouse() const {
    const HUD* hud = HUD::GetInstance();
    if (hud == nullptr || !GetEffectiveVisible()) return false;
    // Looks at direct children only; a grandchild under the mouse gives false.
    for (const auto& child : m_Children)
        if (child.Get() == hud->GetControlUnderMouse()) return true;
    return false;
}

bool Control::IsBlockedByModal() const {
    const HUD* hud = HUD::GetInstance();
    if (hud == nullptr) return false;
    const Control* modal = hud->GetModalControl();
    // While a modal control is up, only that control and its direct children are not blocked.
    return modal != nullptr && modal != this && modal != m_Parent;
}

// --- focus and tab stops ---------------------------------------------------------------

void Control::Focus() {
    if (!GetEffectiveEnabled()) return;
    m_Focused = true;
    if (HUD* hud = HUD::GetInstance()) hud->SetFocusedControl(this);
}

void Control::Unfocus() {
    if (!GetEffectiveEnabled()) return;
    m_Focused = false;
    HUD* hud = HUD::GetInstance();
    // The HUD's focus is cleared only if it is still this control, so a control that took focus in
    // the meantime keeps it.
    if (hud != nullptr && hud->GetFocusedControl() == this) hud->SetFocusedControl(nullptr);
}

namespace {
bool Eligible(const Control& control) { return control.GetEffectiveEnabled() && control.GetEffectiveVisible(); }
} // namespace

bool Control::SelectNextTabStop() {
    const std::int32_t count = static_cast<std::int32_t>(m_TabStops.size());
    bool any = false;
    for (const auto& stop : m_TabStops) any = any || Eligible(*stop);
    // Needed for the loop below to end: with no eligible stop it would circle for ever.
    if (!any) return false;
    m_PreviousTabStop = m_CurrentTabStop;
    std::int32_t current = m_CurrentTabStop;
    do {
        // Wraps round, and from -1 it starts at 0. With three stops, the last one current and stop
        // 0 disabled, it tries 0 and settles on 1.
        current = (current + 1) % count;
    } while (!Eligible(*m_TabStops[current]));
    m_CurrentTabStop = current;
    // False when the only eligible stop is the current one, so callers do not move the focus.
    return m_CurrentTabStop != m_PreviousTabStop;
}

bool Control::SetTabStopIndex(std::uint32_t index) {
    // Callers cast a signed m_TabIndex, so -1 arrives as a huge number and is refused here.
    if (m_TabStops.empty() || index >= m_TabStops.size()) return false;
    if (static_cast<std::int32_t>(index) == m_CurrentTabStop) return false;
    if (!Eligible(*m_TabStops[index])) return false;
    m_PreviousTabStop = m_CurrentTabStop;
    m_CurrentTabStop = static_cast<std::int32_t>(index);
    return true;
}

void Control::FocusCurrentTabStop() {
    if (m_CurrentTabStop < 0 || m_CurrentTabStop >= static_cast<std::int32_t>(m_TabStops.size())) return;
    if (!Eligible(*m_TabStops[m_CurrentTabStop])) return;
    // The previous position is checked against the size again, because stops may have been removed
    // since it was stored.
    if (m_PreviousTabStop != -1 && m_PreviousTabStop != m_CurrentTabStop &&
        m_PreviousTabStop < static_cast<std::int32_t>(m_TabStops.size()))
        m_TabStops[m_PreviousTabStop]->Unfocus();
    m_TabStops[m_CurrentTabStop]->Focus();
}

void Control::FocusFirstTabStop() {
    for (std::size_t index = 0; index < m_TabStops.size(); ++index) {
        if (!Eligible(*m_TabStops[index])) continue;
        // Setting both positions alike means that no earlier stop is unfocused by the next
        // FocusCurrentTabStop.
        m_CurrentTabStop = m_PreviousTabStop = static_cast<std::int32_t>(index);
        m_TabStops[index]->Focus();
        return;
    }
}

void Control::FocusNextTabStop() {
    if (SelectNextTabStop()) FocusCurrentTabStop();
}

// --- input ------------------------------------------------------------------------------

void Control::BringToFront() {
    HUD* hud = HUD::GetInstance();
    if (hud == nullptr) return;
    Control* root = this;
    while (root->m_Parent != nullptr) root = root->m_Parent;
    // Nothing to do if the form is already active; this also keeps its focus from being reset on
    // every press.
    if (hud->GetActiveControl() == root) return;
    if (hud->FindTopmostForm() != nullptr) hud->RequestBringToFront(root);
    // The old form has to lose its focus before the new one becomes active and registers itself
    // with the HUD.
    if (Control* active = hud->GetActiveControl()) active->Unfocus();
    hud->SetActiveControl(root);
    root->Focus();
}

void Control::TakeInput() {
    if (!GetEffectiveEnabled() || !GetEffectiveVisible()) return;
    if (HUD* hud = HUD::GetInstance()) hud->SetInputControl(this);
    // The parent remembers which child had the input last, for RestoreInput to return to.
    if (m_Parent != nullptr) m_Parent->m_InputChild = this;
}

void Control::RestoreInput() {
    if (m_InputChild == nullptr) return;
    bool child = false;
    // m_InputChild is a plain pointer, so it is only compared by address until it is found among
    // the children; a stale one is dropped.
    for (const auto& entry : m_Children) child = child || entry.Get() == m_InputChild;
    if (!child) {
        m_InputChild = nullptr;
        return;
    }
    if (Eligible(*m_InputChild))
        if (HUD* hud = HUD::GetInstance()) hud->SetInputControl(m_InputChild);
}

void Control::OnMouseMove(const MouseEventArgs&) { m_Events[MouseMoveEvent].Raise(this); }

void Control::OnMouseUp(const MouseEventArgs&) { m_Events[MouseUpEvent].Raise(this); }

void Control::OnMouseDown(const MouseEventArgs&) {
    HUD* hud = HUD::GetInstance();
    // A press on a part of a composite control counts as a press on the composite, so it is the
    // grandparent that moves its tab stop to the parent.
    if (m_SubControl) {
        Control* parent = m_Parent;
        if (parent != nullptr && parent->m_Parent != nullptr &&
            parent->m_Parent->SetTabStopIndex(static_cast<std::uint32_t>(parent->m_TabIndex)))
            parent->m_Parent->FocusCurrentTabStop();
    } else if (m_Parent == nullptr) {
        // A press on a form's own surface is outside whatever control has the focus; a combo box
        // closes its list on this call.
        if (hud != nullptr && hud->GetFocusedControl() != nullptr) hud->GetFocusedControl()->OnOutsideClick();
    } else if (m_Parent->SetTabStopIndex(static_cast<std::uint32_t>(m_TabIndex))) {
        m_Parent->FocusCurrentTabStop();
    }
    Control* target = m_SubControl ? m_Parent : this;
    if (target != nullptr) {
        target->BringToFront();
        // A pressed form gives the input back to its last input child, while any other control
        // takes the input itself.
        if (target->m_Parent == nullptr) {
            target->RestoreInput();
        } else {
            target->TakeInput();
        }
    }
    m_Events[MouseDownEvent].Raise(this);
}

void Control::ResetDepthTree() {
    m_Depth = 0.0f;
    for (const auto& child : m_Children) child->ResetDepthTree();
}

// The counter is shared by all controls and rises by one per Update, so a parent comes before its
// children and later siblings get larger depths.
void Control::UpdateDepth() { m_Depth = HUD::DepthCounter(); }

void Control::Update(float seconds) {
    // Held: a delegate may drop the last other reference while this runs.
    Core::SmartPointer<Control> self(this);
    HUD* hud = HUD::GetInstance();
    Input::Mouse* mouse = Input::Mouse::GetInstance();

    if (m_BringToFrontChild) {
        Core::SmartPointer<Control> child = m_BringToFrontChild;
        m_BringToFrontChild = nullptr;
        if (Contains(m_Children, child.Get())) {
            RemoveFirst(m_Children, child.Get());
            // Moved to the end of the list, the child is updated last among its siblings and so
            // gets the largest depth of them.
            m_Children.push_back(child);
        }
    }

    HUD::DepthCounter() += 1.0f;
    UpdateDepth();

    if (!m_PendingRemovals.empty()) {
        std::vector<Core::SmartPointer<Control>> pending;
        // Swapped into a local first, so a removal queued while this runs waits for the next
        // update.
        pending.swap(m_PendingRemovals);
        for (const auto& child : pending) {
            if (child.Get() == this) continue;
            RemoveFirst(m_Children, child.Get());
            RemoveFirst(m_TabStops, child.Get());
            SortTabStops();
            if (hud != nullptr) hud->RemoveFromControls(child.Get());
            // These plain pointers would dangle once the child is freed.
            if (m_InputChild == child.Get()) m_InputChild = nullptr;
            if (m_LastAddedChild == child.Get()) m_LastAddedChild = nullptr;
        }
    }

    // Done in a single update, as the flag is cleared at the end. The flag is part of the saved
    // record, so a restored control that has already done this does not repeat it.
    if (m_InitialFocusPending) {
        FocusFirstTabStop();
        bool anyChecked = false;
        RadioButton* first = nullptr;
        for (const auto& child : m_Children) {
            auto* radio = dynamic_cast<RadioButton*>(child.Get());
            if (radio == nullptr) continue;
            anyChecked = anyChecked || radio->GetChecked();
            if (first == nullptr && radio->GetEffectiveEnabled()) first = radio;
        }
        // If no radio button among the children is checked, the first enabled one is; a checked
        // one anywhere in the list prevents that.
        if (!anyChecked && first != nullptr) first->SetChecked(true);
        m_InitialFocusPending = false;
    }

    m_UnderMouse = hud != nullptr && hud->GetControlUnderMouse() == this;
    m_MousePosition = GetMousePosition();

    // Tab is handled only by the active form, so one key press moves the focus once.
    if (m_Parent == nullptr && hud != nullptr && hud->GetActiveControl() == this && KeyWentDown(Input::kKeyTab))
        FocusNextTabStop();

    const bool blocked = IsBlockedByModal();
    if (!blocked && m_Focused && m_ClickOnEnter && KeyWentDown(Input::kKeyEnter)) OnClick();

    // Asked again because the handlers called above may have changed the answer. Entering and
    // pressing below require both this and m_UnderMouse.
    const bool hit = hud != nullptr && hud->GetControlUnderMouse() == this;
    // While another control has captured the mouse, this one gets no enter, leave, move or press.
    const bool free = hud == nullptr || hud->GetCapturedControl() == nullptr || hud->GetCapturedControl() == this;
    if (hit && free) {
        if (!blocked && GetEffectiveEnabled() && m_UnderMouse && hud->GetCursorManager() != nullptr)
            hud->GetCursorManager()->SetCursor(m_Cursor);
        if (!blocked && m_UnderMouse && !m_MouseEntered) {
            m_MouseEntered = true;
            OnMouseEnter();
        }
    }
    // Does not depend on hit: the mouse is elsewhere by now. The m_MouseEntered flag pairs each
    // leave with one earlier enter.
    if (free && !blocked && !m_UnderMouse && m_MouseEntered) {
        m_MouseEntered = false;
        OnMouseLeave();
    }

    if (hit && free) {
        // A resting mouse gives a hover in every update, a moving one gives OnMouseMove instead.
        if (!blocked && m_UnderMouse && m_MousePosition == m_PreviousMousePosition) OnMouseHover();
        if (!blocked && m_UnderMouse && m_MousePosition != m_PreviousMousePosition) {
            MouseEventArgs args;
            args.button = MouseButtonHeld(mouse, 0)       ? MouseEventArgs::Left
                          : MouseButtonWentDown(mouse, 2) ? MouseEventArgs::Right
                          : MouseButtonWentDown(mouse, 1) ? MouseEventArgs::Middle
                                                          : MouseEventArgs::None;
            args.x = m_MousePosition.x;
            args.y = m_MousePosition.y;
            OnMouseMove(args);
        }
        const bool left = MouseButtonWentDown(mouse, 0);
        const bool middle = MouseButtonWentDown(mouse, 1);
        const bool right = MouseButtonWentDown(mouse, 2);
        if (m_UnderMouse && (left || middle || right)) {
            if (blocked) {
                // The press is not delivered to a blocked control; the modal control is told about
                // it instead.
                hud->NotifyModalControl();
            } else {
                // Remembered so that only a release that follows a press on this control is
                // treated as a click below.
                m_MousePressed = true;
                MouseEventArgs args;
                args.button = left ? MouseEventArgs::Left : middle ? MouseEventArgs::Middle : MouseEventArgs::Right;
                args.x = m_MousePosition.x;
                args.y = m_MousePosition.y;
                OnMouseDown(args);
            }
        }
    }

    // The timer runs from the last click, and once it passes the maximum the next release starts a
    // new click.
    if (m_ClickTimer > m_DoubleClickMaxTime) {
        m_ClickPending = false;
        m_ClickTimer = 0.0f;
    } else if (m_ClickPending) {
        m_ClickTimer += seconds;
    }

    if (hud != nullptr && hud->GetCapturedControl() == this && !blocked && m_MousePressed) {
        const bool left = MouseButtonWentUp(mouse, 0);
        const bool middle = MouseButtonWentUp(mouse, 1);
        const bool right = MouseButtonWentUp(mouse, 2);
        if (left || middle || right) {
            m_MousePressed = false;
            // If the mouse has left the control since the press, the release gives no click, but
            // OnMouseUp still follows.
            if (m_MouseEntered) {
                // With limits of 0.05 and 0.5 seconds, a second release after 0.2 is a double
                // click. One after 0.03 is too early and counts as another click, and so does one
                // after 0.6, when the pending flag is gone.
                if (m_ClickPending && m_DoubleClickMinTime <= m_ClickTimer && m_ClickTimer <= m_DoubleClickMaxTime) {
                    m_ClickPending = false;
                    OnDoubleClick();
                    OnMouseDoubleClick();
                } else {
                    m_ClickPending = true;
                    OnClick();
                    OnMouseClick();
                }
                m_ClickTimer = 0.0f;
            }
            MouseEventArgs args;
            args.button = left ? MouseEventArgs::Left : middle ? MouseEventArgs::Middle : MouseEventArgs::Right;
            args.x = m_MousePosition.x;
            args.y = m_MousePosition.y;
            // Comes after the click handlers, so an override sees the state they left; the check
            // box relies on this to show its new frame.
            OnMouseUp(args);
        }
    }

    m_PreviousMousePosition = m_MousePosition;

    PreUpdate(seconds);
    // A copy: a child's handler may add controls to this one.
    const std::vector<Core::SmartPointer<Control>> children = m_Children;
    // The copy also holds a reference to each child, so one that is dropped by a sibling's handler
    // lives until the loop ends. A control added meanwhile gets its first update next time.
    for (const auto& child : children) child->Update(seconds);
    PostUpdate(seconds);
}

// --- saved record -------------------------------------------------------------------------

void Control::Save(Core::File& file) {
    file.WriteFloat(m_Position.x);
    file.WriteFloat(m_Position.y);
    WriteRectangle(file, m_Rectangle);
    WriteRectangle(file, m_ClientRectangle);
    WriteRectangle(file, m_ClippedRectangle);
    WriteRectangle(file, m_ClippedClientRectangle);
    file.WriteUInt32(static_cast<std::uint32_t>(m_Children.size()));
    for (const auto& child : m_Children) file.WriteObject(child.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(m_PendingRemovals.size()));
    for (const auto& child : m_PendingRemovals) file.WriteObject(child.Get());
    // Written although LoadControl does not use the value; leaving it out would shift everything
    // after it.
    file.WriteObject(m_Parent);
    file.WriteObject(m_LastAddedChild);
    file.WriteObject(m_InputChild);
    Core::WriteString(file, m_Name);
    file.WriteObject(m_Cursor.Get());
    file << m_ModulationColor;
    file << m_TextModulationColor;
    file.WriteFloat(m_Opacity);
    file.WriteByte(m_Visible);
    file.WriteByte(m_Enabled);
    file.WriteByte(m_TabStop);
    file.WriteByte(m_Focused);
    file.WriteByte(m_InitialFocusPending);
    file.WriteInt32(m_TabIndex);
    Core::WriteString(file, m_Text);
    Core::WriteString(file, m_FontName);
    Core::WriteString(file, m_Skin);
    file.WriteFloat(m_Depth);
    file.WriteInt32(m_ClipMode);
    file.WriteInt32(m_CurrentTabStop);
    file.WriteInt32(m_PreviousTabStop);
    file.WriteObject(m_UserData.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(m_TabStops.size()));
    for (const auto& stop : m_TabStops) file.WriteObject(stop.Get());
    file.WriteFloat(m_Width);
    file.WriteFloat(m_Height);
    file.WriteFloat(m_PreviousMousePosition.x);
    file.WriteFloat(m_PreviousMousePosition.y);
    file.WriteByte(m_MouseEntered);
    file.WriteByte(m_MousePressed);
    file.WriteByte(m_SubControl);
    file.WriteByte(m_ClickPending);
    file.WriteFloat(m_DoubleClickMinTime);
    file.WriteFloat(m_DoubleClickMaxTime);
    file.WriteFloat(m_ClickTimer);
    file.WriteByte(m_ClickOnEnter);
    file.WriteByte(m_UnderMouse);
    file.WriteFloat(m_MousePosition.x);
    file.WriteFloat(m_MousePosition.y);
    file.WriteObject(m_BringToFrontChild.Get());
}

void Control::Load(Core::File& file) {
    LoadScope scope(this);
    LoadControl(file);
}

// The part of loading that derived classes share. They open their own LoadScope and call this, so
// the control stays marked while their extra fields are read. Fields are stored as they are read,
// so on false the control is only partly filled and the caller has to stop.
bool Control::LoadControl(Core::File& file) {
    if (!Math::ReadPoint(file, m_Position)) return false;
    if (!m_Rectangle.Load(file) || !m_ClientRectangle.Load(file) || !m_ClippedRectangle.Load(file) ||
        !m_ClippedClientRectangle.Load(file))
        return false;
    m_Children.clear();
    if (!ReadControlList(file, m_Children)) return false;
    // The parent of a read control is the one whose child list holds it, whatever its own
    // record says: a pointer to anything else could outlive what it points to. A control
    // listed by two parents is refused.
    for (const auto& child : m_Children) {
        if (child->m_Parent != nullptr && child->m_Parent != this) {
            m_Children.clear();
            file.SetFailed();
            return false;
        }
        child->m_Parent = this;
    }
    m_PendingRemovals.clear();
    if (!ReadControlList(file, m_PendingRemovals)) return false;
    // Read only to get past it: m_Parent is set by the parent when it reads its list of children.
    Control* savedParent = nullptr;
    if (!ReadControlPointer(file, savedParent) || !ReadControlPointer(file, m_LastAddedChild) ||
        !ReadControlPointer(file, m_InputChild))
        return false;
    // Plain pointers are kept only if the child list holds the same control, which ties their
    // lifetime to this one.
    if (!Contains(m_Children, m_LastAddedChild)) m_LastAddedChild = nullptr;
    if (!Contains(m_Children, m_InputChild)) m_InputChild = nullptr;
    Core::ReadString(file, m_Name);
    if (file.HasFailed()) return false;
    file >> m_Cursor;
    if (file.HasFailed()) return false;
    if (!Math::ReadColor(file, m_ModulationColor) || !Math::ReadColor(file, m_TextModulationColor)) return false;
    if (!file.ReadFloat(m_Opacity)) return false;
    if (!file.ReadBool(m_Visible) || !file.ReadBool(m_Enabled) || !file.ReadBool(m_TabStop) ||
        !file.ReadBool(m_Focused) || !file.ReadBool(m_InitialFocusPending))
        return false;
    if (!file.ReadInt32(m_TabIndex)) return false;
    Core::String fontName;
    Core::ReadString(file, m_Text);
    Core::ReadString(file, fontName);
    Core::ReadString(file, m_Skin);
    if (file.HasFailed()) return false;
    if (!file.ReadFloat(m_Depth)) return false;
    if (!file.ReadInt32(m_ClipMode) || !file.ReadInt32(m_CurrentTabStop) || !file.ReadInt32(m_PreviousTabStop))
        return false;
    file >> m_UserData;
    if (file.HasFailed()) return false;
    // User data is a counted reference, so pointing it at this control or an ancestor would make a
    // loop that is never freed.
    if (IsBeingLoaded(m_UserData.Get())) {
        m_UserData = nullptr;
        file.SetFailed();
        return false;
    }
    m_TabStops.clear();
    if (!ReadControlList(file, m_TabStops)) return false;
    if (!file.ReadFloat(m_Width) || !file.ReadFloat(m_Height)) return false;
    if (!Math::ReadPoint(file, m_PreviousMousePosition)) return false;
    if (!file.ReadBool(m_MouseEntered) || !file.ReadBool(m_MousePressed) || !file.ReadBool(m_SubControl) ||
        !file.ReadBool(m_ClickPending))
        return false;
    if (!file.ReadFloat(m_DoubleClickMinTime) || !file.ReadFloat(m_DoubleClickMaxTime) ||
        !file.ReadFloat(m_ClickTimer))
        return false;
    if (!file.ReadBool(m_ClickOnEnter) || !file.ReadBool(m_UnderMouse)) return false;
    if (!Math::ReadPoint(file, m_MousePosition)) return false;
    file >> m_BringToFrontChild;
    if (file.HasFailed()) return false;
    // The same loop could arise through this counted reference.
    if (IsBeingLoaded(m_BringToFrontChild.Get())) {
        m_BringToFrontChild = nullptr;
        file.SetFailed();
        return false;
    }
    // Tab positions index the list: a damaged record must not point past it.
    const std::int32_t stops = static_cast<std::int32_t>(m_TabStops.size());
    if (m_CurrentTabStop < -1 || m_CurrentTabStop >= stops) m_CurrentTabStop = -1;
    if (m_PreviousTabStop < -1 || m_PreviousTabStop >= stops) m_PreviousTabStop = -1;
    m_FontName = fontName;
    // Fonts are saved by name and looked up again. This bypasses SetFont, so OnFontChanged does
    // not run on a derived class whose own fields are still unread.
    m_Font = fontName.empty() ? nullptr : LoadGuiFont(fontName);
    return true;
}

} // namespace GUI
