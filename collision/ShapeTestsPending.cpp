// The shape-against-shape tests of moving objects and the tests against the static
// world. They are not built yet: until they are, each finds no contact and records
// nothing, so swept pairs and statics produce no results while the rectangle test does.
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"

namespace Collision2D {


void DynamicObject::SweepAgainstStaticCircle(StaticCollisionCircle&, const std::uint8_t&) {}
void DynamicObject::SweepAgainstStaticLineSegment(StaticCollisionLineSegment&, const std::uint8_t&) {}
void DynamicObject::TestAgainstStaticCircle(StaticCollisionCircle&, const std::uint8_t&) {}
void DynamicObject::TestAgainstStaticLineSegment(StaticCollisionLineSegment&, const std::uint8_t&) {}

} // namespace Collision2D
