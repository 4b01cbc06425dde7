// Large blocks (a level's textures, images being decoded) get mappings of their own, so
// freeing them gives their pages back to the system at once. The heap keeps only small
// blocks, whose freed pages play takes up again without faulting them in: trimming the
// heap's free pages would instead make the next frames that reuse them (the graphics
// driver's vertex upload buffer, a megabyte at a time) fault them in one by one.
#pragma once

#include <cstddef>

namespace Core {

// The size from which a block is mapped on its own: above the graphics driver's
// megabyte upload buffers, which play frees and takes again, below any level texture
// worth returning.
constexpr std::size_t kLargeBlockBytes = 2 * 1024 * 1024;

// Sets the C allocator so; once, before the first level loads. Fixing the size also
// stops the allocator from raising it after each large free, which would bring large
// blocks back into the heap.
void MapLargeBlocksApart();

} // namespace Core
