// The HUD: the per-frame update of the forms, hit testing, capture, deferred destruction
// and the saved form.
#include "gui/HUD.h"

#include "core/File.h"
#include "engine/RenderQueue.h"
#include "gui/Form.h"
#include "gui/MousePosition.h"
#include "gui/ResourcePaths.h"
#include "input/Mouse.h"

#include <algorithm>

namespace GUI {

namespace {

// Runs the GUI through one shared instance. m_Forms owns the top-level forms, m_Controls lists
// controls by plain pointer for hit testing, and further plain pointers track focus, capture and
// the modal control. Update applies deferred removals, reorders and updates the forms, then finds
// the control under the mouse and finally carries out scheduled destruction. Plain pointers keep
// nothing alive, so a control has to be taken out through RemoveForm or RemoveFromControls before
// it dies.
HUD* g_Instance = nullptr;
// Shared by all code that calls HUD::DepthCounter, which hands out a reference to it. Update sets
// it back to 0 before the forms reset their depths.
float g_DepthCounter = 0.0f;

template <class List, class Item>
void RemoveAll(List& list, const Item* item) {
    // &*entry yields the plain address for raw and smart pointers alike, so one template serves
    // both kinds of list. Duplicates of the item all go.
    list.erase(std::remove_if(list.begin(), list.end(), [item](const auto& entry) { return &*entry == item; }),
               list.end());
}

bool HitTest(const Control& control, const Math::Point2D& mouse) {
    if (!control.GetEffectiveVisible()) return false;
    NRectangle rectangle(control.GetAbsolutePosition().x, control.GetAbsolutePosition().y, control.GetWidth(),
                         control.GetHeight());
    const Control* parent = control.GetParent();
    // A control without a parent, or with ClipNone, is tested against its whole rectangle; others
    // count only where the parent's area leaves them visible.
    if (parent != nullptr && control.GetClipMode() != Control::ClipNone) {
        const NRectangle& area = control.GetClipMode() == Control::ClipToParent ? parent->GetClippedRectangle()
                                                                                 : parent->GetClippedClientRectangle();
        NRectangle clipped;
        if (!NRectangle::Intersect(clipped, rectangle, area) || !clipped.IsValid()) return false;
        rectangle = clipped;
    }
    return rectangle.IsInside(mouse.x, mouse.y);
}

void WriteList(Core::File& file, const std::vector<Core::SmartPointer<Control>>& list) {
    file.WriteUInt32(static_cast<std::uint32_t>(list.size()));
    for (const auto& entry : list) file.WriteObject(entry.Get());
}

bool ReadCount(Core::File& file, std::uint32_t& count) {
    if (!file.ReadUInt32(count)) return false;
    // Every reference takes at least four bytes.
    if (count > file.GetBytesLeft() / 4) {
        file.SetFailed();
        return false;
    }
    return true;
}

bool ReadControl(Core::File& file, Core::SmartPointer<Control>& control) {
    control = nullptr;
    file >> control;
    return !file.HasFailed();
}

// Each control once: a damaged record may make a child its own ancestor.
void CollectTree(Control* control, std::vector<Control*>& out) {
    if (std::find(out.begin(), out.end(), control) != out.end()) return;
    out.push_back(control);
    for (std::size_t index = 0; index < control->GetChildCount(); ++index) CollectTree(control->GetChild(index), out);
}

} // namespace

HUD::HUD() : m_Graphics(new Graphics()), m_CursorManager(ENGINE_NEW CursorManager()) {
    // Set before the default cursor is made, but after the member initialisers have created the
    // Graphics and the cursor manager.
    g_Instance = this;
    m_Published = true;
    m_DefaultCursor = ENGINE_NEW Cursor(GetCursorPathFromName("Arrow.png"));
    m_DefaultCursor->SetHotSpot(Math::Point2D(0.0f, 32.0f));
    SetSystemCursorShown(false);
}

// Does not become the shared instance and has no Graphics or cursor manager, which is why other
// methods test for them. Publish makes it the instance.
HUD::HUD(lua_State*) {}

HUD::~HUD() {
    // Controls reach the instance while they are released.
    m_PendingDestroys.clear();
    m_PendingFormRemovals.clear();
    m_Controls.clear();
    m_Forms.clear();
    m_DefaultCursor = nullptr;
    m_CursorManager = nullptr;
    m_Graphics.reset();
    // Another HUD may have become the instance since, and must stay so.
    if (g_Instance == this) g_Instance = nullptr;
}

HUD* HUD::GetInstance() { return g_Instance; }

void HUD::Publish() {
    g_Instance = this;
    m_Published = true;
    if (m_Graphics) m_Graphics->Publish();
}

float& HUD::DepthCounter() { return g_DepthCounter; }

bool HUD::AddForm(Control* control) {
    Form* form = dynamic_cast<Form*>(control);
    // The cast also turns a null control into a refusal.
    if (form == nullptr) return false;
    // The form is in both lists before its callbacks run, so OnAddedToHud already finds it there.
    m_Forms.push_back(Core::SmartPointer<Control>(form));
    m_Controls.push_back(form);
    form->OnAddedToHud();
    form->BringToFront();
    return true;
}

void HUD::RemoveForm(Control* control) {
    // The form stays in m_Forms until the next Update, and this reference keeps it alive until
    // then. It leaves m_Controls at once, so hit testing no longer finds it.
    m_PendingFormRemovals.push_back(Core::SmartPointer<Control>(control));
    RemoveAll(m_Controls, control);
    ForgetControl(control);
}

void HUD::AddToControls(Control* control) { m_Controls.push_back(control); }

void HUD::RemoveFromControls(Control* control) {
    RemoveAll(m_Controls, control);
    ForgetControl(control);
}

void HUD::ScheduleDestroy(Control* control) {
    // The reference keeps the control alive until the end of the next Update, where DestroyNow is
    // called.
    if (control != nullptr) m_PendingDestroys.push_back(Core::SmartPointer<Control>(control));
}

void HUD::ForgetControl(Control* control) {
    // These pointers do not own their controls, so any left set would dangle. A new tracking
    // pointer has to be added here as well as in Clear, Save and Load.
    Control** references[] = {&m_ActiveControl,     &m_InputControl,        &m_FocusedControl, &m_CapturedControl,
                              &m_ControlUnderMouse, &m_BringToFrontRequest, &m_ModalControl};
    for (Control** reference : references)
        if (*reference == control) *reference = nullptr;
}

void HUD::SetModalControl(Control* control) {
    // The move to the front happens in the next Update; passing null also drops a request that is
    // still waiting.
    m_BringToFrontRequest = control;
    m_ActiveControl = control;
    m_ModalControl = control;
}

void HUD::NotifyModalControl() {
    if (Form* form = dynamic_cast<Form*>(m_ModalControl)) form->Flash();
}

Control* HUD::FindControlUnderMouse() const {
    const Math::Point2D mouse = GetMousePosition();
    Control* best = nullptr;
    for (Control* control : m_Controls) {
        if (!control->GetEffectiveEnabled() || !HitTest(*control, mouse)) continue;
        // The greatest depth wins and a tie keeps the earlier entry: of depths 3, 5 and 5 the
        // second control is chosen.
        if (best == nullptr || control->GetDepth() > best->GetDepth()) best = control;
    }
    return best;
}

Control* HUD::FindTopmostForm() const {
    Control* best = nullptr;
    // Searches m_Controls for entries without a parent rather than m_Forms, so a form waiting for
    // removal is already left out.
    for (Control* control : m_Controls) {
        if (control->GetParent() != nullptr || !control->GetEffectiveEnabled() || !control->GetEffectiveVisible())
            continue;
        if (best == nullptr || control->GetDepth() > best->GetDepth()) best = control;
    }
    return best;
}

Control* HUD::GetForm(long long index) const {
    if (index < 0 || index >= static_cast<long long>(m_Forms.size())) return nullptr;
    return m_Forms[static_cast<std::size_t>(index)].Get();
}

Control* HUD::GetForm(const Core::String& name) const {
    for (const auto& form : m_Forms)
        if (form->GetName() == name) return form.Get();
    return nullptr;
}

void HUD::SetSystemCursorShown(bool shown) {
    m_SystemCursorShown = shown;
    if (Input::Mouse* mouse = Input::Mouse::GetInstance()) mouse->ShowCursor(shown);
}

// Whatever the GUI cursor's visibility: a game that hides it draws a pointer of its own,
// and two pointers inside the window are one too many. Only a crossing of the edge
// changes it, so a program that shows the cursor for a moment is not overruled every frame.
void HUD::FollowMouseWithSystemCursor() {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    if (mouse == nullptr) return;
    const bool inside = mouse->IsInWindow();
    // Equal flags mean a mismatch, since the system cursor belongs outside the window: inside and
    // shown hides it, outside and hidden shows it.
    if (inside == m_SystemCursorShown) SetSystemCursorShown(!inside);
}

void HUD::Update(float seconds) {
    FollowMouseWithSystemCursor();

    // Done before the copy of m_Forms is taken, so removed forms get no further update.
    for (const auto& removal : m_PendingFormRemovals) RemoveAll(m_Forms, removal.Get());
    m_PendingFormRemovals.clear();

    g_DepthCounter = 0.0f;

    if (m_BringToFrontRequest != nullptr) {
        // Holds the form while it is out of the list, since the erase below may drop the last
        // other reference.
        Core::SmartPointer<Control> request(m_BringToFrontRequest);
        m_BringToFrontRequest = nullptr;
        const auto found = std::find_if(m_Forms.begin(), m_Forms.end(),
                                        [&request](const auto& form) { return form.Get() == request.Get(); });
        // A request that is not in m_Forms is dropped. Asking for A in the list A, B, C gives B,
        // C, A.
        if (found != m_Forms.end()) {
            m_Forms.erase(found);
            m_Forms.push_back(request);
        }
    }

    // A copy: delegates may add forms, and a closed form must live through the frame.
    const std::vector<Core::SmartPointer<Control>> forms = m_Forms;
    // Every form resets its depths before the first one updates, so no update sees a mix of old
    // and new depths.
    for (const auto& form : forms) form->ResetDepthTree();
    for (const auto& form : forms) {
        form->Update(seconds);
        form->TopLevelUpdate(seconds);
    }
    // Updates may have moved controls, so the rectangles are refreshed before the hit test below
    // reads them.
    for (const auto& form : forms) form->RecomputeRectangles();

    if (m_CursorManager) m_CursorManager->Update(seconds);

    m_ControlUnderMouse = FindControlUnderMouse();
    // With nothing under the mouse the HUD picks the cursor itself: the default one, or none when
    // the cursor is hidden.
    if (m_ControlUnderMouse == nullptr && m_CursorManager)
        m_CursorManager->SetCursor(m_CursorVisible ? m_DefaultCursor : Core::SmartPointer<Cursor>());

    Input::Mouse* mouse = Input::Mouse::GetInstance();
    const bool held = mouse != nullptr && (mouse->IsPressed(0) || mouse->IsPressed(1) || mouse->IsPressed(2));
    if (held) {
        // Capture keeps its first control while any of the three buttons is down, even if the
        // mouse leaves it. If the press began over nothing, the first control reached while
        // holding is captured.
        if (m_CapturedControl == nullptr) m_CapturedControl = m_ControlUnderMouse;
    } else {
        m_CapturedControl = nullptr;
    }

    if (!m_PendingDestroys.empty()) {
        std::vector<Core::SmartPointer<Control>> pending;
        // The swap leaves an empty list, so anything scheduled during DestroyNow waits for the
        // next Update instead of changing the list being walked.
        pending.swap(m_PendingDestroys);
        for (const auto& control : pending) control->DestroyNow();
    }
}

void HUD::Draw() {
    if (RenderQueue* queue = RenderQueue::GetInstance()) {
        // The items are sorted before they are rendered, as rendering takes them in the order of
        // the queue.
        queue->SortScreenSpaceItems();
        queue->RenderScreenObjects();
    }
}

void HUD::Clear() {
    m_Forms.clear();
    m_PendingFormRemovals.clear();
    m_Controls.clear();
    m_PendingDestroys.clear();
    // The lists above no longer hold their controls, so these plain pointers must not outlive the
    // call.
    m_ActiveControl = m_InputControl = m_FocusedControl = m_CapturedControl = nullptr;
    m_ControlUnderMouse = m_BringToFrontRequest = m_ModalControl = nullptr;
    SetSystemCursorShown(false);
    if (RenderQueue* queue = RenderQueue::GetInstance()) queue->ClearScreenObjects();
    m_Loading = false;
}

void HUD::Save(Core::File& file) {
    // Load reads everything back in this order, so a change here needs the same change there.
    WriteList(file, m_Forms);
    WriteList(file, m_PendingFormRemovals);
    file.WriteUInt32(static_cast<std::uint32_t>(m_Controls.size()));
    for (Control* control : m_Controls) file.WriteObject(control);
    WriteList(file, m_PendingDestroys);
    file.WriteObject(m_DefaultCursor.Get());
    Control* references[] = {m_ActiveControl,     m_InputControl,        m_FocusedControl, m_CapturedControl,
                             m_ControlUnderMouse, m_BringToFrontRequest, m_ModalControl};
    for (Control* reference : references) file.WriteObject(reference);
    file.WriteByte(m_CursorVisible);
    file.WriteByte(m_SystemCursorShown);
    file.WriteFloat(g_DepthCounter);
    if (m_Graphics) {
        m_Graphics->Save(file);
    } else {
        // A HUD without its own Graphics writes a temporary one, so the record has the same layout
        // either way.
        Graphics().Save(file);
    }
    if (m_CursorManager) {
        m_CursorManager->Save(file);
    } else {
        // Fills the cursor manager's place, which Load reads as one object reference when it has
        // no manager.
        file.WriteObject(nullptr);
    }
    const Math::Point2D mouse = GetMousePosition();
    file.WriteFloat(mouse.x);
    file.WriteFloat(mouse.y);
}

bool HUD::Load(Core::File& file) {
    // Controls created by the stream see this flag through IsLoading; a GroupBox then skips
    // building its default images.
    m_Loading = true;
    // The lambda lets each failed read return early while m_Loading is still reset below.
    const bool loaded = [&]() {
        std::vector<Core::SmartPointer<Control>>* counted[] = {&m_Forms, &m_PendingFormRemovals};
        for (auto* list : counted) {
            std::uint32_t count = 0;
            if (!ReadCount(file, count)) return false;
            for (std::uint32_t index = 0; index < count; ++index) {
                Core::SmartPointer<Control> control;
                if (!ReadControl(file, control)) return false;
                // Entries are appended without emptying the lists first, and null references are
                // dropped. Controls read before a failure stay in the lists.
                if (control) list->push_back(control);
            }
        }
        // Keeps the listed controls alive during the rest of the read, since m_Controls itself
        // holds only plain pointers.
        std::vector<Core::SmartPointer<Control>> plain;
        std::uint32_t count = 0;
        if (!ReadCount(file, count)) return false;
        for (std::uint32_t index = 0; index < count; ++index) {
            Core::SmartPointer<Control> control;
            if (!ReadControl(file, control)) return false;
            if (control) plain.push_back(control);
        }
        if (!ReadCount(file, count)) return false;
        for (std::uint32_t index = 0; index < count; ++index) {
            Core::SmartPointer<Control> control;
            if (!ReadControl(file, control)) return false;
            if (control) m_PendingDestroys.push_back(control);
        }
        Core::SmartPointer<Cursor> cursor;
        file >> cursor;
        if (file.HasFailed()) return false;
        // In the order of the targets below. They are held here until it is known which controls
        // stay listed.
        Core::SmartPointer<Control> references[7];
        for (auto& reference : references)
            if (!ReadControl(file, reference)) return false;
        std::uint8_t flags[2];
        float depth = 0.0f;
        if (!file.ReadByte(flags[0]) || !file.ReadByte(flags[1]) || !file.ReadFloat(depth)) return false;
        // A Graphics made here would become the drawing instance and leave none behind when
        // it goes: only a HUD without its own reads into a scratch one.
        std::unique_ptr<Graphics> scratch;
        if (!m_Graphics) scratch.reset(new Graphics());
        Graphics& graphics = m_Graphics ? *m_Graphics : *scratch;
        if (!graphics.Load(file)) return false;
        if (m_CursorManager) {
            m_CursorManager->Load(file);
        } else {
            Core::SmartPointer<Cursor> ignored;
            file >> ignored;
        }
        float mouse[2];
        if (file.HasFailed() || !file.ReadFloats(mouse, 2)) return false;
        // A damaged record's position would not convert to the mouse's whole pixels.
        if (!IsMouseCoordinate(mouse[0]) || !IsMouseCoordinate(mouse[1])) return false;

        // Only controls in the trees of the forms stay listed: others would dangle once
        // the stream lets go of them.
        std::vector<Control*> reachable;
        for (const auto& form : m_Forms) CollectTree(form.Get(), reachable);
        for (const auto& control : plain)
            if (std::find(reachable.begin(), reachable.end(), control.Get()) != reachable.end())
                m_Controls.push_back(control.Get());
        if (cursor) m_DefaultCursor = cursor;
        Control** targets[] = {&m_ActiveControl,     &m_InputControl,        &m_FocusedControl, &m_CapturedControl,
                               &m_ControlUnderMouse, &m_BringToFrontRequest, &m_ModalControl};
        for (int index = 0; index < 7; ++index) {
            Control* reference = references[index].Get();
            // A control missing from m_Controls would not be kept alive by a form, so its pointer
            // becomes null; a null reference takes the same path.
            const bool listed = std::find(m_Controls.begin(), m_Controls.end(), reference) != m_Controls.end();
            *targets[index] = listed ? reference : nullptr;
        }
        m_CursorVisible = flags[0] != 0;
        // The system cursor as the record left it, so that the next crossing of the
        // window's edge is seen as one.
        SetSystemCursorShown(flags[1] != 0);
        g_DepthCounter = depth;
        SetMousePosition(Math::Point2D(mouse[0], mouse[1]));
        return true;
    }();
    m_Loading = false;
    return loaded;
}


} // namespace GUI
