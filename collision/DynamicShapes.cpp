#include "collision/DynamicShapes.h"

#include "core/File.h"
#include "math/SavedValueBounds.h"

namespace Collision2D {

Math::Point2D MirrorPoint(const Math::Point2D& p, FlipVariant variant) {
    switch (variant) {
    case HVFlip: return Math::Point2D(-p.x, -p.y);
    case HFlip: return Math::Point2D(-p.x, p.y);
    case VFlip: return Math::Point2D(p.x, -p.y);
    default: return p;
    }
}

namespace {

void WriteCircle(Core::File& file, const Math::Circle2D* c) {
    const Math::Circle2D value = c != nullptr ? *c : Math::Circle2D();
    file.WriteFloat(value.GetCenter().x);
    file.WriteFloat(value.GetCenter().y);
    file.WriteFloat(value.GetRadius());
}

void WriteSegment(Core::File& file, const Math::LineSegment2D* s) {
    const Math::LineSegment2D value = s != nullptr ? *s : Math::LineSegment2D();
    file.WriteFloat(value.GetPointA().x);
    file.WriteFloat(value.GetPointA().y);
    file.WriteFloat(value.GetPointB().x);
    file.WriteFloat(value.GetPointB().y);
}

void WritePoint(Core::File& file, const Math::Point2D* p) {
    const Math::Point2D value = p != nullptr ? *p : Math::Point2D();
    file.WriteFloat(value.x);
    file.WriteFloat(value.y);
}

} // namespace

void DynamicCollisionCircle::Save(Core::File& file) const {
    for (int v = 0; v < kFlipVariantCount; ++v) WriteCircle(file, GetCircle(static_cast<FlipVariant>(v)));
    file.WriteUInt32(m_UserId);
}

bool DynamicCollisionCircle::Load(Core::File& file) {
    float values[12];
    std::uint32_t userId = 0;
    if (!Math::ReadSavedValues(file, "a collision circle", values, 12) || !file.ReadUInt32(userId)) return false;
    for (int v = 0; v < kFlipVariantCount; ++v) {
        const float* c = values + v * 3;
        SetCircle(static_cast<FlipVariant>(v), Math::Circle2D(Math::Point2D(c[0], c[1]), c[2]));
    }
    m_UserId = userId;
    return true;
}

void DynamicCollisionLineSegment::Save(Core::File& file) const {
    for (int v = 0; v < kFlipVariantCount; ++v) WriteSegment(file, GetLineSegment(static_cast<FlipVariant>(v)));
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
    for (int v = 0; v < kFlipVariantCount; ++v) WritePoint(file, GetHotSpot(static_cast<FlipVariant>(v)));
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
