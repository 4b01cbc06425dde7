// Shared pieces of the quad meshes: the blended subset and the corner order.
#include "engine/QuadGeometry.h"

namespace Engine {

void AddBlendedQuadSubset(Mesh& mesh, int quads) {
    MeshSubset subset;
    subset.m_FirstIndex = 0;
    subset.m_LastIndex = 6 * quads - 1;
    subset.m_Material = -1;
    subset.m_Blended = 1;
    mesh.AddSubset(subset);
}

void SetQuadTexCoords(float coordinates[8], float left, float bottom, float right, float top) {
    coordinates[0] = left;
    coordinates[1] = bottom;
    coordinates[2] = right;
    coordinates[3] = bottom;
    coordinates[4] = right;
    coordinates[5] = top;
    coordinates[6] = left;
    coordinates[7] = top;
}

} // namespace Engine
