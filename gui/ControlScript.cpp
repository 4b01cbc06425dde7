// Script face of the control base: "Control" and the methods every control class shares.
#include "gui/Control.h"

#include "core/ScriptUserdata.h"
#include "framework/script/LuaValues.h"
#include "gui/HUD.h"
#include "gui/NRectangle.h"
#include "gui/ScriptArguments.h"
#include "gui/SizeTable.h"
#include "math/ScriptSupport.h"

#include <cmath>

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

namespace {

// Script names of every bound control class, so an argument of any of them is found.
const char* const kControlScriptNames[] = {"Control", "Form",     "Button",    "CheckBox", "RadioButton",
                                           "Label",   "GroupBox", "PictureBox", "ProgressBar",
                                           "ScrollBar", "ListBox", "TextBox", "TextEdit", "ComboBox"};

// One value: PushColorToLua gives the table's stack index, which counts the arguments below it.
int PushColor(lua_State* state, const Math::Color& color) {
    // The table is the call's one result, whatever index the helper reports.
    PushColorToLua(state, color.r, color.g, color.b, color.a);
    return 1;
}

// A copy that only the script's userdata holds: collecting it frees the copy, so a script
// asking every frame leaks nothing.
int PushRectangleCopy(lua_State* state, const NRectangle& rectangle) {
    // The script gets a snapshot: changing it does not move the control, and a later move of the
    // control does not show in it.
    NRectangle* copy = new (__FILE__, __LINE__) NRectangle(rectangle);
    return Core::PushOwnedValueUserdata(
        state, copy, [](void* value) { delete static_cast<NRectangle*>(value); }, NRectangle::kScriptName);
}

// Zero results for a null control, which the script reads as nil.
int PushControl(lua_State* state, Control* control) {
    if (control == nullptr) return 0;
    return control->PushToLua(state);
}

// A number argument as an index of a list; false for a value outside the int range.
bool IndexArgument(lua_State* state, long long& index) {
    // The bounds keep the cast defined, since converting NaN, an infinity or a number beyond long
    // long is undefined behaviour. The fraction is cut toward zero, so 2.9 gives 2 and -0.5 gives
    // 0, which passes the caller's test for negatives.
    const double number = lua_tonumber(state, kFirstArgument);
    if (!std::isfinite(number) || number < -1e15 || number > 1e15) return false;
    index = static_cast<long long>(number);
    return true;
}

} // namespace

// Tries the listed class names in turn, and the first one that fits the userdata decides the
// result. The void pointer becomes a Core::Object before the dynamic_cast, because dynamic_cast
// cannot start from void. A class whose script name is absent from the list is not found here, so
// a new control class needs its name added.
Control* Control::FromScript(lua_State* state, int index) {
    for (const char* name : kControlScriptNames) {
        void* object = Core::ToScriptObject(state, index, name);
        if (object != nullptr) return dynamic_cast<Control*>(static_cast<Core::Object*>(object));
    }
    return nullptr;
}

// Built from a script as (position, size), read from stack slots 1 and 2. With fewer than two
// values the defaults of the plain constructor stay, and a first value that is no table skips just
// the position.
Control::Control(lua_State* state) : Control() {
    if (state == nullptr || lua_gettop(state) < 2) return;
    if (lua_istable(state, 1)) Control::SetPosition(ReadPoint(state, 1));
    const Math::Point2D size = ReadSize(state, 2);
    m_Width = size.x;
    m_Height = size.y;
    // Called once, after both fields are set. The object is still a plain Control while this
    // constructor runs, so a derived class's own OnResize is not reached from here.
    OnResize();
}

// The name given here has to be among kControlScriptNames for FromScript to find the object again.
int Control::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

// Takes either two numbers or one point table, testing the numbers first. Other arguments leave
// the control where it is.
int Control::ScriptSetPosition(lua_State* state) {
    const int count = GetArgumentCount(state);
    if (count >= 2 && IsNumber(state, kFirstArgument) && IsNumber(state, kSecondArgument)) {
        SetPosition(Math::Point2D(static_cast<float>(lua_tonumber(state, kFirstArgument)),
                                  static_cast<float>(lua_tonumber(state, kSecondArgument))));
    } else if (count >= 1 && IsTable(state, kFirstArgument)) {
        SetPosition(ReadPoint(state, kFirstArgument));
    }
    return 0;
}

