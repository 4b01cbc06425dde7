// Shared pieces of the meshes built from quads of two triangles (text glyphs, tile-map
// cells, particles): the blended subset over all of them, and the corner orders.
#pragma once

#include "engine/Mesh.h"

namespace Engine {

// A quad's six vertices as corners 0, 1, 2, 2, 3, 0 (counter-clockwise from the
// bottom-left corner).
constexpr int kQuadVertexCorners[6] = {0, 1, 2, 2, 3, 0};

// Appends one subset covering indices 0 .. 6 x quads - 1, without material, blended.
void AddBlendedQuadSubset(Mesh& mesh, int quads);

// Writes the four (u, v) corners of a quad in the order bottom-left, bottom-right,
// top-right, top-left.
void SetQuadTexCoords(float coordinates[8], float left, float bottom, float right, float top);

} // namespace Engine
