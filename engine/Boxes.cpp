// Box construction and transformation in the engine-wide corner order.
#include "engine/Boxes.h"

#include "math/Matrix4x4.h"

namespace Engine {

// Corners 4 to 7 repeat the x and z of corners 0 to 3 at minY, so corner i + 4 lies straight below
// corner i. Only the corners are filled in here.
Math::Frustum MakeBox(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) {
    Math::Frustum box;
    box.corners[0] = Math::Vector3(maxX, maxY, maxZ);
    box.corners[1] = Math::Vector3(minX, maxY, maxZ);
    box.corners[2] = Math::Vector3(minX, maxY, minZ);
    box.corners[3] = Math::Vector3(maxX, maxY, minZ);
    box.corners[4] = Math::Vector3(maxX, minY, maxZ);
    box.corners[5] = Math::Vector3(minX, minY, maxZ);
    box.corners[6] = Math::Vector3(minX, minY, minZ);
    box.corners[7] = Math::Vector3(maxX, minY, minZ);
    return box;
}

Math::Frustum TransformBox(const Math::Frustum& box, const Math::Matrix4x4& matrix) {
    // Copying the whole box first carries its origin and planes over unchanged; the loop then
    // replaces only the corners.
    Math::Frustum result = box;
    for (int i = 0; i < 8; ++i) result.corners[i] = Math::TransformPoint(matrix, box.corners[i]);
    return result;
}

} // namespace Engine
