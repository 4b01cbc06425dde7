// The GUI in scripts: the HUD and its library "HUD", the controls, the rectangle class
// "NRectangle" and the resource-path library "GUI".
#include "bindings/LuaBinding.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/ComboBox.h"
#include "gui/Control.h"
#include "gui/Form.h"
#include "gui/GroupBox.h"
#include "gui/HUD.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "gui/ListItem.h"
#include "gui/NRectangle.h"
#include "gui/PictureBox.h"
#include "gui/ProgressBar.h"
#include "gui/RadioButton.h"
#include "gui/ResourcePaths.h"
#include "gui/ScrollBar.h"
#include "gui/TextBox.h"
#include "gui/TextEdit.h"

namespace {
// GetScriptLibraryFunctions runs during static initialisation, so its table must not depend on
// objects set up dynamically in other source files. Only the pointers to the name and the table
// are stored, and they are read later when the bindings are built, so both have to outlive this
// constructor call.
const ScriptLibraryRegistration s_GuiLibrary(BindingSlot::GuiLibrary, "GUI", GUI::GetScriptLibraryFunctions());
const ScriptClassRegistration<GUI::NRectangle> s_NRectangle(BindingSlot::NRectangle);
const ScriptClassRegistration<GUI::HUD> s_Hud(BindingSlot::HUD);
// luaL_register adds these functions to a global table "HUD" if there is one and creates it
// otherwise. Whether the class or the library is opened first depends on their slots, not on the
// order of these two lines.
const ScriptLibraryRegistration s_HudLibrary(BindingSlot::HudLibrary, "HUD", GUI::HUD::GetScriptLibraryFunctions());
// The controls pass only a slot: their names and method tables come from the class given as the
// template argument.
const ScriptClassRegistration<GUI::Control> s_Control(BindingSlot::Control);
const ScriptClassRegistration<GUI::ListItem> s_ListItem(BindingSlot::ListItem);
const ScriptClassRegistration<GUI::Button> s_Button(BindingSlot::Button);
const ScriptClassRegistration<GUI::ListBox> s_ListBox(BindingSlot::ListBox);
const ScriptClassRegistration<GUI::ComboBox> s_ComboBox(BindingSlot::ComboBox);
const ScriptClassRegistration<GUI::Label> s_Label(BindingSlot::Label);
const ScriptClassRegistration<GUI::PictureBox> s_PictureBox(BindingSlot::PictureBox);
const ScriptClassRegistration<GUI::ScrollBar> s_ScrollBar(BindingSlot::ScrollBar);
const ScriptClassRegistration<GUI::ProgressBar> s_ProgressBar(BindingSlot::ProgressBar);
const ScriptClassRegistration<GUI::CheckBox> s_CheckBox(BindingSlot::CheckBox);
const ScriptClassRegistration<GUI::RadioButton> s_RadioButton(BindingSlot::RadioButton);
const ScriptClassRegistration<GUI::GroupBox> s_GroupBox(BindingSlot::GroupBox);
const ScriptClassRegistration<GUI::Form> s_Form(BindingSlot::Form);
const ScriptClassRegistration<GUI::TextBox> s_TextBox(BindingSlot::TextBox);
const ScriptClassRegistration<GUI::TextEdit> s_TextEdit(BindingSlot::TextEdit);
} // namespace
