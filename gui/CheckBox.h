// A two-state control drawn by its skin alone: the frame shows the state (checked or
// not) and the interaction (focused, normal, disabled, hovered, pressed).
#pragma once

#include "core/SmartPointer.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"

namespace GUI {

// Adds a check state, the image that displays it and an event for its change to the plain control.
// A click travels from Control::Update through OnClick, which flips m_Checked and calls
// OnCheckedChanged, which in turn raises the event for its listeners. Code that sets the state
// through SetChecked gets the new frame but no event.
class CheckBox : public Control {
    CORE_DECLARE_CLASS(GUI::CheckBox)

public:
    static constexpr const char* kScriptName = "CheckBox";
    // The whole default control.
    explicit CheckBox(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptSetChecked(lua_State* state);
    int ScriptGetChecked(lua_State* state);
    static const LuaMethodEntry<CheckBox> s_ScriptMethods[];

    CheckBox();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void SetPosition(const Math::Point2D& position) override;
    using Control::SetPosition;
    void SetVisible(bool visible) override;
    void SetModulationColor(const Math::Color& color) override;
    void OnClick() override;
    void OnAuxiliaryEvent() override;
    void OnMouseClick() override;
    void OnMouseDoubleClick() override;
    void OnMouseEnter() override;
    void OnMouseHover() override;
    void OnMouseLeave() override;
    void OnMouseMove(const MouseEventArgs& args) override;
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void PostUpdate(float seconds) override;
    void UpdatePosition() override;
    void OnEnabledChanged() override;
    void OnOpacityChanged() override;
    void Focus() override;
    void Unfocus() override;
    // An override that does not call this version keeps the listeners of m_CheckedChanged from
    // being told.
    virtual void OnCheckedChanged() { m_CheckedChanged.Raise(this); }

    virtual void SetChecked(bool checked);
    bool GetChecked() const { return m_Checked; }
    ControlEvent& GetCheckedChangedEvent() { return m_CheckedChanged; }
    // The pointer is borrowed, and OnSkinChanged replaces the image, so fetch it again after a
    // skin change.
    GuiImage* GetImage() const { return m_Image.Get(); }

protected:
    explicit CheckBox(const char* skinName);
    // Takes both frames of a pair and shows the one that fits m_Checked.
    void SetFrame(std::uint32_t unchecked, std::uint32_t checked);
    void ApplyFrameRule();

    ControlEvent m_CheckedChanged;
    Core::SmartPointer<GuiImage> m_Image;
    bool m_Checked = false;
};

} // namespace GUI
