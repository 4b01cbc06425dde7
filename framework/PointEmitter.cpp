// Point emitter: one place, an angle drawn between two angles.
#include "framework/PointEmitter.h"

#include "core/File.h"
#include "framework/GameRandom.h"

#include <cmath>

namespace Kelvane {

// Starts particles at the emitter's point with a unit direction at a random angle. Save and Load
// both put the base emitter's data first, then the point, then the smallest and largest angle, and
// have to keep the same order.
CORE_IMPLEMENT_CLASS(Kelvane::PointEmitter, "Kelvane::PointEmitter")

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
} // namespace

PointEmitter::PointEmitter() = default;

PointEmitter::PointEmitter(const Math::Point2D& point, float minimumAngle, float maximumAngle)
    : m_MinimumAngle(minimumAngle), m_MaximumAngle(maximumAngle), m_Point(point) {}

Core::Object* PointEmitter::Clone() { return CloneWithScript(*this); }

void PointEmitter::Save(Core::File& file) {
    ParticleEmitter::Save(file);
    WritePoints(file, &m_Point, 1);
    file.WriteFloat(m_MinimumAngle);
    file.WriteFloat(m_MaximumAngle);
}

void PointEmitter::Load(Core::File& file) {
    ParticleEmitter::Load(file);
    if (file.HasFailed()) return;
    Math::Point2D point;
    float angles[2];
    // Read into locals first, so a file that ends here leaves the point and both angles unchanged.
    if (!ReadPoints(file, &point, 1) || !file.ReadFloats(angles, 2)) return;
    m_Point = point;
    m_MinimumAngle = angles[0];
    m_MaximumAngle = angles[1];
}

void PointEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
    // The angles are kept in degrees, but std::cos takes radians: 90 becomes about 1.5708, a
    // direction of nearly (0, 1).
    const float angle = RandomFloat(m_MinimumAngle, m_MaximumAngle) * kRadiansPerDegree;
    position = m_Point;
    direction = Math::Vector2D(std::cos(angle), std::sin(angle));
}

} // namespace Kelvane
