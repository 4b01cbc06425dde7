// Circle: the outline as segments from angle 0 in steps up to 360 degrees.
#include "engine/Circle.h"

#include "math/Matrix4x4.h"

namespace Engine {

Circle::Circle(float radius, std::int32_t stepDegrees) { SetRadius(radius, stepDegrees); }

// Unlike lines, a copied circle keeps its colour and opacity.
Circle::Circle(const Circle& other) : Lines(other) {
    m_Color = other.m_Color;
    m_Opacity = other.m_Opacity;
}

Core::Object* Circle::Clone() { return ENGINE_NEW Circle(*this); }

void Circle::SetRadius(float radius, std::int32_t stepDegrees) {
    m_Points.clear();
    // A step that is not positive would never reach 360.
    if (stepDegrees <= 0) return;
    const Math::Vector3 start(radius, 0.0f, 0.0f);
    Math::Vector3 previous = start;
    for (std::int32_t angle = 0; angle <= 360; angle += stepDegrees) {
        const Math::Vector3 next =
            Math::TransformPoint(Math::Matrix4x4::RotationZ(static_cast<float>(angle)), start);
        m_Points.push_back(previous);
        m_Points.push_back(next);
        previous = next;
    }
}

} // namespace Engine
