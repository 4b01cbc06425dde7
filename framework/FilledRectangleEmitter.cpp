// Filled rectangle emitter: a place anywhere inside, the normal of a side drawn at random.
#include "framework/FilledRectangleEmitter.h"

#include "core/File.h"
#include "framework/GameRandom.h"

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::FilledRectangleEmitter, "Kelvane::FilledRectangleEmitter")

FilledRectangleEmitter::FilledRectangleEmitter() : FilledRectangleEmitter(0.0f, 0.0f, 100.0f, 100.0f) {}

FilledRectangleEmitter::FilledRectangleEmitter(float x, float y, float width, float height) {
    MakeCorners(x, y, width, height, m_Corners);
}

Core::Object* FilledRectangleEmitter::Clone() { return CloneWithScript(*this); }

void FilledRectangleEmitter::Save(Core::File& file) {
    ParticleEmitter::Save(file);
    WritePoints(file, m_Corners, 4);
}

void FilledRectangleEmitter::Load(Core::File& file) {
    ParticleEmitter::Load(file);
    if (file.HasFailed()) return;
    // The count must equal the one in Save, or whatever follows in the stream would be read from
    // the wrong place.
    ReadPoints(file, m_Corners, 4);
}

void FilledRectangleEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
    // The side is drawn apart from the position, so a particle that starts near one side may well
    // leave towards the opposite one.
    const int side = RandomInteger(3);
    // Corner 1 supplies the far x and corner 3 the far y, which holds only while the sides are
    // parallel to the axes. The default rectangle gives both coordinates a range of 0 to 100.
    const float x = RandomFloat(m_Corners[0].x, m_Corners[1].x);
    const float y = RandomFloat(m_Corners[0].y, m_Corners[3].y);
    position = Math::Point2D(x, y);
    direction = GetSideDirection(side);
}

} // namespace Kelvane
