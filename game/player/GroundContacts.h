// The contacts an object has this frame with the static lines of one user id, each seen
// as the line's unit normal there (towards the line's open side) and how far the object's
// centre lies in front of the line (negative: behind it). Ground lines hold things up
// only from their open side; the spear's landing and the character's footing ask which
// side of the ground they are on.
#pragma once

#include "collision/ResultRecords.h"
#include "framework/CollisionData.h"
#include "framework/GameObject.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <cstddef>
#include <cstdint>

namespace GroundContacts {

// Calls visit(normal, front) for every contact point of `object` with a static line of
// user id `userId`; a point whose normal has no direction is skipped.
template <class Visit>
void ForEach(const Kelvane::GameObject& object, std::uint32_t userId, Visit visit) {
    const Kelvane::CollisionData data = object.GetCollisionData();
    const Math::Point2D centre(object.GetPositionX(), object.GetPositionY());
    for (std::size_t i = 0; i < data.GetLineSegmentsCount(); ++i) {
        const Collision2D::ContactResult* contact = data.GetLineSegmentResult(i);
        if (contact == nullptr || contact->userId != userId) continue;
        const std::int32_t points = contact->numberOfIntersectedPoints < 4 ? contact->numberOfIntersectedPoints : 4;
        for (std::int32_t k = 0; k < points; ++k) {
            Math::Vector2D normal = contact->normal[k];
            if (!(normal.GetLength() > 0.001f)) continue;
            normal.Normalize();
            visit(static_cast<const Math::Vector2D&>(normal),
                  Math::DotProduct(centre.Subtract(contact->contactPoint[k]), normal));
        }
    }
}

} // namespace GroundContacts
