// The script names of the keyboard and the mouse ("KeyboardImp", "MouseImp"), which
// their classes do not carry as a member.
#pragma once

#include "bindings/ScriptClass.h"

#include "input/KeyboardImp.h"
#include "input/MouseImp.h"

template <>
struct ScriptClass<Input::KeyboardImp> : ScriptClassDefaults<Input::KeyboardImp> {
    static constexpr const char* Name() { return "KeyboardImp"; }
};

template <>
struct ScriptClass<Input::MouseImp> : ScriptClassDefaults<Input::MouseImp> {
    static constexpr const char* Name() { return "MouseImp"; }
};
