// Disk emitter: a place inside a disk, the direction away from its centre.
#include "framework/DiskEmitter.h"

#include "core/File.h"
#include "framework/GameRandom.h"

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::DiskEmitter, "Kelvane::DiskEmitter")

DiskEmitter::DiskEmitter() = default;

DiskEmitter::DiskEmitter(const Math::Point2D& centre, float radius) : m_Centre(centre), m_Radius(radius) {}

Core::Object* DiskEmitter::Clone() { return CloneWithScript(*this); }

void DiskEmitter::Save(Core::File& file) {
    ParticleEmitter::Save(file);
    WriteCentreAndRadius(file, m_Centre, m_Radius);
}

void DiskEmitter::Load(Core::File& file) {
    ParticleEmitter::Load(file);
    // A failed base part leaves the centre and radius unchanged.
    if (file.HasFailed()) return;
    ReadCentreAndRadius(file, m_Centre, m_Radius);
}

void DiskEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
    // With radius 100, half the draws fall within 50 of the centre, which is only a quarter of the
    // disk's area.
    const float distance = RandomFloat(0.0f, m_Radius);
    direction = RandomDirection();
    // The same direction places and sends the particle: centre (0, 0), distance 25 and direction
    // (0, 1) give (0, 25), moving along y.
    position = m_Centre.Add(direction.Scale(distance));
}

} // namespace Kelvane
