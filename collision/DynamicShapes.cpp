/*
 * Saves and loads the collision shapes, turning the four flip variants of each into one flat block
 * of floats and back. Save copies variant after variant into a local array, hands it to
 * WriteSavedValues and, for circles and segments, adds the user id. Load reads the whole record
 * into locals and only then sets the variants, so both directions must keep the same stride and
 * order.
 */
#include "collision/DynamicShapes.h"

#include "core/File.h"
#include "math/SavedValueBounds.h"

namespace Collision2D {

// The point (3, 5) becomes (-3, -5) for HVFlip, (-3, 5) for HFlip and (3, -5) for VFlip; NoFlip
// and values outside the enum take the default and return it unchanged.
Math::Point2D MirrorPoint(const Math::Point2D& p, FlipVariant variant) {
    switch (variant) {
    case HVFlip: return Math::Point2D(-p.x, -p.y);
    case HFlip: return Math::Point2D(-p.x, p.y);
    case VFlip: return Math::Point2D(p.x, -p.y);
    default: return p;
    }
}

namespace {

// A shape's numbers in every flip variant, in the reader's order; the block is held to its
// rule before it is written.
void PutCircle(float* v, const Math::Circle2D* c) {
    // An unset variant arrives as null. Load sets all four variants, so after a save and a load
    // the gap holds a default circle and GetCircle no longer returns null for it.
    const Math::Circle2D value = c != nullptr ? *c : Math::Circle2D();
    v[0] = value.GetCenter().x;
    v[1] = value.GetCenter().y;
    v[2] = value.GetRadius();
}

void PutSegment(float* v, const Math::LineSegment2D* s) {
    const Math::LineSegment2D value = s != nullptr ? *s : Math::LineSegment2D();
    v[0] = value.GetPointA().x;
    v[1] = value.GetPointA().y;
    v[2] = value.GetPointB().x;
    v[3] = value.GetPointB().y;
}

void PutPoint(float* v, const Math::Point2D* p) {
    const Math::Point2D value = p != nullptr ? *p : Math::Point2D();
    v[0] = value.x;
    v[1] = value.y;
}

} // namespace

void DynamicCollisionCircle::Save(Core::File& file) const {
    float values[12];
    for (int v = 0; v < kFlipVariantCount; ++v) PutCircle(values + v * 3, GetCircle(static_cast<FlipVariant>(v)));
    if (!Math::WriteSavedValues(file, "a collision circle", values, 12)) return;
    file.WriteUInt32(m_UserId);
}

bool DynamicCollisionCircle::Load(Core::File& file) {
    float values[12];
    std::uint32_t userId = 0;
    if (!Math::ReadSavedValues(file, "a collision circle", values, 12) || !file.ReadUInt32(userId)) return false;
    for (int v = 0; v < kFlipVariantCount; ++v) {
        const float* c = values + v * 3;
        // A variant that is already set is assigned in place by FlipVariants::Set, so pointers
        // handed out by GetCircle stay valid and see the loaded values.
        SetCircle(static_cast<FlipVariant>(v), Math::Circle2D(Math::Point2D(c[0], c[1]), c[2]));
    }
    m_UserId = userId;
    return true;
}

void DynamicCollisionLineSegment::Save(Core::File& file) const {
    float values[16];
    // Four floats per variant, point A before point B: VFlip (3) starts at values[12].
    for (int v = 0; v < kFlipVariantCount; ++v) PutSegment(values + v * 4, GetLineSegment(static_cast<FlipVariant>(v)));
    if (!Math::WriteSavedValues(file, "a collision segment", values, 16)) return;
    file.WriteUInt32(m_UserId);
}

bool DynamicCollisionLineSegment::Load(Core::File& file) {
    float values[16];
    std::uint32_t userId = 0;
    if (!Math::ReadSavedValues(file, "a collision segment", values, 16) || !file.ReadUInt32(userId)) return false;
    for (int v = 0; v < kFlipVariantCount; ++v) {
        const float* s = values + v * 4;
        SetLineSegment(static_cast<FlipVariant>(v),
                       Math::LineSegment2D(Math::Point2D(s[0], s[1]), Math::Point2D(s[2], s[3])));
    }
    m_UserId = userId;
    return true;
}

void DynamicCollisionHotSpot::Save(Core::File& file) const {
    float values[8];
    for (int v = 0; v < kFlipVariantCount; ++v) PutPoint(values + v * 2, GetHotSpot(static_cast<FlipVariant>(v)));
    // No user id follows: the eight floats are the whole 32 bytes of kRecordSize.
    Math::WriteSavedValues(file, "a collision hot spot", values, 8);
}

bool DynamicCollisionHotSpot::Load(Core::File& file) {
    float values[8];
    if (!Math::ReadSavedValues(file, "a collision hot spot", values, 8)) return false;
    for (int v = 0; v < kFlipVariantCount; ++v) {
        SetHotSpot(static_cast<FlipVariant>(v), Math::Point2D(values[v * 2], values[v * 2 + 1]));
    }
    return true;
}

} // namespace Collision2D
