// The reach of a frame's sweeps against static line segments (see SweepReach.h).
//
// Why the box holds every contact. Let P(t) be the object's position at time t, v the
// distance it moves in a sub-step, phi the angle it turns in a sub-step (radians), rho the
// largest distance of an own point (segment end, or circle centre plus radius) from the
// object's origin, and delta the largest gap between an own point placed at the old pose
// and the same point at time 0 (the old pose turns the shapes about the centre offset).
// At the start t0 of every sub-step each own point lies within rho + delta of P(t0), and
// each moves at most v + rho·phi + delta in the sub-step (a turn moves a point along a
// chord no longer than its arc). Every contact a sweep can record is found by one of:
// - a probe from an own point (a segment end or a circle's leading point) whose hit is
//   accepted only within the point's path in the sub-step or within the thickness; or
//   an own point lying on the static segment itself;
// - a probe from a static end point E along its path relative to the object, accepted
//   only within that path's length, or within the thickness, of the own shapes at t0.
//   That path is no longer than v + |E − P(t1)|·phi, so with D = |E − P(t0)|:
//   D ≤ rho + delta + v + (D + v)·phi, that is D ≤ (rho + delta + v·(1 + phi)) / (1 − phi).
// So a contact needs some point of the static segment within the larger of those
// distances of some P(t0), and every P(t0) lies between the old and the new position.
// The box is widened by a margin far beyond the rounding of the probes themselves; a
// segment whose line keeps the whole path farther than that margin away is left out too.
#include "collision/SweepReach.h"

#include "collision/DynamicObject.h"
#include "collision/NarrowPhase.h"

#include <algorithm>
#include <cmath>

namespace Collision2D {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// Beyond this turn per sub-step the static end points' paths are not bounded usefully.
constexpr double kLargestBoundedTurn = 0.5;

double LengthOf(double x, double y) { return std::sqrt(x * x + y * y); }
float SquaredFromOrigin(const Math::Point2D& p) { return p.x * p.x + p.y * p.y; }

} // namespace

SweepReach FindSweepReach(const DynamicObject& object) {
    SweepReach reach;
    const std::int32_t n = object.GetSubStepCount();
    if (n < 1) return reach;
    const double step = 1.0 / n;
    const double turn = std::fabs(static_cast<double>(object.GetAngularDisplacement())) * step * kRadiansPerDegree;
    if (!(turn <= kLargestBoundedTurn)) return reach;
    const Math::Vector2D& displacement = object.GetDisplacement();
    const double travel = LengthOf(displacement.x, displacement.y) * step;

    // Largest squared distance of an own point from the origin, the root taken once.
    float farthest = 0.0f;
    // Every value the bound rests on must be finite: max and min would let a NaN slip by,
    // so they are summed as well and the sum is checked at the end.
    double sum = 0.0;
    const std::size_t segments = NarrowPhase::SegmentCount(object);
    for (std::size_t i = 0; i < segments; ++i) {
        const Math::LineSegment2D& local = *object.GetLocalLineSegments()[i];
        const float a = SquaredFromOrigin(local.GetPointA());
        const float b = SquaredFromOrigin(local.GetPointB());
        farthest = std::max({farthest, a, b});
        sum += static_cast<double>(a) + b;
    }
    double radius = std::sqrt(static_cast<double>(farthest));
    const std::size_t circles = NarrowPhase::CircleCount(object);
    for (std::size_t i = 0; i < circles; ++i) {
        const Math::Circle2D& local = *object.GetLocalCircles()[i];
        const Math::Point2D& c = local.GetCenter();
        const double extent = LengthOf(c.x, c.y) + std::fabs(local.GetRadius());
        radius = std::max(radius, extent);
        sum += extent;
    }
    // The old pose turns the shapes about the centre offset c, time 0 about the origin:
    // the same point lies |c - R·c| <= 2|c| apart in the two.
    const Math::Point2D& center = object.GetCenter();
    const double offset = 2.0 * LengthOf(center.x, center.y);

    const float thickness = object.GetCollisionThickness();
    const double within = thickness > 0.0f ? thickness : 0.0;
    const double own = radius + offset;
    const double ownPath = travel + radius * turn + offset;
    const double fromOwn = own + std::max(ownPath, within);
    const double fromStatic = (own + travel * (1.0 + turn)) / (1.0 - turn);

    const Math::Point2D& p0 = object.GetOldPosition();
    const double x0 = p0.x, y0 = p0.y;
    const double x1 = x0 + displacement.x, y1 = y0 + displacement.y;
    const double magnitude = std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)});
    const double margin = std::max(fromOwn, fromStatic) * 1.01 + 1.0 + 1e-4 * magnitude;
    sum += x0 + y0 + x1 + y1 + margin + offset + object.GetOldOrientation();
    if (!std::isfinite(sum)) return reach;

    reach.left = static_cast<float>(std::min(x0, x1) - margin);
    reach.right = static_cast<float>(std::max(x0, x1) + margin);
    reach.bottom = static_cast<float>(std::min(y0, y1) - margin);
    reach.top = static_cast<float>(std::max(y0, y1) + margin);
    reach.fromX = x0;
    reach.fromY = y0;
    reach.toX = x1;
    reach.toY = y1;
    reach.margin = margin;
    reach.bounded = true;
    return reach;
}

bool SweepReach::BesideLine(const Math::Point2D& a, const Math::Point2D& b) const {
    if (!bounded) return false;
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double length = LengthOf(dx, dy);
    if (!(length > 0.0)) return false;
    // Distances from the line times the segment's length; the margin's own cushion of a
    // unit and more dwarfs their rounding in double.
    const double from = dx * (fromY - a.y) - dy * (fromX - a.x);
    const double to = dx * (toY - a.y) - dy * (toX - a.x);
    const double reach = margin * length;
    return (from > reach && to > reach) || (from < -reach && to < -reach);
}

} // namespace Collision2D
