// A check box whose click checks it and unchecks the other radio buttons of its parent.
#pragma once

#include "gui/CheckBox.h"

namespace GUI {

class RadioButton : public CheckBox {
    CORE_DECLARE_CLASS(GUI::RadioButton)

public:
    static constexpr const char* kScriptName = "RadioButton";
    // The whole default control.
    explicit RadioButton(lua_State* state);
    int PushToLua(lua_State* state) override;
    static const LuaMethodEntry<RadioButton> s_ScriptMethods[];

    RadioButton();

    void OnClick() override;
    void SetChecked(bool checked) override;
};

} // namespace GUI
