// Hands the C heap's free pages back to the system. The allocator keeps what was freed
// for later requests, in every thread's arena; a level that ends frees tens of megabytes
// the next level may never ask for again, and without this they stay resident.
#pragma once

namespace Core {

// Returns the heap's wholly free pages to the system; the blocks in use do not move.
// Costs a walk of the free lists: call it where much was just freed (a level's end),
// not every frame.
void ReturnFreedMemory();

} // namespace Core
