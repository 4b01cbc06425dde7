// Where an object's centre stands along a static line it touches.
#include "game/player/GroundContacts.h"

#include "collision/CollisionEngine.h"
#include "collision/StaticShapes.h"
#include "framework/GameServices.h"
#include "math/LineSegment2D.h"

namespace GroundContacts {

void PlaceAlongLine(const Collision2D::ContactResult& contact, const Math::Point2D& centre, Contact& place) {
    // Set first, because the early returns below leave these values as the answer.
    place.underCentre = true;
    place.pastEnd = Math::Vector2D(0.0f, 0.0f);
    const Collision2D::CollisionEngine* engine = Kelvane::GetCollisionEngine();
    const Collision2D::StaticCollisionLineSegment* segment =
        engine != nullptr ? engine->FindStaticLineSegment(static_cast<std::uint32_t>(contact.id)) : nullptr;
    const Math::LineSegment2D* line = segment != nullptr ? segment->GetLineSegment() : nullptr;
    if (line == nullptr) return;
    Math::Vector2D along = line->GetDirection();
    const float length2 = Math::DotProduct(along, along);
    // Negated so that a NaN length returns here too, along with a line of no length, which has no
    // direction to normalize.
    if (!(length2 > 0.0f)) return;
    // Projection scaled by the line's length, hence the bound length2: with along (10, 0), a
    // centre 12 along from point A gives 120 > 100, past the far end.
    const float t = Math::DotProduct(centre.Subtract(line->GetPointA()), along);
    if (t >= 0.0f && t <= length2) return;
    place.underCentre = false;
    // Must follow the range test, which needs the unscaled direction.
    along.Normalize();
    place.pastEnd = t < 0.0f ? along.GetNegated() : along;
}

} // namespace GroundContacts
