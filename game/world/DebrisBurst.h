// The burst that a breaking rock, a splashing water and a landing harmful projectile
// scatter: copies of a template sprite flung out under gravity, each with a short life.
#pragma once

#include "math/Point2D.h"

#include <cstdint>

namespace DebrisBurst {

// One row of the burst: which template, how many pieces and how they are flung.
enum class Kind { Projectile, Rock, Water };

// Clones the template of `kind` once per piece, names the clones prefix + 0, 1, 2, ...,
// and adds them to layer 1. `origin` is the bursting object's position (rock and
// projectile) or the character's (water). Random values are drawn per piece in the order
// frame, vy, vx, opacity (water), position, rotation, y scale, x scale, spin. A piece whose
// clone cannot be made is skipped. Returns the pieces added.
std::int32_t Spawn(Kind kind, const Math::Point2D& origin);

} // namespace DebrisBurst
