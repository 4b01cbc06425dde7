// Fixtures of the shape-against-shape tests: an actor of one frame of segments and
// circles, a standalone moving object prepared for one frame, and the sub-step loops of
// the pair driver for a single test.
#pragma once

#include "collision/CollisionActor.h"
#include "collision/CollisionFrame.h"
#include "collision/DynamicObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace CollisionTest {

struct ShapeActor {
    Collision2D::CollisionActor actor;
    Collision2D::CollisionAnimation animation;
    Collision2D::CollisionFrame frame;
    ShapeActor() {
        frame.SetBoundingRectangle(Collision2D::KelRect(50.0f, -50.0f, 50.0f, -50.0f), false);
        animation.AddFrame(&frame);
        actor.AddAnimation(&animation);
    }
    ShapeActor& Segment(Math::Point2D a, Math::Point2D b, std::uint32_t userId) {
        frame.AddLineSegment(a, b, userId, false);
        return *this;
    }
    ShapeActor& Circle(Math::Point2D c, float r, std::uint32_t userId) {
        frame.AddCircle(c, r, userId, false);
        return *this;
    }
};

struct Pose {
    Math::Point2D position;
    float orientation = 0.0f;
};

// An object of the actor moved from `from` to `to` and prepared as the layer prepares it,
// with the geometry record of one partner opened.
inline std::unique_ptr<Collision2D::DynamicObject> MakeBody(ShapeActor& shapes, Pose from, Pose to,
                                                            float thickness = 0.0f) {
    std::unique_ptr<Collision2D::DynamicObject> object(new Collision2D::DynamicObject());
    object->AddCollisionData(&shapes.actor, 0, 0);
    object->SetCollisionType(1);
    object->SetCanCollid(0, true);
    object->SetCollisionThickness(thickness);
    object->SetOldPosition(from.position);
    object->SetOldOrientation(from.orientation);
    object->SetPosition(to.position);
    object->SetOrientation(to.orientation);
    object->PrepareFrame();
    object->GetResults().NextGeometryResult();
    return object;
}

inline Collision2D::DGEO_C& Open(Collision2D::DynamicObject& o) { return o.GetResults().NextGeometryResult(); }

// The one-moving driver loop for one test: the first sub-step that reports a contact and
// its fraction, or k = 0.
struct FirstContact {
    std::int32_t k = 0;
    float fraction = 2.0f;
};
inline FirstContact Sweep(Collision2D::DynamicObject& mover,
                          const std::function<bool(float step, float k, float& fraction)>& test) {
    const std::int32_t n = mover.GetSubStepCount();
    const float step = 1.0f / static_cast<float>(n);
    for (std::int32_t k = 1; k <= n; ++k) {
        float f = 2.0f;
        if (test(step, static_cast<float>(k), f)) return {k, f};
    }
    return {};
}

// The both-moving driver loop for one test: the first sub-step of `n` in which either
// side reports a contact (k = 0 when none), with both sides' fractions and flags.
struct BothContacts {
    std::int32_t k = 0;
    float ownFraction = 2.0f;
    float partnerFraction = 2.0f;
    std::uint8_t ownHit = 0;
    std::uint8_t partnerHit = 0;
};
inline BothContacts SweepBoth(const std::int32_t& n, const std::function<void(float k, BothContacts& found)>& test) {
    for (std::int32_t k = 1; k <= n; ++k) {
        BothContacts found;
        test(static_cast<float>(k), found);
        if (found.ownHit || found.partnerHit) {
            found.k = k;
            return found;
        }
    }
    return {};
}

inline void ExpectPoint(const Math::Point2D& p, float x, float y, float tolerance = 1e-4f) {
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}
inline void ExpectVector(const Math::Vector2D& v, float x, float y, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
}

} // namespace CollisionTest
