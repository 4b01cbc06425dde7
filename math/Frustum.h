// Culling volumes: eight-corner boxes (Frustum), the camera's view frustum built from
// its projection matrix (ProjectionFrustum), the merging of boxes and the process-wide
// pair of scratch boxes that bounding volumes merge in.
#pragma once

#include "math/Matrix4x4.h"
#include "math/Plane.h"
#include "math/Relation.h"
#include "math/Vector3.h"

#include <vector>

namespace Math {

// Corner order, shared by the whole engine: 0 (max x, max y, max z), 1 (min, max, max),
// 2 (min, max, min), 3 (max, max, min), 4 (max, min, max), 5 (min, min, max),
// 6 (min, min, min), 7 (max, min, min). Planes: +y, −y, +z, −z, +x, −x.
// The origin and corners of a box without its planes: what merging and culling read,
// kept apart so that a scene node can hold them without the planes it seldom needs.
class BoxCorners {
public:
    BoxCorners() = default;

    Vector3 origin;
    Vector3 corners[8];
};

class Frustum : public BoxCorners {
public:
    Frustum() = default;

    Plane planes[6];
};

class ProjectionFrustum {
public:
    ProjectionFrustum() = default;

    // Corners and planes of the frustum of a perspective projection matrix, in eye
    // space. Planes point inwards; order: top, bottom, near, far, right, left.
    void BuildFromProjection(const Matrix4x4& projection);
    // Moves the planes and corners built so far by matrix (planes by the transposed
    // inverse) and stores it.
    void BuildFromViewProjection(const Matrix4x4& matrix);
    // RelationOutside when all eight corners lie behind one plane, RelationIntersect when
    // some plane has some corners behind it, else RelationInside.
    Relation ClassifyBox(const BoxCorners& box) const;

    Matrix4x4 matrix;
    Plane planes[6];
    Vector3 corners[8];
};

// out = the axis-aligned box around every corner of boxes, grown by margin (at least 0)
// on every side, with outward face planes. An empty list leaves out as it was.
void MergeFrustums(Frustum& out, const std::vector<Frustum>& boxes, float margin);

// The pieces of MergeFrustums, for callers that merge one box at a time.
// low and high grow over the box's corners in corner order, min and max taken as
// std::fmin and std::fmax take them (defined below, inline).
// out's origin := the centre of low .. high; its corners := that box grown by margin.
void SetBoxCorners(BoxCorners& out, Vector3 low, Vector3 high, float margin);
// The outward face planes of an axis-aligned box from its corners.
void SetBoxPlanes(Frustum& box);

// std::fmin and std::fmax without the library call, the same value bit for bit: a NaN
// argument yields the other, equal arguments (0 and -0 too) yield the second.
inline float MinLikeFmin(float a, float b) { return a < b ? a : (b != b ? a : b); }
inline float MaxLikeFmax(float a, float b) { return a > b ? a : (b != b ? a : b); }

// Bounds on x, y and z at once in the lanes of one vector (the fourth lane is unused).
typedef float BoundsLanes __attribute__((vector_size(16)));

inline BoundsLanes ToBoundsLanes(const Vector3& v) { return BoundsLanes{v.x, v.y, v.z, 0.0f}; }

// MinLikeFmin into `low` and MaxLikeFmax into `high`, lane by lane, of the value `c`.
inline void FoldIntoBounds(BoundsLanes& low, BoundsLanes& high, const BoundsLanes& c) {
    const auto notANumber = c != c;
    low = ((low < c) | notANumber) ? low : c;
    high = ((high > c) | notANumber) ? high : c;
}

// MinLikeFmin and MaxLikeFmax of every corner: scene groups merge every child's box on
// every update.
inline void GrowBounds(Vector3& low, Vector3& high, const BoxCorners& box) {
    BoundsLanes lowLanes = ToBoundsLanes(low);
    BoundsLanes highLanes = ToBoundsLanes(high);
    for (const Vector3& corner : box.corners) FoldIntoBounds(lowLanes, highLanes, ToBoundsLanes(corner));
    low = Vector3(lowLanes[0], lowLanes[1], lowLanes[2]);
    high = Vector3(highLanes[0], highLanes[1], highLanes[2]);
}

// GrowBounds over a box whose corners SetBoxCorners laid out (high in corner 0, low in
// corner 6), with the same bits as going over all eight: folding a value in again right
// after it changes nothing, and a pair folded in twice gives what it gives once, so the
// corners' x values (high, low, high, low, high), y values (high, then low) and z values
// (high, low, high, low) come down to three folds.
inline void GrowBoundsByLaidOutBox(Vector3& low, Vector3& high, const BoxCorners& box) {
    BoundsLanes lowLanes = ToBoundsLanes(low);
    BoundsLanes highLanes = ToBoundsLanes(high);
    const Vector3& h = box.corners[0];
    const Vector3& l = box.corners[6];
    FoldIntoBounds(lowLanes, highLanes, ToBoundsLanes(h));
    FoldIntoBounds(lowLanes, highLanes, ToBoundsLanes(l));
    FoldIntoBounds(lowLanes, highLanes, BoundsLanes{h.x, l.y, l.z, 0.0f});
    low = Vector3(lowLanes[0], lowLanes[1], lowLanes[2]);
    high = Vector3(highLanes[0], highLanes[1], highLanes[2]);
}

// What GrowBounds over the box does, in one fold: starting from NaN, the lanes end on the
// box's last lowest and last highest value, and folding those two in gives the same bits
// as folding in all eight corners, from any low and high.
inline void SummariseBox(Vector3& low, Vector3& high, const BoxCorners& box) {
    const float nan = __builtin_nanf("");
    low = Vector3(nan, nan, nan);
    high = low;
    GrowBounds(low, high, box);
}

// GrowBounds over a box whose SummariseBox gave `boxLow` and `boxHigh`.
inline void GrowBoundsBySummary(Vector3& low, Vector3& high, const Vector3& boxLow, const Vector3& boxHigh) {
    BoundsLanes lowLanes = ToBoundsLanes(low);
    BoundsLanes highLanes = ToBoundsLanes(high);
    const BoundsLanes l = ToBoundsLanes(boxLow);
    const BoundsLanes h = ToBoundsLanes(boxHigh);
    lowLanes = ((lowLanes < l) | (l != l)) ? lowLanes : l;
    highLanes = ((highLanes > h) | (h != h)) ? highLanes : h;
    low = Vector3(lowLanes[0], lowLanes[1], lowLanes[2]);
    high = Vector3(highLanes[0], highLanes[1], highLanes[2]);
}

// The scratch pair exists between Create and Destroy (the engine's run function);
// GetFrustumScratch is null outside that time.
void CreateFrustumScratch();
void DestroyFrustumScratch();
std::vector<Frustum>* GetFrustumScratch();

} // namespace Math
