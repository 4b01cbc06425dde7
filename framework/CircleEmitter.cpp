// Circle emitter: a place on a circle, the outward direction there.
#include "framework/CircleEmitter.h"

#include "core/File.h"
#include "framework/GameRandom.h"

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::CircleEmitter, "Kelvane::CircleEmitter")

CircleEmitter::CircleEmitter() = default;

CircleEmitter::CircleEmitter(const Math::Point2D& centre, float radius) : m_Centre(centre), m_Radius(radius) {}

Core::Object* CircleEmitter::Clone() { return CloneWithScript(*this); }

void CircleEmitter::Save(Core::File& file) {
    ParticleEmitter::Save(file);
    WriteCentreAndRadius(file, m_Centre, m_Radius);
}

void CircleEmitter::Load(Core::File& file) {
    ParticleEmitter::Load(file);
    // If the base part failed to load, the centre and radius keep the values they had.
    if (file.HasFailed()) return;
    ReadCentreAndRadius(file, m_Centre, m_Radius);
}

void CircleEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
    // One draw serves both results, which makes the particle head straight away from the centre.
    // With centre (10, 20), radius 100 and direction (1, 0), it starts at (110, 20) and moves
    // along x.
    direction = RandomDirection();
    position = m_Centre.Add(direction.Scale(m_Radius));
}

} // namespace Kelvane
