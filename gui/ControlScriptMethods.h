// The "Control" script methods every bound control class carries, as one list (see
// bindings/README.md); "UpdatePosition" stands apart because the form's table leaves it out.
#pragma once

#include "core/LuaMethodEntry.h"

// Pairs each script name with the member function behind it, in a list that a class turns into its
// method table by passing a macro as X. X is applied to every row with the class, the script name
// and the bare member name, so the same rows serve different classes. Control's table passes
// LUA_METHOD_ENTRY. The rows have no separators, so X must supply the comma, and no end mark, so
// the table adds its own null pair. A new method needs a row here and a member of that name in the
// classes using the list; each row except the last ends in a backslash.
#define CONTROL_SCRIPT_METHODS(X, Class)                           \
    X(Class, "SetPosition", ScriptSetPosition)                     \
    X(Class, "SetPositionX", ScriptSetPositionX)                   \
    X(Class, "SetPositionY", ScriptSetPositionY)                   \
    X(Class, "GetPosition", ScriptGetPosition)                     \
    X(Class, "GetPositionX", ScriptGetPositionX)                   \
    X(Class, "GetPositionY", ScriptGetPositionY)                   \
    X(Class, "SetWidth", ScriptSetWidth)                           \
    X(Class, "SetHeight", ScriptSetHeight)                         \
    X(Class, "GetWidth", ScriptGetWidth)                           \
    X(Class, "GetHeight", ScriptGetHeight)                         \
    X(Class, "SetControlSize", ScriptSetControlSize)               \
    X(Class, "GetControlSize", ScriptGetControlSize)               \
    X(Class, "SetSkin", ScriptSetSkin)                             \
    X(Class, "GetSkin", ScriptGetSkin)                             \
    X(Class, "SetText", ScriptSetText)                             \
    X(Class, "GetText", ScriptGetText)                             \
    X(Class, "SetVisible", ScriptSetVisible)                       \
    X(Class, "GetVisible", ScriptGetVisible)                       \
    X(Class, "SetFont", ScriptSetFont)                             \
    X(Class, "GetFont", ScriptGetFont)                             \
    X(Class, "SetModulationColor", ScriptSetModulationColor)       \
    X(Class, "GetModulationColor", ScriptGetModulationColor)       \
    X(Class, "SetTextModulationColor", ScriptSetTextModulationColor) \
    X(Class, "GetTextModulationColor", ScriptGetTextModulationColor) \
    X(Class, "SetOpacity", ScriptSetOpacity)                       \
    X(Class, "GetOpacity", ScriptGetOpacity)                       \
    X(Class, "SetEnabled", ScriptSetEnabled)                       \
    X(Class, "GetEnabled", ScriptGetEnabled)                       \
    X(Class, "SetName", ScriptSetName)                             \
    X(Class, "GetName", ScriptGetName)                             \
    X(Class, "SetTabStop", ScriptSetTabStop)                       \
    X(Class, "GetTabStop", ScriptGetTabStop)                       \
    X(Class, "SetTabIndex", ScriptSetTabIndex)                     \
    X(Class, "GetTabIndex", ScriptGetTabIndex)                     \
    X(Class, "Destroy", ScriptDestroy)                             \
    X(Class, "GetRectangle", ScriptGetRectangle)                   \
    X(Class, "GetClientRectangle", ScriptGetClientRectangle)       \
    X(Class, "GetFocused", ScriptGetFocused)                       \
    X(Class, "SetUserData", ScriptSetUserData)                     \
    X(Class, "GetUserData", ScriptGetUserData)                     \
    X(Class, "AddControl", ScriptAddControl)                       \
    X(Class, "GetControl", ScriptGetControl)                       \
    X(Class, "GetParent", ScriptGetParent)                         \
    X(Class, "GetControlsCount", ScriptGetControlsCount)

// A list of one row with the same parameters, so a table gains the method by naming this macro
// beside the shared list, as Control's does, and goes without it by leaving the macro out. Moving
// the row into the list above would give it to every table that expands that list.
#define CONTROL_UPDATE_POSITION_SCRIPT_METHOD(X, Class) X(Class, "UpdatePosition", ScriptUpdatePosition)
