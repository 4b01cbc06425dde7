// The script method lists that the keyboard and the mouse share: both answer the same
// four state queries about one key or button code.
#pragma once

#include "core/LuaMethodEntry.h"

#define INPUT_STATE_SCRIPT_METHODS(X, Class)   \
    X(Class, "IsPressed", ScriptIsPressed)     \
    X(Class, "IsTriggered", ScriptIsTriggered) \
    X(Class, "IsDown", ScriptIsDown)           \
    X(Class, "IsUp", ScriptIsUp)

namespace Input {

// Where a script method finds its first argument: its object stays at stack index 1.
constexpr int kFirstScriptArgument = 2;

} // namespace Input
