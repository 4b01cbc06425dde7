// The pair tests the layer dispatches for two moving objects: the plain rectangle test
// and the driver of the swept shape tests.
#include "collision/CollisionId.h"
#include "collision/DynamicObject.h"

namespace Collision2D {

namespace {
// Tests two moving objects against each other over one frame and records a contact in the results
// of both. CollideBoundingRectangles steps the two rectangles along together and stops at the
// first overlap. CollideGeometry picks swept or resting shape tests by which object moved, and
// turns a contact found within a sub-step into a time in the frame. SetPoseAtTime converts such a
// time into a pose for the record. The tests rely on the rectangles, displacements and sub-step
// counts that PrepareFrame sets, so it must have run for both objects.
std::int32_t PartnerId(const DynamicObject& partner, std::uint8_t layer) {
    return static_cast<std::int32_t>(EncodeCollisionId(static_cast<std::uint32_t>(partner.GetSlot()) + kDynamicObjectBase,
                                                       layer, partner.GetZCollision()));
}
} // namespace

// t is a fraction of the frame's motion, 0 at the old pose and 1 at the current one. An old
// orientation of 10 with an angular displacement of 40 gives 20 at t = 0.25.
void DynamicObject::SetPoseAtTime(COLLISION_C& record, float t) const {
    record.contactPosition = GetPointAtTime(Math::Point2D(0.0f, 0.0f), t);
    record.contactOrientation = m_OldOrientation + m_AngularDisplacement * t;
}

void DynamicObject::SetPoseAtTime(BRECT_C& record, float t) const {
    record.contactPosition = GetPointAtTime(Math::Point2D(0.0f, 0.0f), t);
    record.contactOrientation = m_OldOrientation + m_AngularDisplacement * t;
}

void DynamicObject::CollideBoundingRectangles(DynamicObject& partner, const std::uint8_t& layer) {
    DynamicObject& a = *this;
    DynamicObject& b = partner;
    a.m_WorkingRect = a.m_OldRect;
    b.m_WorkingRect = b.m_OldRect;
    // The finer of the two divisions serves both: with 8 and 2 sub-steps, n is 8 and each pass
    // moves b by an eighth of its displacement.
    const std::int32_t n = a.m_SubSteps > b.m_SubSteps ? a.m_SubSteps : b.m_SubSteps;
    const float step = 1.0f / static_cast<float>(n);
    // Both objects advance by their own motion over the pair's sub-steps, so the one with
    // fewer sub-steps of its own is not carried past its current pose.
    const Math::Vector2D moveA = a.m_Displacement.Scale(step);
    const Math::Vector2D moveB = b.m_Displacement.Scale(step);
    const float turnA = a.m_AngularDisplacement * step;
    const float turnB = b.m_AngularDisplacement * step;
    for (std::int32_t k = 1; k <= n; ++k) {
        const float t = static_cast<float>(k) * step;
        a.m_PositionAtT = a.GetPointAtTime(Math::Point2D(0.0f, 0.0f), t);
        b.m_PositionAtT = b.GetPointAtTime(Math::Point2D(0.0f, 0.0f), t);
        KelRect ra;
        KelRect rb;
        KelRect intersection;
        TransformRectangle(a.m_WorkingRect, ra, moveA.x, moveA.y, turnA);
        TransformRectangle(b.m_WorkingRect, rb, moveB.x, moveB.y, turnB);
        if (IntersectRectangles(ra, rb, intersection)) {
            // Each object records the contact, naming the other as its partner.
            auto record = [&](DynamicObject& self, const DynamicObject& other) {
                BRECT_C& result = self.m_Results.NextRectangleResult();
                result.rectangleIntersection = intersection;
                result.id = PartnerId(other, layer);
                self.SetPoseAtTime(result, t);
                result.owner = other.GetOwner();
                self.m_Results.AddRectangleResult();
            };
            record(a, b);
            record(b, a);
            return;
        }
        // The next pass starts from these moved rectangles, since moveA and turnA cover a single
        // step, not the way from the old pose.
        a.m_WorkingRect = ra;
        b.m_WorkingRect = rb;
    }
}

void DynamicObject::CollideGeometry(DynamicObject& partner, const std::uint8_t& layer) {
    DynamicObject& a = *this;
    DynamicObject& b = partner;
    DGEO_C& own = a.m_Results.NextGeometryResult();
    DGEO_C& other = b.m_Results.NextGeometryResult();
    bool hit = false;
    if (a.m_Moved && b.m_Moved) {
        std::int32_t n = a.m_SubSteps > b.m_SubSteps ? a.m_SubSteps : b.m_SubSteps;
        const float step = 1.0f / static_cast<float>(n);
        for (std::int32_t k = 1; k <= n && !hit; ++k) {
            const float kf = static_cast<float>(k);
            // A fraction within a step runs from 0 to 1, so 2 stands for no contact yet. The four
            // tests below share fa and fb.
            float fa = 2.0f, fb = 2.0f;
            bool hitA = false, hitB = false;
            std::uint8_t ha = 0, hb = 0;
            a.CollideLineSegmentsBothMoving(b, layer, step, kf, fa, fb, n, ha, hb);
            hitA |= ha != 0;
            hitB |= hb != 0;
            // The flags are cleared before the next test and gathered in hitA and hitB, so a later
            // miss cannot wipe out an earlier hit.
            ha = hb = 0;
            a.CollideLineSegmentsToCirclesBothMoving(b, layer, step, kf, fa, fb, n, ha, hb);
            hitA |= ha != 0;
            hitB |= hb != 0;
            ha = hb = 0;
            // Here b's segments meet a's circles, so the objects swap roles and the fractions and
            // flags must swap with them.
            b.CollideLineSegmentsToCirclesBothMoving(a, layer, step, kf, fb, fa, n, hb, ha);
            hitA |= ha != 0;
            hitB |= hb != 0;
            ha = hb = 0;
            a.CollideCirclesBothMoving(b, layer, step, kf, fa, fb, ha, hb);
            hitA |= ha != 0;
            hitB |= hb != 0;
            if (hitA) {
                // k - 1 whole steps are done before the contact: with n = 4, k = 3 and fa = 0.5
                // the time is (2 + 0.5) * 0.25 = 0.625. If just one object reports a hit, its time
                // also sets the other's pose.
                const float ta = ((kf - 1.0f) + fa) * step;
                a.SetPoseAtTime(own, ta);
                if (!hitB) b.SetPoseAtTime(other, ta);
            }
            if (hitB) {
                const float tb = ((kf - 1.0f) + fb) * step;
                b.SetPoseAtTime(other, tb);
                if (!hitA) a.SetPoseAtTime(own, tb);
            }
            hit = hitA || hitB;
        }
    } else if (a.m_Moved) {
        const std::int32_t n = a.m_SubSteps;
        const float step = 1.0f / static_cast<float>(n);
        for (std::int32_t k = 1; k <= n && !hit; ++k) {
            const float kf = static_cast<float>(k);
            float f = 2.0f;
            // Each test runs into its own variable before the results are joined; calls chained
            // with || would stop at the first hit, and the later ones could not update f.
            const bool segments = a.CollideLineSegmentsOneMoving(b, layer, step, kf, f);
            const bool segmentsToCircles = a.CollideLineSegmentsToCirclesOneMoving(b, layer, step, kf, f);
            const bool circlesToSegments = a.CollideCirclesToLineSegmentsOneMoving(b, layer, step, kf, f);
            const bool circles = a.CollideCirclesOneMoving(b, layer, step, kf, f);
            if (segments || segmentsToCircles || circlesToSegments || circles) {
                a.SetPoseAtTime(own, ((kf - 1.0f) + f) * step);
                // b did not move in this branch, so its old pose holds at any time.
                other.contactPosition = b.m_OldPosition;
                other.contactOrientation = b.m_OldOrientation;
                hit = true;
            }
        }
    } else if (a.m_UpdateOnIdle) {
        const bool segments = a.CollideLineSegmentsAtRest(b, layer);
        const bool segmentsToCircles = a.CollideLineSegmentsToCirclesAtRest(b, layer);
        const bool circlesToSegments = a.CollideCirclesToLineSegmentsAtRest(b, layer);
        const bool circles = a.CollideCirclesAtRest(b, layer);
        if (segments || segmentsToCircles || circlesToSegments || circles) {
            own.contactPosition = a.m_OldPosition;
            own.contactOrientation = a.m_OldOrientation;
            other.contactPosition = b.m_OldPosition;
            other.contactOrientation = b.m_OldOrientation;
            hit = true;
        }
    }
    // Without a hit neither slot is added as a result.
    if (!hit) return;
    own.id = PartnerId(b, layer);
    own.partner = b.GetOwner();
    other.id = PartnerId(a, layer);
    other.partner = a.GetOwner();
    a.m_Results.AddGeometryResult();
    b.m_Results.AddGeometryResult();
}

} // namespace Collision2D
