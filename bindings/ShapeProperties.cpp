// Shape-reference property accessors.
#include "bindings/ShapeProperties.h"

#include "bindings/LuaBinding.h"

#include "math/Circle2D.h"
#include "math/LineSegment2D.h"

#include "lua.hpp"

namespace {

// The stack index of the assigned value in a field assignment (object, key, value).
constexpr int kValueIndex = 3;

// Used by the setters, where the assigned value is at kValueIndex; Shape selects the binding that
// checks it.
template <class Shape>
const Shape* CheckShape(lua_State* state) {
    return LuaBinding<Shape>::CheckObject(state, kValueIndex);
}

} // namespace

template <class Shape>
int GetShapeProperty(lua_State* state, void* field) {
    // The field is the address of a pointer member, hence the double pointer; the shape it holds
    // may be null.
    Shape* shape = *static_cast<Shape**>(field);
    if (shape == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    shape->PushToLua(state);
    return 1;
}

// The template body is only in this source file, so a shape type used elsewhere needs its
// instantiation here or linking fails.
template int GetShapeProperty<Math::Circle2D>(lua_State*, void*);
template int GetShapeProperty<Math::LineSegment2D>(lua_State*, void*);

int SetCircleProperty(lua_State* state, void* field) {
    // Checked before the field is looked at, so a wrong value raises the error even when no circle
    // is held.
    const Math::Circle2D* value = CheckShape<Math::Circle2D>(state);
    Math::Circle2D* held = *static_cast<Math::Circle2D**>(field);
    if (held != nullptr && value != nullptr) {
        held->SetCenter(value->GetCenter());
        held->SetRadius(value->GetRadius());
    }
    return 0;
}

int SetLineSegmentProperty(lua_State* state, void* field) {
    const Math::LineSegment2D* value = CheckShape<Math::LineSegment2D>(state);
    Math::LineSegment2D* held = *static_cast<Math::LineSegment2D**>(field);
    if (held != nullptr && value != nullptr) {
        // The field keeps its pointer and only the points change, so whatever else refers to this
        // segment sees the new geometry.
        held->SetPointA(value->GetPointA());
        held->SetPointB(value->GetPointB());
    }
    return 0;
}
