// Plane set-up.
#include "math/Plane.h"

#include "math/Constants.h"

#include <cmath>

namespace Math {

// The stored point matters as much as the coefficients, since ClassifyPoint and IsBehind measure
// from it and never read d.
void Plane::SetCoefficients(float a, float b, float c, float d) {
    m_A = a;
    m_B = b;
    m_C = c;
    m_D = d;
    m_Normal = Vector3(a, b, c);
    // With x = y = 0 the equation gives z = -d / c: c = 2, d = -6 stores (0, 0, 3).
    if (std::fabs(c) >= kTolerance) {
        m_Point = Vector3(0.0f, 0.0f, -d / c);
    } else if (std::fabs(b) >= kTolerance) {
        m_Point = Vector3(0.0f, -d / b, 0.0f);
    } else if (std::fabs(a) >= kTolerance) {
        m_Point = Vector3(-d / a, 0.0f, 0.0f);
    }
}

void Plane::SetFromPointNormal(const Vector3& point, const Vector3& normal) {
    m_A = normal.x;
    m_B = normal.y;
    m_C = normal.z;
    m_D = -point.Dot(normal);
    m_Point = point;
    m_Normal = normal;
}

} // namespace Math
