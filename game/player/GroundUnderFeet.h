// Whether a character stands on ground, and what a ground line met from behind does to
// it. Ground lines hold things up only from their open side, but the collision keeps an
// object whose edge lies on a line's end within its thickness in contact with it, even
// from behind: a jump that falls short of a pit's far wall, topped by ground, brings the
// character's head to rest on that corner. Such a contact is no ground, and it must not
// hold the character in the air.
#pragma once

#include <cstdint>

namespace Kelvane {
class GameObject;
}

namespace GroundUnderFeet {

// True when `character` touches this frame a static line of user id `groundUserId` at a
// point whose line normal (towards the line's open side) has the character's centre in
// front of it.
bool Touches(const Kelvane::GameObject& character, std::uint32_t groundUserId);

// Not rising, a character that touches ground lines only from behind is moved, without
// a sweep, behind the line it touches by one unit more than its collision thickness:
// no longer held, it falls on. True when it was moved.
bool DropPastGroundBehind(Kelvane::GameObject& character, std::uint32_t groundUserId);

} // namespace GroundUnderFeet
