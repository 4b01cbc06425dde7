// The hand-over of each frame's collision results to the physics engine: every contact
// point of a game object with a rigid body becomes a physics contact, when the game's
// contact filter accepts it.
#include "collision/ResultRecords.h"
#include "core/SmartPointer.h"
#include "framework/CollisionData.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "physics/Contact.h"
#include "physics/PhysicsEngine.h"

#include <algorithm>
#include <vector>

namespace Kelvane {

namespace {

// The game object a body belongs to; null for bodies that scripts made with data of
// their own, which must not be read as game objects.
GameObject* OwnerOf(const Physics2D::RigidBody& body, int id) {
    if (body.GetUpdateCallback() != &GameObject::RigidBodyUpdated || body.GetData() == nullptr) return nullptr;
    auto* object = static_cast<GameObject*>(body.GetData());
    return object->GetPhysicsId() == id ? object : nullptr;
}

// P's own precise result about O, when P has one.
const Collision2D::DGEO_C* ResultAbout(const GameObject& partner, const GameObject* object) {
    const CollisionData data = partner.GetCollisionData();
    const std::size_t count = data.GetSpritesCount(true);
    for (std::size_t i = 0; i < count; ++i) {
        if (data.GetCollidedSprite(i, true) == object) return data.GetGeometryResult(i);
    }
    return nullptr;
}

// The committed entries of a buffered list: never more than the list holds.
template <class Record>
std::size_t Used(const std::vector<Record>& records, std::int32_t count) {
    return count <= 0 ? 0 : std::min(records.size(), static_cast<std::size_t>(count));
}

struct ContactBuilder {
    Game& game;
    Physics2D::PhysicsEngine& engine;

    // Filters, then adds one contact per intersection point of `result`.
    void Add(GameObject& object, GameObject* partner, const Collision2D::ContactResult& result,
             const Math::Point2D& position1, const Math::Point2D& position2) {
        const std::int32_t points = result.numberOfIntersectedPoints;
        for (std::int32_t j = 0; j < points && j < 4; ++j) {
            float restitution = Game::kDefaultRestitution;
            float friction = Game::kDefaultFriction;
            Game::SetOneWayCollision(false);
            if (!game.ContactFilter(&object, partner, restitution, friction)) continue;
            const Core::SmartPointer<Physics2D::Contact> contact(
                ENGINE_NEW Physics2D::Contact(result.contactPoint[j], result.normal[j], position1, position2,
                                       result.penetrationDistance, restitution, friction, partner != nullptr));
            const int partnerId = partner != nullptr && !Game::GetOneWayCollision() ? partner->GetPhysicsId() : 0;
            engine.AddContact(object.GetPhysicsId(), partnerId, contact.Get());
        }
    }
};

} // namespace

void Game::BuildContacts(Physics2D::PhysicsEngine* engine, void* data) {
    if (engine == nullptr || data == nullptr) return;
    ContactBuilder builder{*static_cast<Game*>(data), *engine};
    const std::size_t slots = engine->GetBodySlotCount();
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const int id = static_cast<int>(slot) + 1;
        const Core::SmartPointer<Physics2D::RigidBody> body = engine->GetRigidBody(id);
        if (!body) continue;
        GameObject* object = OwnerOf(*body, id);
        if (object == nullptr) continue;
        const CollisionData results = object->GetCollisionData();

        const std::size_t precise = results.GetSpritesCount(true);
        for (std::size_t i = 0; i < precise; ++i) {
            const Collision2D::DGEO_C* result = results.GetGeometryResult(i);
            GameObject* partner = results.GetCollidedSprite(i, true);
            if (result == nullptr || partner == nullptr) continue;
            const Collision2D::DGEO_C* theirs = ResultAbout(*partner, object);
            const Math::Point2D partnerPosition =
                theirs != nullptr ? theirs->contactPosition : partner->GetPositionRef();
            for (std::size_t c = 0; c < Used(result->circles, result->currentCirclesNumber); ++c) {
                builder.Add(*object, partner, result->circles[c], result->contactPosition,
                            partnerPosition);
            }
            for (std::size_t l = 0; l < Used(result->lineSegments, result->currentLineSegmentsNumber); ++l) {
                builder.Add(*object, partner, result->lineSegments[l],
                            result->contactPosition, partnerPosition);
            }
        }
        const std::size_t lines = results.GetLineSegmentsCount();
        for (std::size_t i = 0; i < lines; ++i) {
            const Collision2D::ContactResult* result = results.GetLineSegmentResult(i);
            builder.Add(*object, nullptr, *result, result->contactPosition, Math::Point2D());
        }
        const std::size_t circles = results.GetCirclesCount();
        for (std::size_t i = 0; i < circles; ++i) {
            const Collision2D::ContactResult* result = results.GetCircleResult(i);
            builder.Add(*object, nullptr, *result, result->contactPosition, Math::Point2D());
        }
    }
}

} // namespace Kelvane
