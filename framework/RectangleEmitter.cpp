// Rectangle emitter: a place on a side drawn at random, that side's outward normal.
#include "framework/RectangleEmitter.h"

#include "core/File.h"
#include "framework/GameRandom.h"

namespace Kelvane {

// Places particles on a rectangle's outline and sends them away from the side they start on. Only
// the four corners are kept and saved, after the base emitter's data.
CORE_IMPLEMENT_CLASS(Kelvane::RectangleEmitter, "Kelvane::RectangleEmitter")

RectangleEmitter::RectangleEmitter() : RectangleEmitter(0.0f, 0.0f, 100.0f, 100.0f) {}

RectangleEmitter::RectangleEmitter(float x, float y, float width, float height) {
    MakeCorners(x, y, width, height, m_Corners);
}

Core::Object* RectangleEmitter::Clone() { return CloneWithScript(*this); }

void RectangleEmitter::Save(Core::File& file) {
    ParticleEmitter::Save(file);
    WritePoints(file, m_Corners, 4);
}

void RectangleEmitter::Load(Core::File& file) {
    ParticleEmitter::Load(file);
    if (file.HasFailed()) return;
    ReadPoints(file, m_Corners, 4);
}

void RectangleEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
    // The side is drawn before the place on it, so its length has no part in the choice.
    const int side = RandomInteger(3);
    const float t = RandomFloat(0.0f, 1.0f);
    const Math::Point2D& a = m_Corners[side];
    // The mask wraps side 3 back to corner 0. On the default square, side 0 with t = 0.25 gives
    // (25, 0).
    const Math::Point2D& b = m_Corners[(side + 1) & 3];
    position = a.Add(b.Subtract(a).Scale(t));
    direction = GetSideDirection(side);
}

} // namespace Kelvane
