// Eight-corner boxes in the engine-wide corner order, for the nodes' local boxes.
#pragma once

#include "math/Frustum.h"
#include "math/Matrix4x4.h"

namespace Engine {

// Corners (+x,+y,+z), (-x,+y,+z), (-x,+y,-z), (+x,+y,-z), (+x,-y,+z), (-x,-y,+z),
// (-x,-y,-z), (+x,-y,-z), with + the max and - the min of each axis.
Math::Frustum MakeBox(float minX, float maxX, float minY, float maxY, float minZ, float maxZ);

// Every corner of `box` carried by `matrix`.
Math::Frustum TransformBox(const Math::Frustum& box, const Math::Matrix4x4& matrix);

} // namespace Engine
