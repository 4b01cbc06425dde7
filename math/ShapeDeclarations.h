// What the headers of the four 2D shapes share: the value types and codes of their
// answers, the method-table record of their script faces, and the names they refer to
// without needing their definitions.
#pragma once

#include "math/Point2D.h"
#include "math/Relation.h"
#include "math/Vector2D.h"

#include "core/LuaMethodEntry.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

// The direction queries that a line and a ray answer alike: one script method list for both.
#define MATH_DIRECTION_SCRIPT_METHODS(X, Class)          \
    X(Class, "Perpendicular", ScriptPerpendicular)       \
    X(Class, "Parallel", ScriptParallel)                 \
    X(Class, "AngleBetween", ScriptAngleBetween)         \
    X(Class, "ClassifyToCircle", ScriptClassifyToCircle) \
    X(Class, "Tangent", ScriptTangent)

namespace Math {

class Circle2D;
class Line2D;
class Ray2D;
class LineSegment2D;

} // namespace Math
