// The state the waterfall's and the summit's spears add to SpearClass's: both can be put
// back in the middle of a throw, and both keep that in one flag.
#pragma once

#include "framework/StateFields.h"

// After SpearClass's fields in the record and the hash; OnStart sets it to its start value.
struct SpearRespawnFields {
    // Put back during a throw (into the water, or out of play): the landing follows at
    // once and the spear respawns again.
    bool respawned = false;

    KELVANE_STATE_FIELDS("the spear", respawned)
};
