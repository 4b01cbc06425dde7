// The base of every GUI element: a rectangle in GUI coordinates with a tree of children,
// its look (text, font, skin, colours, opacity), its state (visible, enabled, focus, tab
// stops) and the per-frame mouse and keyboard handling that raises its events.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/BitmapFont.h"
#include "engine/StringRenderContext.h"
#include "gui/ControlScriptMethods.h"
#include "gui/Cursor.h"
#include "gui/Delegate.h"
#include "gui/GuiImage.h"
#include "gui/NRectangle.h"
#include "math/Color.h"
#include "math/Point2D.h"

#include <cstdint>
#include <vector>

namespace GUI {

class Control;

struct MouseEventArgs {
    enum Button : std::int32_t { Left = 0, Middle = 1, Right = 2, None = 3 };
    std::int32_t button = None;
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    float x = 0.0f;
    float y = 0.0f;
};

using ControlEvent = EventList<Control*>;
using ControlDelegate = MemberFunctionBase1Param<Control*>;

class Control : public Core::Object {
    CORE_DECLARE_CLASS(GUI::Control)

public:
    static constexpr const char* kScriptName = "Control";
    // A whole default control; with a point table and a size table, placed and sized.
    explicit Control(lua_State* state);
    int PushToLua(lua_State* state) override;
    CONTROL_SCRIPT_METHODS(LUA_METHOD_DECLARATION, Control)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_DECLARATION, Control)
    static const LuaMethodEntry<Control> s_ScriptMethods[];
    // The control held by the script value at `index` (any bound control class), or null.
    static Control* FromScript(lua_State* state, int index);

    enum Event {
        ClickEvent, DoubleClickEvent, AuxiliaryEvent, MouseClickEvent, MouseDoubleClickEvent,
        MouseEnterEvent, MouseHoverEvent, MouseLeaveEvent, MouseMoveEvent, MouseUpEvent,
        MouseDownEvent, AuxiliaryMouseEvent, ResizeEvent, kEventCount
    };
    enum ClipModes { ClipNone = 0, ClipToParent = 1, ClipToParentClient = 2 };

    Control();
    Control(const Math::Point2D& position, const Math::Point2D& size);
    ~Control() override;

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Events: delegates are called with the raising control in the order added.
    ControlEvent& GetEvent(Event event) { return m_Events[event]; }

    virtual void SetPosition(const Math::Point2D& position);
    virtual void SetText(const Core::String& text) { m_Text = text; }
    virtual const Core::String& GetText() const { return m_Text; }
    virtual void SetVisible(bool visible);
    virtual void SetFont(const Core::String& name);
    virtual void SetModulationColor(const Math::Color& color) { m_ModulationColor = color; }
    virtual void SetOpacity(float opacity);
    virtual void SetEnabled(bool enabled);
    virtual void OnClick() { m_Events[ClickEvent].Raise(this); }
    virtual void OnDoubleClick() { m_Events[DoubleClickEvent].Raise(this); }
    virtual void OnAuxiliaryEvent() { m_Events[AuxiliaryEvent].Raise(this); }
    virtual void OnMouseClick() { m_Events[MouseClickEvent].Raise(this); }
    virtual void OnMouseDoubleClick() { m_Events[MouseDoubleClickEvent].Raise(this); }
    virtual void OnMouseEnter() { m_Events[MouseEnterEvent].Raise(this); }
    virtual void OnMouseHover() { m_Events[MouseHoverEvent].Raise(this); }
    virtual void OnMouseLeave() { m_Events[MouseLeaveEvent].Raise(this); }
    virtual void OnMouseMove(const MouseEventArgs& args);
    virtual void OnMouseUp(const MouseEventArgs& args);
    virtual void OnMouseDown(const MouseEventArgs& args);
    virtual void OnAuxiliaryMouseEvent(const MouseEventArgs&) { m_Events[AuxiliaryMouseEvent].Raise(this); }
    virtual void OnResize() { m_Events[ResizeEvent].Raise(this); }
    virtual void OnSkinChanged() {}
    virtual void OnFontChanged() {}
    virtual void OnOutsideClick() {}
    virtual void PreUpdate(float) {}
    virtual void PostUpdate(float) {}
    virtual bool IsUnderMouse() const { return m_UnderMouse; }
    virtual Math::Point2D GetClientOrigin() const { return Math::Point2D(0.0f, 0.0f); }
    virtual void UpdatePosition();
    virtual void UpdateDepth();
    virtual void OnEnabledChanged() {}
    virtual void OnOpacityChanged() {}
    virtual void Focus();
    virtual void Unfocus();
    virtual void FocusNextTabStop();
    virtual bool SelectNextTabStop();
    virtual bool SetTabStopIndex(std::uint32_t index);
    virtual void FocusCurrentTabStop();
    virtual void FocusFirstTabStop();
    virtual void TopLevelUpdate(float) {}
    virtual void UpdateClientRectangle() { m_ClientRectangle = m_Rectangle; }

