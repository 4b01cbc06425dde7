// Line emitter: a place drawn along a segment, the segment's left-hand normal.
#include "framework/LineEmitter.h"

#include "core/File.h"
#include "framework/GameRandom.h"

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::LineEmitter, "Kelvane::LineEmitter")

LineEmitter::LineEmitter() = default;

LineEmitter::LineEmitter(const Math::Point2D& start, const Math::Point2D& end) : m_Start(start), m_End(end) {}

Core::Object* LineEmitter::Clone() { return CloneWithScript(*this); }

void LineEmitter::Save(Core::File& file) {
    ParticleEmitter::Save(file);
    WritePoints(file, &m_Start, 1);
    WritePoints(file, &m_End, 1);
}

void LineEmitter::Load(Core::File& file) {
    ParticleEmitter::Load(file);
    if (file.HasFailed()) return;
    Math::Point2D ends[2];
    if (!ReadPoints(file, ends, 2)) return;
    m_Start = ends[0];
    m_End = ends[1];
}

void LineEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
    const float t = RandomFloat(0.0f, 1.0f);
    const Math::Vector2D along = m_End.Subtract(m_Start);
    position = m_Start.Add(along.Scale(t));
    // A segment too short to have a normal sends particles nowhere.
    direction = Math::Vector2D(-along.y, along.x);
    direction.Normalize();
}

} // namespace Kelvane
