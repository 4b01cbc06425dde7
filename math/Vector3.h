// 3D and homogeneous vectors of the scene graph and renderer, single precision.
#pragma once

namespace Math {

class Vector3 {
public:
    Vector3() = default;
    Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    bool operator==(const Vector3& other) const { return x == other.x && y == other.y && z == other.z; }
    bool operator!=(const Vector3& other) const { return !(*this == other); }

    // this − v
    Vector3 Subtract(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
    Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3 Scale(float s) const { return Vector3(x * s, y * s, z * s); }
    float Dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    float GetLength() const;
    // In place; the zero vector is left as it is.
    void Normalize();

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vector3 CrossProduct(const Vector3& a, const Vector3& b);

class Vector4 {
public:
    Vector4() = default;
    Vector4(float xValue, float yValue, float zValue, float wValue) : x(xValue), y(yValue), z(zValue), w(wValue) {}

    void Set(float xValue, float yValue, float zValue, float wValue) {
        x = xValue;
        y = yValue;
        z = zValue;
        w = wValue;
    }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// A sphere around a mesh; nothing in the engine changes it once set.
class BoundingSphere {
public:
    BoundingSphere() = default;
    BoundingSphere(const Vector3& center, float radius) : m_Center(center), m_Radius(radius) {}

    const Vector3& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }

private:
    Vector3 m_Center;
    float m_Radius = 1.0f;
};

} // namespace Math
