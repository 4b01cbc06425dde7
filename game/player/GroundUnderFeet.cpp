// Whether a character stands on ground, and the drop past a ground line met from behind.
#include "game/player/GroundUnderFeet.h"

#include "collision/DynamicObject.h"
#include "collision/ResultRecords.h"
#include "framework/CollisionData.h"
#include "framework/GameObject.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

namespace GroundUnderFeet {

namespace {

// Units past the collision's thickness: a body's edge that far behind a line no longer
// rests on it.
constexpr float kBeyondThickness = 1.0f;

// For each contact point of the character with a ground line: the line's normal there
// and how far the character's centre lies in front of the line (negative: behind).
template <class Visit>
void ForEachGroundPoint(const Kelvane::GameObject& character, std::uint32_t groundUserId, Visit visit) {
    const Kelvane::CollisionData data = character.GetCollisionData();
    const Math::Point2D centre(character.GetPositionX(), character.GetPositionY());
    for (std::size_t i = 0; i < data.GetLineSegmentsCount(); ++i) {
        const Collision2D::ContactResult* contact = data.GetLineSegmentResult(i);
        if (contact == nullptr || contact->userId != groundUserId) continue;
        const std::int32_t points = contact->numberOfIntersectedPoints < 4 ? contact->numberOfIntersectedPoints : 4;
        for (std::int32_t k = 0; k < points; ++k)
            visit(contact->normal[k], Math::DotProduct(centre.Subtract(contact->contactPoint[k]), contact->normal[k]));
    }
}

} // namespace

bool Touches(const Kelvane::GameObject& character, std::uint32_t groundUserId) {
    bool inFront = false;
    ForEachGroundPoint(character, groundUserId, [&](const Math::Vector2D&, float front) {
        inFront |= front > 0.0f;
    });
    return inFront;
}

bool DropPastGroundBehind(Kelvane::GameObject& character, std::uint32_t groundUserId) {
    Math::Vector2D velocity;
    character.GetVelocity(velocity);
    if (velocity.y > 0.0f) return false;
    bool inFront = false;
    bool behind = false;
    Math::Vector2D out;
    ForEachGroundPoint(character, groundUserId, [&](const Math::Vector2D& normal, float front) {
        if (front > 0.0f) {
            inFront = true;
        } else {
            behind = true;
            out = normal;
        }
    });
    if (inFront || !behind || !(out.GetLength() > 0.001f)) return false;
    out.Normalize();
    const Collision2D::DynamicObject* collision = character.GetCollisionObject();
    const float drop = (collision != nullptr ? collision->GetCollisionThickness() : 0.0f) + kBeyondThickness;
    character.SetOldPosition(Math::Point2D(character.GetPositionX() - out.x * drop, character.GetPositionY() - out.y * drop));
    return true;
}

} // namespace GroundUnderFeet
