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

// Each frame: one contact per box corner that lies below the ground line (y = groundY) or
// inside another box, as a collision pass over boxes would report them. The normal is the
// face of least penetration of what the corner is in; body 1 is the corner's box.
struct BoxContactBuilder {
    std::vector<Box> boxes;
    float groundY = 0.0f;
    float restitution = 0.0f;
    float friction = 0.5f;
    int contactsAdded = 0;
    static constexpr float kSlop = 1e-3f;

    static void Build(PhysicsEngine* engine, void* data) { static_cast<BoxContactBuilder*>(data)->AddContacts(*engine); }

    struct Placed {
        const Box* box;
        SmartPointer<RigidBody> body;
        Math::Point2D center;
        float c, s;  // cosine and sine of the orientation
    };

    void AddContacts(PhysicsEngine& engine) {
        std::vector<Placed> placed;
        for (const Box& box : boxes) {
            SmartPointer<RigidBody> body = engine.GetRigidBody(box.id);
            if (!body) continue;
            const float angle = body->GetOrientationRadians();
            placed.push_back(Placed{&box, body, body->GetPosition(), std::cos(angle), std::sin(angle)});
        }
        for (const Placed& a : placed) {
            for (float sx : {-1.0f, 1.0f}) {
                for (float sy : {-1.0f, 1.0f}) {
                    const float lx = sx * a.box->halfWidth;
                    const float ly = sy * a.box->halfHeight;
                    const Math::Point2D corner(a.center.x + a.c * lx - a.s * ly, a.center.y + a.s * lx + a.c * ly);
                    if (corner.y < groundY)
                        Add(engine, a.box->id, 0, corner, Math::Vector2D(0.0f, 1.0f), groundY - corner.y, a.center,
                            Math::Point2D());
                    for (const Placed& b : placed) {
                        if (b.box == a.box) continue;
                        const float dx = corner.x - b.center.x;
                        const float dy = corner.y - b.center.y;
                        const float qx = b.c * dx + b.s * dy;
                        const float qy = -b.s * dx + b.c * dy;
                        const float inX = b.box->halfWidth - std::fabs(qx);
                        const float inY = b.box->halfHeight - std::fabs(qy);
                        // Corners of equal boxes stacked flush lie on the sides of the box
                        // below: a small slop keeps them in.
                        if (inX < -kSlop || inY < -kSlop || (inX <= 0.0f && inY <= 0.0f)) continue;
                        // The face is the one the boxes' centres are separated across.
                        const float cx = a.center.x - b.center.x;
                        const float cy = a.center.y - b.center.y;
                        const float ax = std::fabs(b.c * cx + b.s * cy) / (a.box->halfWidth + b.box->halfWidth);
                        const float ay = std::fabs(-b.s * cx + b.c * cy) / (a.box->halfHeight + b.box->halfHeight);
                        const bool vertical = ay >= ax;
                        const float penetration = vertical ? inY : inX;
                        if (penetration <= 0.0f) continue;
                        Math::Vector2D local = vertical ? Math::Vector2D(0.0f, qy < 0 ? -1.0f : 1.0f)
                                                        : Math::Vector2D(qx < 0 ? -1.0f : 1.0f, 0.0f);
                        const Math::Vector2D normal(b.c * local.x - b.s * local.y, b.s * local.x + b.c * local.y);
                        Add(engine, a.box->id, b.box->id, corner, normal, penetration, a.center, b.center);
                    }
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
