// Property accessors of fields that refer to a shape held elsewhere (a Math::Circle2D* or
// Math::LineSegment2D* member of a collision shape).
#pragma once

struct lua_State;

// Pushes the shape the field refers to as a new userdata of its class, or nil when the
// field holds none. Instantiated for Math::Circle2D and Math::LineSegment2D.
template <class Shape>
int GetShapeProperty(lua_State* state, void* field);

// Copies the geometry of the Circle2D at stack index 3 (centre and radius) into the circle
// the field refers to. Nothing happens when the field holds none; a value that is not a
// Circle2D raises Lua's argument error for argument 3. Never writes outside the held shape.
int SetCircleProperty(lua_State* state, void* field);
// The same for a LineSegment2D and its two end points.
int SetLineSegmentProperty(lua_State* state, void* field);
