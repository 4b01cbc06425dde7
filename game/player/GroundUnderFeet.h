// Whether a character stands on ground, and what ground that does not hold it does to it.
// Ground lines hold things up only from their open side and only where they reach: the
// collision keeps an object whose edge lies on a line's end in contact with it, from
// behind (a jump that falls short of a pit's far wall brings the character's head to rest
// on the corner) or beside it (the character's round bottom on the corner of a pit's edge,
// its centre already over the pit). Neither is ground, and neither may hold the character
// in the air.
#pragma once

#include <cstdint>

namespace Kelvane {
class GameObject;
}

namespace GroundUnderFeet {

// True when `character` touches this frame a static line of user id `groundUserId` that
// reaches under its centre, at a point whose normal (towards the line's open side) has
// the centre in front of it. A line's end the centre has passed (the top corner of a
// pit's wall) is no footing: taken for ground, it held the character there under the
// ground's light hold while its round bottom rolled off the corner for seconds.
bool Touches(const Kelvane::GameObject& character, std::uint32_t groundUserId);

// Not rising, a character that touches ground lines only from behind is moved, without
// a sweep, behind the line it touches by one unit more than its collision thickness:
// no longer held, it falls on. True when it was moved.
bool DropPastGroundBehind(Kelvane::GameObject& character, std::uint32_t groundUserId);

// A character held up only by the ends of ground lines its centre has passed (no line of
// any user id that holds it up reaches under it, and no solid sprite holds it up) and
// that is not already moving on over them at kTipOffSpeed tips off: its velocity along the line, out past the end, becomes
// kTipOffSpeed. Balanced on a corner it would otherwise roll off it slowly, the slower
// the nearer its centre is to the corner, and pushed against a corner below its centre
// it would climb it as a ramp while it pushed. True when it was tipped.
bool TipOffLineEnds(Kelvane::GameObject& character, std::uint32_t groundUserId);

// In the body's velocity units (a walk reaches 12): about two pixels a frame at 60 frames
// a second, so that the round bottom clears a corner in a few frames.
constexpr float kTipOffSpeed = 8.0f;

// What the in-the-air update does each frame with ground that does not hold the
// character: DropPastGroundBehind, else TipOffLineEnds.
void LetGoOfFalseFooting(Kelvane::GameObject& character, std::uint32_t groundUserId);

} // namespace GroundUnderFeet
