// Whether a character stands on ground, and the drop past a ground line met from behind.
#include "game/player/GroundUnderFeet.h"

#include "collision/DynamicObject.h"
#include "framework/GameObject.h"
#include "game/player/GroundContacts.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

namespace GroundUnderFeet {

namespace {

// Units past the collision's thickness: a body's edge that far behind a line no longer
// rests on it.
constexpr float kBeyondThickness = 1.0f;

} // namespace

bool Touches(const Kelvane::GameObject& character, std::uint32_t groundUserId) {
    bool inFront = false;
    GroundContacts::ForEach(character, groundUserId,
                            [&](const Math::Vector2D&, float front) { inFront |= front > 0.0f; });
    return inFront;
}

bool DropPastGroundBehind(Kelvane::GameObject& character, std::uint32_t groundUserId) {
    Math::Vector2D velocity;
    character.GetVelocity(velocity);
    if (velocity.y > 0.0f) return false;
    bool inFront = false;
    bool behind = false;
    Math::Vector2D out;
    GroundContacts::ForEach(character, groundUserId, [&](const Math::Vector2D& normal, float front) {
        if (front > 0.0f) {
            inFront = true;
        } else {
            behind = true;
            out = normal;
        }
    });
    if (inFront || !behind) return false;
    const Collision2D::DynamicObject* collision = character.GetCollisionObject();
    const float drop = (collision != nullptr ? collision->GetCollisionThickness() : 0.0f) + kBeyondThickness;
    character.SetOldPosition(Math::Point2D(character.GetPositionX() - out.x * drop, character.GetPositionY() - out.y * drop));
    return true;
}

} // namespace GroundUnderFeet
