// Whether a character stands on ground, and the way off ground that does not hold it.
#include "game/player/GroundUnderFeet.h"

#include "collision/DynamicObject.h"
#include "framework/Game.h"
#include "game/app/ContactRules.h"
#include "framework/GameObject.h"
#include "game/player/GroundContacts.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

namespace GroundUnderFeet {

namespace {

// Units past the collision's thickness: a body's edge that far behind a line no longer
// rests on it.
constexpr float kBeyondThickness = 1.0f;

// A contact that pushes the character up, against its gravity.
bool HoldsUp(const GroundContacts::Contact& contact) { return contact.normal.y > 0.0f; }

// A solid object the character rests on from its open side: the waterfall's leaning log,
// up which he walks to the shelf whose line begins at the log's top.
bool StandsOnASprite(const Kelvane::GameObject& character) {
    const Kelvane::Game* game = Kelvane::Game::GetInstance();
    const std::int32_t level = game != nullptr ? static_cast<std::int32_t>(game->GetCurrentLevelIndex()) : -1;
    bool held = false;
    GroundContacts::ForEachSpriteShape(
        character, [&](const Kelvane::GameObject& partner, const GroundContacts::Contact& contact) {
            held = held || (HoldsUp(contact) && contact.front > 0.0f &&
                            ContactRules::MakesContact(level, character, partner));
        });
    return held;
}

} // namespace

bool Touches(const Kelvane::GameObject& character, std::uint32_t groundUserId) {
    bool underFeet = false;
    GroundContacts::ForEach(character, groundUserId, [&](const GroundContacts::Contact& contact) {
        underFeet |= contact.front > 0.0f && contact.underCentre;
    });
    return underFeet;
}

bool DropPastGroundBehind(Kelvane::GameObject& character, std::uint32_t groundUserId) {
    Math::Vector2D velocity;
    character.GetVelocity(velocity);
    if (velocity.y > 0.0f) return false;
    bool inFront = false;
    bool behind = false;
    Math::Vector2D out;
    GroundContacts::ForEach(character, groundUserId, [&](const GroundContacts::Contact& contact) {
        if (contact.front > 0.0f) {
            inFront = true;
        } else {
            behind = true;
            out = contact.normal;
        }
    });
    if (inFront || !behind) return false;
    const Collision2D::DynamicObject* collision = character.GetCollisionObject();
    const float drop = (collision != nullptr ? collision->GetCollisionThickness() : 0.0f) + kBeyondThickness;
    character.SetOldPosition(Math::Point2D(character.GetPositionX() - out.x * drop, character.GetPositionY() - out.y * drop));
    return true;
}

bool TipOffLineEnds(Kelvane::GameObject& character, std::uint32_t groundUserId) {
    bool heldWhereItReaches = false;
    bool heldByAnEnd = false;
    Math::Vector2D off;
    GroundContacts::ForEachLine(character, [&](const GroundContacts::Contact& contact) {
        if (!HoldsUp(contact)) return;
        if (contact.underCentre) {
            heldWhereItReaches = true;
        } else if (contact.userId == groundUserId && contact.front > 0.0f) {
            heldByAnEnd = true;
            off = contact.pastEnd;
        }
    });
    // Held up by a sprite as well, he is not on the corner alone: tipped back off the
    // shelf's end every frame, a hunter walking up the leaning log stayed at its top.
    if (heldWhereItReaches || !heldByAnEnd || StandsOnASprite(character)) return false;
    Math::Vector2D velocity;
    character.GetVelocity(velocity);
    const float along = Math::DotProduct(velocity, off);
    // Moving on over the corner (onto the ledge or off it) at that pace already.
    if (along >= kTipOffSpeed || along <= -kTipOffSpeed) return false;
    character.SetVelocity(Math::Vector2D(velocity.x + off.x * (kTipOffSpeed - along),
                                         velocity.y + off.y * (kTipOffSpeed - along)));
    return true;
}

void LetGoOfFalseFooting(Kelvane::GameObject& character, std::uint32_t groundUserId) {
    if (!DropPastGroundBehind(character, groundUserId)) TipOffLineEnds(character, groundUserId);
}

} // namespace GroundUnderFeet
