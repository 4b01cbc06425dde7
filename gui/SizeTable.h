// Sizes in scripts: tables with the number fields "Width" and "Height", made by the
// global script function CreateSize.
#pragma once

#include "math/Point2D.h"

struct lua_State;

namespace GUI {

// A new size table (x the width, y the height) on the stack. Returns 1.
int PushSize(lua_State* state, const Math::Point2D& size);
// The size at `index`: (0, 0) when the value is not a table; a table whose fields are
// missing or not numbers raises the standard bad-argument error.
Math::Point2D ReadSize(lua_State* state, int index);

} // namespace GUI
