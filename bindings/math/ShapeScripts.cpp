// The 2D shapes in scripts: "Circle2D", "Line2D", "LineSegment2D" and "Ray2D", each with
// the method table and script constructor of its class.
#include "bindings/LuaBinding.h"

#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/LineSegment2D.h"
#include "math/Ray2D.h"

namespace {
const ScriptClassRegistration<Math::Circle2D> s_Circle2D(BindingSlot::Circle2D);
const ScriptClassRegistration<Math::Line2D> s_Line2D(BindingSlot::Line2D);
const ScriptClassRegistration<Math::LineSegment2D> s_LineSegment2D(BindingSlot::LineSegment2D);
const ScriptClassRegistration<Math::Ray2D> s_Ray2D(BindingSlot::Ray2D);
} // namespace
