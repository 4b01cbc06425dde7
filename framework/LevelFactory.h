// The game's numbered list of levels, built on demand: the game asks it for a level when
// the game starts and at every level switch.
#pragma once

#include "core/Object.h"
#include "core/String.h"

#include <cstdint>

namespace Kelvane {

class Level;

class LevelFactory : public Core::Object {
public:
    // Valid indices are 0 to count - 1.
    virtual std::uint32_t GetLevelsCount() = 0;
    // The level of that index with its layers and objects, or null when it could not be
    // built; the game counts it.
    virtual Level* CreateLevel(std::uint32_t index) = 0;
    // Called before every level the game builds after the first, and before a load.
    virtual void Reload() = 0;
    // False when no level has that name.
    virtual bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) = 0;
};

} // namespace Kelvane
