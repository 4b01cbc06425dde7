// Script face of the Form: "Form", the control's methods and its own.
#include "gui/Form.h"

#include "framework/script/LuaValues.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

// Exposes the window to Lua as thin adapters around the C++ methods. A setter parses its argument
// into a local and calls the C++ setter only if a helper accepted it, so a rejected argument
// leaves the form unchanged and raises nothing here. A getter pushes one value and returns the
// number of results Lua should take from the stack. The table at the end ties the script names to
// these adapters. Construction takes no settings from the script: the state is ignored and the
// default form is built.
Form::Form(lua_State*) : Form() {}

// Pushes the object under this class's own name, "Form", so a derived class with its own script
// name needs its own override.
int Form::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

// No member is read after Close(), and the 0 tells Lua that the call yields no results.
int Form::ScriptClose(lua_State*) {
    Close();
    return 0;
}

int Form::ScriptSetModal(lua_State* state) {
    bool value = false;
    // The initial false is only a placeholder: it reaches SetModal() when the helper reports
    // success after writing the value, not when the argument is refused.
    if (BoolArgument(state, value)) SetModal(value);
    return 0;
}

int Form::ScriptGetModal(lua_State* state) { return PushBool(state, GetModal()); }

int Form::ScriptSetShowOnlyControls(lua_State* state) {
    bool value = false;
    if (BoolArgument(state, value)) SetShowOnlyControls(value);
    return 0;
}

int Form::ScriptGetShowOnlyControls(lua_State* state) { return PushBool(state, GetShowOnlyControls()); }

int Form::ScriptSetPicture(lua_State* state) {
    Core::String value;
    // SetPicture() receives a reference to this local string, which ends with the call, so the
    // form has to keep its own copy of the path.
    if (StringArgument(state, value)) SetPicture(value);
    return 0;
}

int Form::ScriptGetPicture(lua_State* state) { return PushString(state, GetPicture()); }

int Form::ScriptSetInactiveModulationColor(lua_State* state) {
    // The presence test runs first and short-circuits, so the table test and the colour conversion
    // see an existing argument. Anything other than a table leaves the old colour. Writing the
    // field directly matches SetInactiveModulationColor(), which does no more than that.
    if (HasArgument(state) && IsTable(state, kFirstArgument)) m_InactiveColor = GetColorFromLua(state, kFirstArgument);
    return 0;
}

int Form::ScriptGetInactiveModulationColor(lua_State* state) {
    PushColorToLua(state, m_InactiveColor.r, m_InactiveColor.g, m_InactiveColor.b, m_InactiveColor.a);
    return 1;  // the table alone, not the arguments below it
}

int Form::ScriptSetCloseButtonVisible(lua_State* state) {
    bool value = false;
    if (BoolArgument(state, value)) SetCloseButtonVisible(value);
    return 0;
}

int Form::ScriptGetCloseButtonVisible(lua_State* state) { return PushBool(state, GetCloseButtonVisible()); }

int Form::ScriptSetCaptionHeight(lua_State* state) {
    float value = 0.0f;
    // Goes through the setter rather than writing the field, so scripts and C++ callers get the
    // same handling of a changed height. The three other border setters follow the same pattern.
    if (NumberArgument(state, value)) SetCaptionHeight(value);
    return 0;
}

int Form::ScriptGetCaptionHeight(lua_State* state) { return PushNumber(state, GetCaptionHeight()); }

int Form::ScriptSetBottomBorderHeight(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetBottomBorderHeight(value);
    return 0;
}

int Form::ScriptGetBottomBorderHeight(lua_State* state) { return PushNumber(state, GetBottomBorderHeight()); }

int Form::ScriptSetLeftBorderWidth(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetLeftBorderWidth(value);
    return 0;
}

int Form::ScriptGetLeftBorderWidth(lua_State* state) { return PushNumber(state, GetLeftBorderWidth()); }

int Form::ScriptSetRightBorderWidth(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetRightBorderWidth(value);
    return 0;
}

int Form::ScriptGetRightBorderWidth(lua_State* state) { return PushNumber(state, GetRightBorderWidth()); }

// The strings are the names scripts call, so renaming one breaks existing scripts even though the
// C++ still compiles. No comma follows the macro, which means its expansion has to end with one
// itself. The null pair marks the end and must stay last; entries placed after it would not be
// reached.
const LuaMethodEntry<Form> Form::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, Form)
    {"Close", &Form::ScriptClose},
    {"SetModal", &Form::ScriptSetModal},
    {"GetModal", &Form::ScriptGetModal},
    {"SetShowOnlyControls", &Form::ScriptSetShowOnlyControls},
    {"GetShowOnlyControls", &Form::ScriptGetShowOnlyControls},
    {"SetPicture", &Form::ScriptSetPicture},
    {"GetPicture", &Form::ScriptGetPicture},
    {"SetInactiveModulationColor", &Form::ScriptSetInactiveModulationColor},
    {"GetInactiveModulationColor", &Form::ScriptGetInactiveModulationColor},
    {"SetCloseButtonVisible", &Form::ScriptSetCloseButtonVisible},
    {"GetCloseButtonVisible", &Form::ScriptGetCloseButtonVisible},
    {"SetCaptionHeight", &Form::ScriptSetCaptionHeight},
    {"GetCaptionHeight", &Form::ScriptGetCaptionHeight},
    {"SetBottomBorderHeight", &Form::ScriptSetBottomBorderHeight},
    {"GetBottomBorderHeight", &Form::ScriptGetBottomBorderHeight},
    {"SetLeftBorderWidth", &Form::ScriptSetLeftBorderWidth},
    {"GetLeftBorderWidth", &Form::ScriptGetLeftBorderWidth},
    {"SetRightBorderWidth", &Form::ScriptSetRightBorderWidth},
    {"GetRightBorderWidth", &Form::ScriptGetRightBorderWidth},
    {nullptr, nullptr},
};

} // namespace GUI
