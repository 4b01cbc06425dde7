// Disk emitter: a place inside a disk, the direction away from its centre.
#include "framework/DiskEmitter.h"

#include "core/File.h"
#include "framework/GameRandom.h"

#include <cmath>

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::DiskEmitter, "Kelvane::DiskEmitter")

namespace {
// 2 pi in single precision.
constexpr float kTwoPi = 6.2831855f;
} // namespace

DiskEmitter::DiskEmitter() = default;

DiskEmitter::DiskEmitter(const Math::Point2D& centre, float radius) : m_Centre(centre), m_Radius(radius) {}

Core::Object* DiskEmitter::Clone() { return CloneWithScript(*this); }

void DiskEmitter::Save(Core::File& file) {
    ParticleEmitter::Save(file);
    WritePoints(file, &m_Centre, 1);
    file.WriteFloat(m_Radius);
}

void DiskEmitter::Load(Core::File& file) {
    ParticleEmitter::Load(file);
    if (file.HasFailed()) return;
    Math::Point2D centre;
    float radius = 0.0f;
    if (!ReadPoints(file, &centre, 1) || !file.ReadFloat(radius)) return;
    m_Centre = centre;
    m_Radius = radius;
}

void DiskEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
    const float distance = RandomFloat(0.0f, m_Radius);
    const float angle = RandomFloat(0.0f, kTwoPi);
    direction = Math::Vector2D(std::cos(angle), std::sin(angle));
    position = m_Centre.Add(direction.Scale(distance));
}

} // namespace Kelvane
