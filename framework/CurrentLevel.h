// The running game's current level, where the framework's lookups find it. The game sets
// it when a level starts and clears it when the level goes; a level that is destroyed
// while current clears it itself.
#pragma once

namespace Kelvane {

class Level;

void SetCurrentLevel(Level* level);
// Null while no level runs.
Level* GetCurrentLevel();

} // namespace Kelvane
