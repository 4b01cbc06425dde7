// The one numbering of the answers of every classification routine: 2D shapes against
// each other, points against circles and planes, boxes against view frustums.
#pragma once

namespace Math {

enum Relation : int {
    RelationIntersect = 0,         // they meet (points written); a point lies on a circle or plane
    RelationOn = 0,
    RelationNone = 1,              // no intersection
    RelationApart = 2,             // circles apart; a point or box outside
    RelationOutside = 2,
    RelationInside = 3,            // this circle inside the other; a point or box inside
    RelationFront = 8,             // a point in front of a plane
    RelationBack = 9,              // a point behind a plane
    RelationTangent = 13,          // a line or segment touches a circle in one point
    RelationOnePoint = 14,         // one intersection point (ray or segment against a circle)
    RelationTwoPoints = 15,        // two intersection points
    RelationCoincident = 19,       // identical circles, the same line, collinear overlap
    RelationParallel = 20,         // parallel and not collinear
    RelationCollinearApart = 21,   // collinear without overlap
    RelationOverlapSegment = 22,   // collinear rays overlapping between their origins
    RelationOverlapRay = 23,       // collinear rays overlapping in a ray
    RelationContains = 26,         // the other circle lies inside this one
    RelationTouchInside = 27,      // circles touching from inside
    RelationTouchOutside = 28      // circles touching from outside
};

} // namespace Math
