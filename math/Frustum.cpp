// View frustums from projection matrices, box classification and box merging.
#include "math/Frustum.h"

#include "core/Memory.h"
#include "math/Vector3.h"

#include <cmath>

namespace Math {

namespace {

// Builds view frustums from projection matrices, tests boxes against them and merges boxes into
// one. A view frustum is first built in eye space and can then be moved by a further matrix; its
// inward planes are what ClassifyBox counts corners against. Merging goes from bounds to corners
// to outward planes, each step reading the one before. The scratch pair is owned by this pointer.
std::vector<Frustum>* s_FrustumScratch = nullptr;

// Row i of a column-major matrix as plane coefficients.
Vector4 Row(const Matrix4x4& matrix, int i) {
    // Elements of one row lie four apart in column-major storage: row 1 is m[1], m[5], m[9],
    // m[13].
    return Vector4(matrix.m[i], matrix.m[4 + i], matrix.m[8 + i], matrix.m[12 + i]);
}

// Sets plane from coefficients scaled to a unit normal.
void SetNormalized(Plane& plane, const Vector4& v) {
    // The length covers only the normal, but w is divided by it too, so the plane stays where it
    // was. The normal must not be zero.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    plane.SetCoefficients(v.x / length, v.y / length, v.z / length, v.w / length);
}

Vector4 Combine(const Vector4& a, const Vector4& b, float sign) {
    return Vector4(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
}

} // namespace

void ProjectionFrustum::BuildFromProjection(const Matrix4x4& projection) {
    matrix = projection;
    const float* m = projection.m;
    // Solves the depth terms of a perspective matrix for the near and far distances: m[10] = -2
    // and m[14] = -3 give n = -3 / -3 = 1 and f = -3 / -1 = 3.
    const float n = m[14] / (m[10] - 1.0f);
    const float f = m[14] / (m[10] + 1.0f);
    // The right edge at the near distance; the left is taken as its mirror image, which fits a
    // centred projection, where m[8] and m[9] are 0.
    const float wn = n * (m[8] + 1.0f) / m[0];
    const float hn = n * (m[9] + 1.0f) / m[5];
    // The sides spread in proportion to distance: wn = 0.5 with n = 1 and f = 3 gives wf = 1.5.
    const float wf = wn * f / n;
    const float hf = hn * f / n;
    // The eye looks along -z, so the near side has the greater z and the corners follow the same
    // order as a box's.
    corners[0] = Vector3(wn, hn, -n);
    corners[1] = Vector3(-wn, hn, -n);
    corners[2] = Vector3(-wf, hf, -f);
    corners[3] = Vector3(wf, hf, -f);
    corners[4] = Vector3(wn, -hn, -n);
    corners[5] = Vector3(-wn, -hn, -n);
    corners[6] = Vector3(-wf, -hf, -f);
    corners[7] = Vector3(wf, -hf, -f);

    const Vector4 row1 = Row(projection, 0);
    const Vector4 row2 = Row(projection, 1);
    const Vector4 row3 = Row(projection, 2);
    const Vector4 row4 = Row(projection, 3);
    // A point is inside when its clip y is at most w, so row 4 minus row 2 is positive there and
    // the normal points inwards. The other planes follow likewise.
    SetNormalized(planes[0], Combine(row4, row2, -1.0f));  // top
    SetNormalized(planes[1], Combine(row4, row2, 1.0f));   // bottom
    SetNormalized(planes[2], Combine(row4, row3, 1.0f));   // near
    SetNormalized(planes[3], Combine(row4, row3, -1.0f));  // far
    SetNormalized(planes[4], Combine(row4, row1, -1.0f));  // right
    SetNormalized(planes[5], Combine(row4, row1, 1.0f));   // left
}

// Works on the current planes and corners, so BuildFromProjection must come first, and a second
// call moves them again.
void ProjectionFrustum::BuildFromViewProjection(const Matrix4x4& transform) {
    matrix = transform;
    // Inverted as a copy, because the corners below still need the transform itself.
    Matrix4x4 planeTransform = transform;
    planeTransform.Invert();
    planeTransform.Transpose();
    for (Plane& plane : planes) {
        const Vector4 coefficients(plane.GetA(), plane.GetB(), plane.GetC(), plane.GetD());
        SetNormalized(plane, planeTransform * coefficients);
    }
    for (Vector3& corner : corners) corner = TransformPoint(transform, corner);
}

Relation ProjectionFrustum::ClassifyBox(const BoxCorners& box) const {
    bool straddles = false;
    for (const Plane& plane : planes) {
        int behind = 0;
        for (const Vector3& corner : box.corners) {
            if (plane.IsBehind(corner)) ++behind;
        }
        // One plane with the whole box behind it settles the answer. A box beyond an edge of the
        // frustum but not wholly behind one plane still counts as intersecting.
        if (behind == 8) return RelationOutside;
        if (behind > 0) straddles = true;
    }
    return straddles ? RelationIntersect : RelationInside;
}

void SetBoxCorners(BoxCorners& out, Vector3 low, Vector3 high, float margin) {
    // Taken before the margin, which grows both sides equally. Low (0, 0, 0), high (2, 4, 6) and
    // margin 1 give origin (1, 2, 3), corner 0 (3, 5, 7) and corner 6 (-1, -1, -1).
    out.origin = Vector3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    low = Vector3(low.x - margin, low.y - margin, low.z - margin);
    high = Vector3(high.x + margin, high.y + margin, high.z + margin);
    Vector3* c = out.corners;
    c[0] = Vector3(high.x, high.y, high.z);
    c[1] = Vector3(low.x, high.y, high.z);
    c[2] = Vector3(low.x, high.y, low.z);
    c[3] = Vector3(high.x, high.y, low.z);
    c[4] = Vector3(high.x, low.y, high.z);
    c[5] = Vector3(low.x, low.y, high.z);
    c[6] = Vector3(low.x, low.y, low.z);
    c[7] = Vector3(high.x, low.y, low.z);
}

void SetBoxPlanes(Frustum& box) {
    const Vector3* c = box.corners;
    // Each face from one of its corners and two edges leaving it, ordered so that the
    // cross product points out of the box.
    box.planes[0].SetFromPointNormal(c[0], CrossProduct(c[3].Subtract(c[0]), c[1].Subtract(c[0])));  // +y
    // For a box 2 wide in x and 6 in z the edges are (-2, 0, 0) and (0, 0, -6), whose cross
    // product is (0, -12, 0), pointing down. Swapping them would turn the plane inwards.
    box.planes[1].SetFromPointNormal(c[4], CrossProduct(c[5].Subtract(c[4]), c[7].Subtract(c[4])));  // −y
    box.planes[2].SetFromPointNormal(c[0], CrossProduct(c[1].Subtract(c[0]), c[4].Subtract(c[0])));  // +z
    box.planes[3].SetFromPointNormal(c[3], CrossProduct(c[7].Subtract(c[3]), c[2].Subtract(c[3])));  // −z
    box.planes[4].SetFromPointNormal(c[0], CrossProduct(c[4].Subtract(c[0]), c[3].Subtract(c[0])));  // +x
    box.planes[5].SetFromPointNormal(c[1], CrossProduct(c[2].Subtract(c[1]), c[5].Subtract(c[1])));  // −x
}

void MergeFrustums(Frustum& out, const std::vector<Frustum>& boxes, float margin) {
    if (boxes.empty()) return;
    if (margin < 0.0f) margin = 0.0f;
    // Starts from a real corner; starting from zero would pull the world origin into the merged
    // box.
    Vector3 low = boxes.front().corners[0];
    Vector3 high = low;
    for (const Frustum& box : boxes) GrowBounds(low, high, box);
    SetBoxCorners(out, low, high, margin);
    SetBoxPlanes(out);
}

void CreateFrustumScratch() {
    // A repeated call keeps the existing pair, so pointers already handed out stay valid.
    if (s_FrustumScratch == nullptr) s_FrustumScratch = new (__FILE__, __LINE__) std::vector<Frustum>(2);
}

void DestroyFrustumScratch() {
    delete s_FrustumScratch;
    // Lets the pair be created again and makes a second destroy harmless; pointers fetched earlier
    // are dead from here on.
    s_FrustumScratch = nullptr;
}

std::vector<Frustum>* GetFrustumScratch() {
    return s_FrustumScratch;
}

} // namespace Math
