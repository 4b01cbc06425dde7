// Shared pieces of the physics tests: bodies, a world with a static body, and a small
// contact builder that stands in for the collision hand-over (boxes against a ground line
// and against each other, axis-aligned as the stacks keep them).
#pragma once

#include "physics/Contact.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"
#include "physics/RigidBody.h"

#include "core/File.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace PhysicsTest {

using Core::SmartPointer;
using namespace Physics2D;

// Puts the shared settings back after a test changed them.
struct SettingsGuard {
    PhysicsSettingsSnapshot saved;
    ~SettingsGuard() { saved.Apply(); }
};

inline SmartPointer<RigidBody> MakeBody(float mass, float inertia, Math::Point2D position, int kind = 0) {
    SmartPointer<RigidBody> body(new RigidBody(MassProperties(mass, inertia, Math::Point2D()), kind, nullptr, nullptr, nullptr));
    body->SetPosition(position);
    return body;
}

// A box's moment of inertia about its centre.
inline float BoxInertia(float mass, float width, float height) {
    return mass * (width * width + height * height) / 12.0f;
}

struct Box {
    int id;
    float halfWidth;
    float halfHeight;
};

// Each frame: one contact per overlapping corner of a box with the ground (y = groundY)
// and with a box under it, as a collision pass over sprites would report them. Boxes keep
// level in these scenes, so their corners come from the centre and the half extents.
struct BoxContactBuilder {
    std::vector<Box> boxes;
    float groundY = 0.0f;
    float restitution = 0.0f;
    float friction = 0.5f;
    int contactsAdded = 0;

    static void Build(PhysicsEngine* engine, void* data) { static_cast<BoxContactBuilder*>(data)->AddContacts(*engine); }

    void AddContacts(PhysicsEngine& engine) {
        for (const Box& box : boxes) {
            SmartPointer<RigidBody> body = engine.GetRigidBody(box.id);
            if (!body) continue;
            const Math::Point2D c = body->GetPosition();
            const float bottom = c.y - box.halfHeight;
            // Against the ground: both bottom corners.
            if (bottom < groundY) {
                for (float side : {-1.0f, 1.0f}) {
                    const Math::Point2D point(c.x + side * box.halfWidth, bottom);
                    Add(engine, box.id, 0, point, Math::Vector2D(0.0f, 1.0f), groundY - bottom, c, Math::Point2D());
                }
            }
            // Against boxes below that overlap it.
            for (const Box& other : boxes) {
                if (other.id == box.id) continue;
                SmartPointer<RigidBody> below = engine.GetRigidBody(other.id);
                if (!below) continue;
                const Math::Point2D o = below->GetPosition();
                if (o.y >= c.y) continue;
                const float top = o.y + other.halfHeight;
                const float penetration = top - bottom;
                const float left = std::max(c.x - box.halfWidth, o.x - other.halfWidth);
                const float right = std::min(c.x + box.halfWidth, o.x + other.halfWidth);
                if (penetration <= 0.0f || right <= left || penetration > box.halfHeight) continue;
                for (float x : {left, right}) {
                    Add(engine, box.id, other.id, Math::Point2D(x, bottom), Math::Vector2D(0.0f, 1.0f), penetration, c, o);
                }
            }
        }
    }

    void Add(PhysicsEngine& engine, int id1, int id2, Math::Point2D point, Math::Vector2D normal, float penetration,
             Math::Point2D reference1, Math::Point2D reference2) {
        SmartPointer<Contact> contact(
            new Contact(point, normal, reference1, reference2, penetration, restitution, friction, id2 != 0));
        if (engine.AddContact(id1, id2, contact.Get()) != nullptr) ++contactsAdded;
    }
};

// One frame as the framework runs it: velocity pass, (collision), position pass.
inline void Frame(PhysicsEngine& engine, float step) {
    engine.Update(step);
    engine.PostCollisionUpdate(step);
}

} // namespace PhysicsTest