    // Position and size.
    const Math::Point2D& GetPosition() const { return m_Position; }
    void SetPosition(float x, float y) { SetPosition(Math::Point2D(x, y)); }
    Math::Point2D GetAbsolutePosition() const;
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    void SetWidth(float width);
    void SetHeight(float height);
    void SetControlSize(const Math::Point2D& size);
    Math::Point2D GetControlSize() const { return Math::Point2D(m_Width, m_Height); }

    // Rectangles.
    const NRectangle& GetRectangle() const { return m_Rectangle; }
    const NRectangle& GetClientRectangle() const { return m_ClientRectangle; }
    const NRectangle& GetClippedRectangle() const { return m_ClippedRectangle; }
    const NRectangle& GetClippedClientRectangle() const { return m_ClippedClientRectangle; }
    void RecomputeRectangles();
    NRectangle GetDrawClipRectangle() const;
    std::int32_t GetClipMode() const { return m_ClipMode; }
    void SetClipMode(std::int32_t mode) { m_ClipMode = mode; }

    // Properties.
    void SetName(const Core::String& name) { m_Name = name; }
    const Core::String& GetName() const { return m_Name; }
    void SetSkin(const Core::String& skin);
    const Core::String& GetSkin() const { return m_Skin; }
    const Math::Color& GetModulationColor() const { return m_ModulationColor; }
    void SetTextModulationColor(const Math::Color& color) { m_TextModulationColor = color; }
    const Math::Color& GetTextModulationColor() const { return m_TextModulationColor; }
    const Core::String& GetFontName() const { return m_FontName; }
    const Core::SmartPointer<Engine::BitmapFont>& GetFont() const { return m_Font; }
    const Core::SmartPointer<Engine::StringRenderContext>& GetTextRenderContext() const { return m_TextRenderContext; }
    const Core::SmartPointer<Cursor>& GetCursor() const { return m_Cursor; }
    void SetCursor(const Core::SmartPointer<Cursor>& cursor) { m_Cursor = cursor; }
    float GetOpacity() const { return m_Opacity; }
    float GetDepth() const { return m_Depth; }
    void SetSubControl(bool subControl) { m_SubControl = subControl; }
    bool IsSubControl() const { return m_SubControl; }
    void SetClickOnEnter(bool click) { m_ClickOnEnter = click; }
    bool GetClickOnEnter() const { return m_ClickOnEnter; }
    void SetUserData(Core::Object* data) { m_UserData = data; }
    Core::Object* GetUserData() const { return m_UserData.Get(); }
    bool IsVisible() const { return m_Visible; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsFocused() const { return m_Focused; }
    bool GetEffectiveVisible() const;
    bool GetEffectiveEnabled() const;
    float GetEffectiveOpacity() const;
    void SetDoubleClickTimes(float minimum, float maximum) {
        m_DoubleClickMinTime = minimum;
        m_DoubleClickMaxTime = maximum;
    }
    bool IsMouseEntered() const { return m_MouseEntered; }
    bool IsMousePressed() const { return m_MousePressed; }

    // Tree and tab stops.
    void AddControl(Control* child);
    void SetTabStop(bool tabStop);
    bool GetTabStop() const { return m_TabStop; }
    void SetTabIndex(std::int32_t index) { m_TabIndex = index; }
    std::int32_t GetTabIndex() const { return m_TabIndex; }
    Control* GetChild(std::size_t index) const;
    std::size_t GetChildCount() const { return m_Children.size(); }
    Control* FindChild(const Core::String& name) const;
    Control* GetParent() const { return m_Parent; }
    bool IsTopLevel() const { return m_Parent == nullptr; }
    void ResetTabStopSelection() { m_CurrentTabStop = m_PreviousTabStop = -1; }
    std::int32_t GetCurrentTabStop() const { return m_CurrentTabStop; }
    const std::vector<Core::SmartPointer<Control>>& GetTabStops() const { return m_TabStops; }
    void RequestBringToFrontChild(Control* child) { m_BringToFrontChild = child; }
    void BringToFront();
    void Destroy();
    void DestroyNow();

    // Queries against the HUD.
    bool IsControlUnderMouse() const;
    bool IsCapturedControl() const;
    bool IsInputControl() const;
    bool IsActiveControl() const;
    bool IsChildUnderMouse() const;
    bool IsBlockedByModal() const;

    void Update(float seconds);
    // Marks an object as being read for the whole of its Load, derived parts included:
    // a record that names an object still being read as its child, tab stop, user data or
    // item data would make a cycle of counted references, and is refused. List items use
    // it too.
    class LoadScope {
    public:
        explicit LoadScope(const Core::Object* object);
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;
    };
    // True while the object's Load runs (see LoadScope).
    static bool IsBeingLoaded(const Core::Object* object);
    // Depth 0 on the control and every descendant, before the frame numbers them again.
    void ResetDepthTree();

protected:
    void RaiseMouseEvent(Event event) { m_Events[event].Raise(this); }
    void TakeInput();
    void RestoreInput();
    void SortTabStops();
    void ClipRectangles();
    void NotifyEnabledChanged();
    void NotifyOpacityChanged();
    // The common start of a passive control's draw: its area on screen cut by the draw
    // clip, set on the GUI graphics with its opacity and depth. False when nothing is drawn.
    bool BeginDraw(NRectangle& area) const;
    // A skin drawn over the control: white, the control's opacity, depth and width.
    void DrawSkin(GuiImage& image, const NRectangle& area, float height) const;
    // Reads the control's record; false when the stream failed or a count did not fit.
    bool LoadControl(Core::File& file);

    ControlEvent m_Events[kEventCount];
    Math::Point2D m_Position;
    NRectangle m_Rectangle;
    NRectangle m_ClientRectangle;
    NRectangle m_ClippedRectangle;
    NRectangle m_ClippedClientRectangle;
    std::vector<Core::SmartPointer<Control>> m_Children;
    std::vector<Core::SmartPointer<Control>> m_PendingRemovals;
    Control* m_Parent = nullptr;
    Control* m_LastAddedChild = nullptr;
    Control* m_InputChild = nullptr;
    Core::String m_Name;
    Core::SmartPointer<Cursor> m_Cursor;
    Math::Color m_ModulationColor{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Color m_TextModulationColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_Opacity = 1.0f;
    bool m_Visible = true;
    bool m_Enabled = true;
    bool m_TabStop = true;
    bool m_Focused = false;
    bool m_InitialFocusPending = true;
    std::int32_t m_TabIndex = 0;
    Core::String m_Text;
    Core::String m_FontName;
    Core::SmartPointer<Engine::BitmapFont> m_Font;
    Core::SmartPointer<Engine::StringRenderContext> m_TextRenderContext;
    Core::String m_Skin;
    float m_Depth = 0.0f;
    std::int32_t m_ClipMode = ClipToParentClient;
    std::int32_t m_CurrentTabStop = -1;
    std::int32_t m_PreviousTabStop = -1;
    // Counted, so an object a script attached cannot be freed under the control.
    Core::SmartPointer<Core::Object> m_UserData;
    std::vector<Core::SmartPointer<Control>> m_TabStops;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    Math::Point2D m_PreviousMousePosition{0.0f, 0.0f};
    bool m_MouseEntered = false;
    bool m_MousePressed = false;
    bool m_SubControl = false;
    bool m_ClickPending = false;
    float m_DoubleClickMinTime = 0.1f;
    float m_DoubleClickMaxTime = 0.5f;
    float m_ClickTimer = 0.0f;
    bool m_ClickOnEnter = true;
    bool m_UnderMouse = false;
    Math::Point2D m_MousePosition{0.0f, 0.0f};
    Core::SmartPointer<Control> m_BringToFrontChild;
};

// The control's font loaded through the application's font cache; null without one.
Core::SmartPointer<Engine::BitmapFont> LoadGuiFont(const Core::String& name);

} // namespace GUI
