// How far a moving object's sweep against a static line segment can reach in one frame:
// a box around the object's path that every contact of the sweep lies in. A segment
// wholly outside it cannot touch the object, so its sweep can be skipped.
#pragma once

#include "math/LineSegment2D.h"

namespace Collision2D {

class DynamicObject;

struct SweepReach {
    // False when no bound could be found (fast turns, values that are not finite): then
    // nothing is skipped.
    bool bounded = false;
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    // The object's path this frame (old position to new) and the distance from it beyond
    // which no point of a static segment can give a contact; the box is the path's box
    // widened by it.
    double fromX = 0.0, fromY = 0.0, toX = 0.0, toY = 0.0;
    double margin = 0.0;

    // True only when the segment cannot give a contact. NaN coordinates compare false and
    // are never skipped.
    bool Excludes(const Math::LineSegment2D& segment) const {
        return Excludes(segment.GetPointA(), segment.GetPointB());
    }
    bool Excludes(const Math::Point2D& a, const Math::Point2D& b) const {
        return OutsideBox(a, b) || BesideLine(a, b);
    }
    // The segment lies wholly outside the box.
    bool OutsideBox(const Math::Point2D& a, const Math::Point2D& b) const {
        if (!bounded) return false;
        return (a.x < left && b.x < left) || (a.x > right && b.x > right) || (a.y < bottom && b.y < bottom) ||
               (a.y > top && b.y > top);
    }
    // Both ends of the path lie on one side of the segment's line, farther than the
    // margin: then so does every point of the path, and every point of the segment is
    // farther than the margin from each. A segment of no length is never left out here.
    bool BesideLine(const Math::Point2D& a, const Math::Point2D& b) const;
};

// The reach of the object's sweeps in this frame (its preparation must have run).
SweepReach FindSweepReach(const DynamicObject& object);

} // namespace Collision2D
