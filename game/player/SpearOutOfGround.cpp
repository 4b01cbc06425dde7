// The landed spear lifted out of the ground it went through.
#include "game/player/SpearOutOfGround.h"

#include "collision/ResultRecords.h"
#include "framework/CollisionData.h"
#include "framework/GameObject.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

namespace SpearOutOfGround {

bool Lift(Kelvane::GameObject& spear, std::uint32_t groundUserId) {
    const Kelvane::CollisionData data = spear.GetCollisionData();
    const Math::Point2D centre(spear.GetPositionX(), spear.GetPositionY());
    // The deepest the centre lies behind any touched ground line, along that line's
    // normal (which points out of the ground, to its open side).
    float deepest = 0.0f;
    Math::Vector2D out;
    for (std::size_t i = 0; i < data.GetLineSegmentsCount(); ++i) {
        const Collision2D::ContactResult* contact = data.GetLineSegmentResult(i);
        if (contact == nullptr || contact->userId != groundUserId) continue;
        const std::int32_t points = contact->numberOfIntersectedPoints < 4 ? contact->numberOfIntersectedPoints : 4;
        for (std::int32_t k = 0; k < points; ++k) {
            Math::Vector2D normal = contact->normal[k];
            if (!(normal.GetLength() > 0.001f)) continue;
            normal.Normalize();
            const Math::Vector2D offset = centre.Subtract(contact->contactPoint[k]);
            const float depth = Math::DotProduct(offset, normal);
            if (depth < deepest) {
                deepest = depth;
                out = normal;
            }
        }
    }
    if (!(deepest < 0.0f)) return false;
    const float lift = -2.0f * deepest;
    spear.SetOldPosition(Math::Point2D(centre.x + out.x * lift, centre.y + out.y * lift));
    return true;
}

} // namespace SpearOutOfGround
