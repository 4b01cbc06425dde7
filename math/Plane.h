// A plane ax + by + cz + d = 0 with a point on it and its normal, for culling.
#pragma once

#include "math/Relation.h"
#include "math/Vector3.h"

namespace Math {

class Plane {
public:
    Plane() = default;

    // Stores the coefficients and the normal (a, b, c); the point becomes the plane's
    // crossing of the z axis, else of the y axis, else of the x axis (whichever
    // coefficient is at least kTolerance in magnitude, in that order); with all three
    // smaller the point is kept.
    void SetCoefficients(float a, float b, float c, float d);
    void SetFromPointNormal(const Vector3& point, const Vector3& normal);
    // RelationOn when point lies within 0.05 of the stored point (on or off the plane),
    // else RelationFront or RelationBack by the side the normal points to, RelationOn
    // exactly on the plane.
    Relation ClassifyPoint(const Vector3& point) const {
        const Vector3 offset = point.Subtract(m_Point);
        if (IsNearPoint(offset)) return RelationOn;
        const float side = offset.Dot(m_Normal);
        if (side > 0.0f) return RelationFront;
        if (side < 0.0f) return RelationBack;
        return RelationOn;
    }
    // ClassifyPoint(point) == RelationBack, testing the side first: culling asks this of
    // every corner, and most corners are in front of most planes.
    bool IsBehind(const Vector3& point) const {
        const Vector3 offset = point.Subtract(m_Point);
        return offset.Dot(m_Normal) < 0.0f && !IsNearPoint(offset);
    }

    // The largest float whose correctly rounded square root is below 0.05 (the distance
    // within which a point counts as on the plane). sqrt(s) < 0.05 exactly when
    // s <= kNearSquaredLimit, since rounding keeps the root monotonic; 0.05f * 0.05f is
    // a few units above it and would call some points near that are not.
    static constexpr float kNearSquaredLimit = 0x1.47ae12p-9f;

    const Vector3& GetPoint() const { return m_Point; }
    const Vector3& GetNormal() const { return m_Normal; }
    float GetA() const { return m_A; }
    float GetB() const { return m_B; }
    float GetC() const { return m_C; }
    float GetD() const { return m_D; }

private:
    // offset.GetLength() < 0.05 without the root; NaN is never near, as before.
    static bool IsNearPoint(const Vector3& offset) {
        return offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= kNearSquaredLimit;
    }

    Vector3 m_Point;
    Vector3 m_Normal;
    float m_A = 0.0f;
    float m_B = 0.0f;
    float m_C = 0.0f;
    float m_D = 0.0f;
};

} // namespace Math
