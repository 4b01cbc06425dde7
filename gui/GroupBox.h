// A frame with a caption set into its top edge around the controls placed in it.
#pragma once

#include "core/SmartPointer.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"

namespace GUI {

// A control that owns two images of one skin, the frame and the caption strip, and can leave both
// undrawn along with its text. The overrides keep the images in step with the control's size, skin
// and saved form.
class GroupBox : public Control {
    CORE_DECLARE_CLASS(GUI::GroupBox)

public:
    static constexpr const char* kScriptName = "GroupBox";
    // The whole default control.
    explicit GroupBox(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptSetShowOnlyControls(lua_State* state);
    int ScriptGetShowOnlyControls(lua_State* state);
    static const LuaMethodEntry<GroupBox> s_ScriptMethods[];

    GroupBox();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void PostUpdate(float seconds) override;
    void UpdatePosition() override;

    // Takes effect at the next PostUpdate, which then returns before drawing anything.
    void SetShowOnlyControls(bool show) { m_ShowOnlyControls = show; }
    bool GetShowOnlyControls() const { return m_ShowOnlyControls; }
    GuiImage* GetFrameImage() const { return m_Frame.Get(); }
    GuiImage* GetCaptionImage() const { return m_Caption.Get(); }

private:
    // Null when the box is constructed during a HUD load, until Load assigns it.
    Core::SmartPointer<GuiImage> m_Frame;
    Core::SmartPointer<GuiImage> m_Caption;
    bool m_ShowOnlyControls = false;
};

} // namespace GUI
