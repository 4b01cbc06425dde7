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
    Relation ClassifyPoint(const Vector3& point) const;

    const Vector3& GetPoint() const { return m_Point; }
    const Vector3& GetNormal() const { return m_Normal; }
    float GetA() const { return m_A; }
    float GetB() const { return m_B; }
    float GetC() const { return m_C; }
    float GetD() const { return m_D; }

private:
    Vector3 m_Point;
    Vector3 m_Normal;
    float m_A = 0.0f;
    float m_B = 0.0f;
    float m_C = 0.0f;
    float m_D = 0.0f;
};

} // namespace Math
