// What a scene queues for drawing in one view at most: render items, and the vertices and
// indices their meshes bring to the render batch. A level's nodes add theirs when it has
// loaded, and the render queue sizes its lists and arrays to the sum, so that play draws
// into storage the load has already made.
#pragma once

#include "engine/Mesh.h"

#include <algorithm>
#include <cstddef>

namespace Engine {

struct DrawingSize {
    std::size_t items = 0;        // in the world's lists
    std::size_t screenItems = 0;  // in the screen-space list
    std::size_t vertices = 0;     // batched
    std::size_t indices = 0;

    // One item of `screenSpace` kind.
    void AddItem(bool screenSpace) { ++(screenSpace ? screenItems : items); }
    // One item drawing a whole mesh: a batch sends at most one vertex per index (or per
    // vertex, without indices).
    void AddMeshItem(const Mesh& mesh, bool screenSpace) {
        AddItem(screenSpace);
        const std::size_t sent = std::max(mesh.GetIndices().size(), static_cast<std::size_t>(mesh.GetVertexCount()));
        vertices += sent;
        indices += sent;
    }
};

} // namespace Engine
