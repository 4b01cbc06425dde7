// Numbers a script sets on what a saved game keeps (a body, a force, a joint, an object's
// pose): held to the bound the engine's record readers hold a saved number to
// (math/SavedValueBounds.h), so that whatever a script can set, a load reads back. A number
// past it raises a script error that names the value, and sets nothing.
#pragma once

#include "math/Point2D.h"
#include "math/Vector2D.h"

struct lua_State;

namespace ScriptNumbers {

// Raises a script error ("JointAngularMotor's speed is 1e+20, outside -1e+15 to 1e+15")
// unless `value` is a number within the saved bound.
void CheckSaved(lua_State* state, double value, const char* what);

// The number at `index` (Lua's argument error for anything else), within the saved bound.
float SavedNumber(lua_State* state, int index, const char* what);

// The number at `index`, within `lowest` to `highest` (a narrower range than the saved bound,
// for a number that play multiplies into a saved value or that grows one with it).
float NumberWithin(lua_State* state, int index, const char* what, float lowest, float highest);

// The same for an argument that may be left out: false, and `value` untouched, when the
// value at `index` is not a number (setters that ignore anything else keep doing so).
bool SavedNumberIfGiven(lua_State* state, int index, float& value, const char* what);

// A point or vector table at `index`, read as GetPoint2DFromLua reads it, each part within
// the saved bound; a value that is not a table gives (0, 0), as there.
Math::Point2D SavedPoint(lua_State* state, int index, const char* what);
Math::Vector2D SavedVector(lua_State* state, int index, const char* what);

// A number the engine keeps times `factor` (a body's velocity, kept times the physics
// scale): within the saved bound divided by the factor, so that what is kept is within the
// saved bound ("a game object's speed is 1e+14, outside -6.6666667e+13 to 6.6666667e+13" at
// a scale of 15). A vector's parts are held to it each.
float SavedScaledNumber(lua_State* state, int index, const char* what, float factor);
Math::Vector2D SavedScaledVector(lua_State* state, int index, const char* what, float factor);

// A number the engine keeps beside its inverse (a mass, an inertia, the largest step):
// within the saved bound, and 0 or large enough that its inverse is within the bound too.
float SavedWithInverse(lua_State* state, int index, const char* what);

// The size of a solver row's bound (a motor's maximum torque, the row bounded to minus it
// and plus it): any number from 0 up, its largest value the engine's "no bound". Infinity
// (math.huge) stands for that too and is taken as `plusInfinity`, the largest float. A
// negative number (bounds the wrong way round, which drive the bodies at full torque
// whatever the speed) or no number raises a script error.
float RowBound(lua_State* state, int index, const char* what, float plusInfinity);

} // namespace ScriptNumbers
