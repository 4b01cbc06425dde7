// The landed spear lifted out of the ground it went through.
#include "game/player/SpearOutOfGround.h"

#include "framework/GameObject.h"
#include "game/player/GroundContacts.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

namespace SpearOutOfGround {

bool Lift(Kelvane::GameObject& spear, std::uint32_t groundUserId) {
    // The deepest the centre lies behind any touched ground line, and that line's normal.
    float deepest = 0.0f;
    Math::Vector2D out;
    GroundContacts::ForEach(spear, groundUserId, [&](const GroundContacts::Contact& contact) {
        if (contact.front < deepest) {
            deepest = contact.front;
            out = contact.normal;
        }
    });
    if (!(deepest < 0.0f)) return false;
    const float lift = -2.0f * deepest;
    spear.SetOldPosition(Math::Point2D(spear.GetPositionX() + out.x * lift, spear.GetPositionY() + out.y * lift));
    return true;
}

} // namespace SpearOutOfGround
