// The landed spear lifted out of the ground it went through. Ground lines stop a shape
// only on their open side, and a spear that falls tail first (turned over by a bird that
// stopped it, say) can slip its shaft through the line until its point meets it: it
// would stand buried, its centre under the ground, out of the squatting character's
// reach.
#pragma once

#include <cstdint>

namespace Kelvane {
class GameObject;
}

namespace SpearOutOfGround {

// When the spear's centre lies behind a ground line (user id `groundUserId`) it touches
// this frame, it is put as far in front of that line as it was behind it, without a sweep
// from the old place: it stands on its tail where it landed. Otherwise nothing changes.
// True when it was moved.
bool Lift(Kelvane::GameObject& spear, std::uint32_t groundUserId);

} // namespace SpearOutOfGround
