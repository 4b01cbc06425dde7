// The contacts an object has this frame with the static lines of its level, each seen as
// the normal there (towards the line's open side, or from a line's end towards the
// object), how far the object's centre lies in front of it (negative: behind), and
// whether the line reaches under the centre at all. Ground lines hold things up only
// from their open side and only where they are: a line's end met by an object whose
// centre has passed it is a corner the object rolls off, not ground it rests on. The
// spear's landing and the character's footing ask these, and the character's footing asks
// the same of the sprites it touches.
#pragma once

#include "collision/ResultRecords.h"
#include "framework/CollisionData.h"
#include "framework/GameObject.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <cstddef>
#include <cstdint>

namespace GroundContacts {

// One contact point with a static line.
struct Contact {
    std::uint32_t userId = 0;
    Math::Vector2D normal;
    float front = 0.0f;
    // The centre's foot on the line falls between the line's two ends.
    bool underCentre = true;
    // Unit, along the line and out past the end the centre has passed; zero while the
    // line reaches under the centre.
    Math::Vector2D pastEnd;
};

// Where `centre` stands along the static line of `contact`: fills `underCentre` and
// `pastEnd`. A line the collision engine no longer holds (none runs, or it was removed)
// is taken to reach under the centre.
void PlaceAlongLine(const Collision2D::ContactResult& contact, const Math::Point2D& centre, Contact& place);

// Calls visit(contact) for every contact point of `object` with a static line; a point
// whose normal has no direction is skipped.
template <class Visit>
void ForEachLine(const Kelvane::GameObject& object, Visit visit) {
    const Kelvane::CollisionData data = object.GetCollisionData();
    const Math::Point2D centre(object.GetPositionX(), object.GetPositionY());
    for (std::size_t i = 0; i < data.GetLineSegmentsCount(); ++i) {
        const Collision2D::ContactResult* result = data.GetLineSegmentResult(i);
        if (result == nullptr) continue;
        Contact line;
        line.userId = result->userId;
        PlaceAlongLine(*result, centre, line);
        const std::int32_t points = result->numberOfIntersectedPoints < 4 ? result->numberOfIntersectedPoints : 4;
        for (std::int32_t k = 0; k < points; ++k) {
            Contact contact = line;
            contact.normal = result->normal[k];
            if (!(contact.normal.GetLength() > 0.001f)) continue;
            contact.normal.Normalize();
            contact.front = Math::DotProduct(centre.Subtract(result->contactPoint[k]), contact.normal);
            visit(static_cast<const Contact&>(contact));
        }
    }
}

// Calls visit(partner, contact) for every contact point of `object` with another object's
// shapes (a sprite's lines and circles), the normal pointing from the partner towards
// `object`; `userId` is the partner shape's and `underCentre` is left true. Partners that
// no longer exist and points whose normal has no direction are skipped.
template <class Visit>
void ForEachSpriteShape(const Kelvane::GameObject& object, Visit visit) {
    const Kelvane::CollisionData data = object.GetCollisionData();
    const Math::Point2D centre(object.GetPositionX(), object.GetPositionY());
    const auto visitPoints = [&](const Kelvane::GameObject& partner, const Collision2D::ContactResult& result) {
        const std::int32_t points = result.numberOfIntersectedPoints < 4 ? result.numberOfIntersectedPoints : 4;
        for (std::int32_t k = 0; k < points; ++k) {
            Contact contact;
            contact.userId = result.userId;
            contact.normal = result.normal[k];
            if (!(contact.normal.GetLength() > 0.001f)) continue;
            contact.normal.Normalize();
            contact.front = Math::DotProduct(centre.Subtract(result.contactPoint[k]), contact.normal);
            visit(static_cast<const Kelvane::GameObject&>(partner), static_cast<const Contact&>(contact));
        }
    };
    for (std::size_t i = 0; i < data.GetSpritesCount(true); ++i) {
        const Collision2D::DGEO_C* result = data.GetGeometryResult(i);
        const Kelvane::GameObject* partner = data.GetCollidedSprite(i, true);
        if (result == nullptr || partner == nullptr) continue;
        const auto used = [](std::size_t size, std::int32_t count) {
            return count <= 0 ? std::size_t{0} : (static_cast<std::size_t>(count) < size ? static_cast<std::size_t>(count) : size);
        };
        for (std::size_t l = 0; l < used(result->lineSegments.size(), result->currentLineSegmentsNumber); ++l)
            visitPoints(*partner, result->lineSegments[l]);
        for (std::size_t c = 0; c < used(result->circles.size(), result->currentCirclesNumber); ++c)
            visitPoints(*partner, result->circles[c]);
    }
}

// ForEachLine over the lines of user id `userId` only.
template <class Visit>
void ForEach(const Kelvane::GameObject& object, std::uint32_t userId, Visit visit) {
    ForEachLine(object, [&](const Contact& contact) {
        if (contact.userId == userId) visit(contact);
    });
}

} // namespace GroundContacts
