// One line of text that sizes the control to itself, over an optional skin.
#pragma once

#include "core/SmartPointer.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"

namespace GUI {

class Label : public Control {
    CORE_DECLARE_CLASS(GUI::Label)

public:
    static constexpr const char* kScriptName = "Label";
    // The whole default control.
    explicit Label(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptSetShowOnlyText(lua_State* state);
    int ScriptGetShowOnlyText(lua_State* state);
    static const LuaMethodEntry<Label> s_ScriptMethods[];

    Label();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void SetText(const Core::String& text) override;
    void OnResize() override;
    void OnFontChanged() override;
    void OnSkinChanged() override;
    void PostUpdate(float seconds) override;
    void UpdatePosition() override;

    void SetShowOnlyText(bool show) { m_ShowOnlyText = show; }
    bool GetShowOnlyText() const { return m_ShowOnlyText; }
    GuiImage* GetImage() const { return m_Image.Get(); }
    // The colour the text was last drawn in.
    const Math::Color& GetDrawnTextColor() const { return m_DrawnTextColor; }

private:
    void FitText();

    Core::SmartPointer<Core::Object> m_Reserved;
    Core::SmartPointer<GuiImage> m_Image;
    bool m_ShowOnlyText = true;
    Math::Color m_DrawnTextColor{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace GUI