// The other coordinate comes from m_Position, so a control at (10, 20) given 5 goes to (5, 20).
// When NumberArgument finds no usable value, nothing is changed.
int Control::ScriptSetPositionX(lua_State* state) {
    float x = 0.0f;
    if (NumberArgument(state, x)) SetPosition(Math::Point2D(x, m_Position.y));
    return 0;
}

int Control::ScriptSetPositionY(lua_State* state) {
    float y = 0.0f;
    if (NumberArgument(state, y)) SetPosition(Math::Point2D(m_Position.x, y));
    return 0;
}

// The stored position, the same value the X and Y setters build on, not the one
// GetAbsolutePosition works out.
int Control::ScriptGetPosition(lua_State* state) { return PushPoint(state, m_Position); }
int Control::ScriptGetPositionX(lua_State* state) { return PushNumber(state, m_Position.x); }
int Control::ScriptGetPositionY(lua_State* state) { return PushNumber(state, m_Position.y); }

int Control::ScriptSetWidth(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetWidth(value);
    return 0;
}

int Control::ScriptSetHeight(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetHeight(value);
    return 0;
}

int Control::ScriptGetWidth(lua_State* state) { return PushNumber(state, m_Width); }
int Control::ScriptGetHeight(lua_State* state) { return PushNumber(state, m_Height); }

int Control::ScriptSetControlSize(lua_State* state) {
    if (HasArgument(state)) SetControlSize(ReadSize(state, kFirstArgument));
    return 0;
}

int Control::ScriptGetControlSize(lua_State* state) { return PushSize(state, GetControlSize()); }

int Control::ScriptSetSkin(lua_State* state) {
    Core::String value;
    if (StringArgument(state, value)) SetSkin(value);
    return 0;
}

int Control::ScriptGetSkin(lua_State* state) { return PushString(state, m_Skin); }

int Control::ScriptSetText(lua_State* state) {
    Core::String value;
    if (StringArgument(state, value)) SetText(value);
    return 0;
}

int Control::ScriptGetText(lua_State* state) { return PushString(state, GetText()); }

int Control::ScriptSetVisible(lua_State* state) {
    bool value = false;
    if (BoolArgument(state, value)) SetVisible(value);
    return 0;
}

// Reports the effective state, not the flag a script last set, so the two can differ. Opacity and
// enabled are read back in the same way.
int Control::ScriptGetVisible(lua_State* state) { return PushBool(state, GetEffectiveVisible()); }

int Control::ScriptSetFont(lua_State* state) {
    Core::String value;
    if (StringArgument(state, value)) SetFont(value);
    return 0;
}

int Control::ScriptGetFont(lua_State* state) { return PushString(state, m_FontName); }

int Control::ScriptSetModulationColor(lua_State* state) {
    // Anything but a table is ignored and the old colour stays.
    if (HasArgument(state) && IsTable(state, kFirstArgument)) SetModulationColor(GetColorFromLua(state, kFirstArgument));
    return 0;
}

int Control::ScriptGetModulationColor(lua_State* state) { return PushColor(state, m_ModulationColor); }

int Control::ScriptSetTextModulationColor(lua_State* state) {
    // Written straight to the field, with no setter in between; a form reads it afresh each time
    // it draws its caption text.
    if (HasArgument(state) && IsTable(state, kFirstArgument)) m_TextModulationColor = GetColorFromLua(state, kFirstArgument);
    return 0;
}

int Control::ScriptGetTextModulationColor(lua_State* state) { return PushColor(state, m_TextModulationColor); }

int Control::ScriptSetOpacity(lua_State* state) {
    float value = 0.0f;
    if (NumberArgument(state, value)) SetOpacity(value);
    return 0;
}

int Control::ScriptGetOpacity(lua_State* state) { return PushNumber(state, GetEffectiveOpacity()); }

int Control::ScriptSetEnabled(lua_State* state) {
    bool value = false;
    if (BoolArgument(state, value)) SetEnabled(value);
    return 0;
}

int Control::ScriptGetEnabled(lua_State* state) { return PushBool(state, GetEffectiveEnabled()); }

int Control::ScriptSetName(lua_State* state) {
    Core::String value;
    // Stored as given, with no check that the name is unique.
    if (StringArgument(state, value)) m_Name = value;
    return 0;
}

int Control::ScriptGetName(lua_State* state) { return PushString(state, m_Name); }

int Control::ScriptSetTabStop(lua_State* state) {
    bool value = false;
    if (BoolArgument(state, value)) SetTabStop(value);
    return 0;
}

int Control::ScriptGetTabStop(lua_State* state) { return PushBool(state, m_TabStop); }

int Control::ScriptSetTabIndex(lua_State* state) {
    float value = 0.0f;
    // Checked before the cast, because converting a float outside the int32 range is undefined;
    // 2e9 lies just under the limit of 2147483647. So 2.7 becomes 2, while 1e10 or NaN keeps the
    // old index.
    if (NumberArgument(state, value) && std::isfinite(value) && std::fabs(value) < 2e9f)
        m_TabIndex = static_cast<std::int32_t>(value);
    return 0;
}

int Control::ScriptGetTabIndex(lua_State* state) { return PushNumber(state, static_cast<float>(m_TabIndex)); }

int Control::ScriptDestroy(lua_State*) {
    Destroy();
    return 0;
}

int Control::ScriptGetRectangle(lua_State* state) { return PushRectangleCopy(state, m_Rectangle); }

int Control::ScriptGetClientRectangle(lua_State* state) { return PushRectangleCopy(state, m_ClientRectangle); }

int Control::ScriptGetFocused(lua_State* state) { return PushBool(state, m_Focused); }

// Only controls are taken: any other value would have to be dereferenced unchecked.
int Control::ScriptSetUserData(lua_State* state) {
    if (!HasArgument(state)) return 0;
    // An argument that is no control makes FromScript return null, which clears the earlier value;
    // a call with no argument keeps it.
    m_UserData = FromScript(state, kFirstArgument);
    return 0;
}

int Control::ScriptGetUserData(lua_State* state) {
    // No stored control means no results, so the script reads nil.
    if (!m_UserData) return 0;
    return m_UserData->PushToLua(state);
}

int Control::ScriptAddControl(lua_State* state) {
    if (!HasArgument(state)) return 0;
    AddControl(FromScript(state, kFirstArgument));
    return 0;
}

int Control::ScriptGetControl(lua_State* state) {
    if (!HasArgument(state)) return 0;
    // The exact type is tested because lua_isnumber also accepts numeric strings: a child named
    // "3" must be looked up by name, not by index.
    if (lua_type(state, kFirstArgument) == LUA_TNUMBER) {
        long long index = 0;
        // Negatives have to go before the cast to size_t, where -1 would turn into a huge index.
        // The number is passed on without subtracting one, so a script's 0 reaches GetChild as 0.
        if (!IndexArgument(state, index) || index < 0) return 0;
        return PushControl(state, GetChild(static_cast<std::size_t>(index)));
    }
    Core::String name;
    if (StringArgument(state, name)) return PushControl(state, FindChild(name));
    return 0;
}

// A control without a parent gives the script nil.
int Control::ScriptGetParent(lua_State* state) { return PushControl(state, m_Parent); }

int Control::ScriptGetControlsCount(lua_State* state) { return PushNumber(state, static_cast<float>(m_Children.size())); }

int Control::ScriptUpdatePosition(lua_State*) {
    UpdatePosition();
    return 0;
}

// Both lists expand into one entry for each script name. The null pair marks the end of the table,
// so further entries belong before it.
const LuaMethodEntry<Control> Control::s_ScriptMethods[] = {
    CONTROL_SCRIPT_METHODS(LUA_METHOD_ENTRY, Control)
    CONTROL_UPDATE_POSITION_SCRIPT_METHOD(LUA_METHOD_ENTRY, Control)
    {nullptr, nullptr},
};

} // namespace GUI
