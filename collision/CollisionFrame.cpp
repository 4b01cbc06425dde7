/*
 * Builds, mirrors and streams the collision shapes of one picture. Each Add method makes one
 * shape, fills in a version of it per flip variant and hands it to the frame's list. Save writes
 * the rectangles, then the segments, circles and hot spots, and Load reads that same order into
 * locals before touching the frame.
 */
#include "collision/CollisionFrame.h"

#include "core/CountedList.h"
#include "core/File.h"

namespace Collision2D {

namespace {

// Each negated pair also trades places, so the lower bound stays first: under HFlip a left of 2
// and a right of 10 become -10 and -2. NoFlip takes the default branch and comes back unchanged.
KelRect MirrorRectangle(const KelRect& r, FlipVariant v) {
    switch (v) {
    case HVFlip: return KelRect(-r.bottom, -r.right, -r.left, -r.top);
    case HFlip: return KelRect(r.top, -r.right, -r.left, r.bottom);
    case VFlip: return KelRect(-r.bottom, r.left, r.right, -r.top);
    default: return r;
    }
}

template <class Shape>
bool ReadShapes(Core::File& file, std::vector<std::unique_ptr<Shape>>& out) {
    std::int32_t count = 0;
    if (!file.ReadInt32(count)) return false;
    // A zero or negative count is taken as an empty list, not as a failure.
    if (count <= 0) return true;
    // The count is held against the bytes left before reserve, so a damaged count cannot ask for a
    // huge allocation.
    if (!Core::CountFits(file, static_cast<std::uint64_t>(count), Shape::kRecordSize)) {
        file.SetFailed();
        return false;
    }
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Shape> shape(new (__FILE__, __LINE__) Shape());
        if (!shape->Load(file)) return false;
        out.push_back(std::move(shape));
    }
    return true;
}

template <class Shape>
void WriteShapes(Core::File& file, const std::vector<std::unique_ptr<Shape>>& shapes) {
    // The count goes first because ReadShapes needs it to know how many records follow.
    file.WriteInt32(static_cast<std::int32_t>(shapes.size()));
    for (const auto& shape : shapes) shape->Save(file);
}

} // namespace

void CollisionFrame::AddLineSegment(const Math::Point2D& a, const Math::Point2D& b, std::uint32_t userId,
                                    bool mirror) {
    std::unique_ptr<DynamicCollisionLineSegment> shape(new (__FILE__, __LINE__) DynamicCollisionLineSegment());
    // The unflipped segment stays outside the loop, since the loop swaps the ends when mirroring
    // and would store it from b to a.
    shape->SetLineSegment(NoFlip, Math::LineSegment2D(a, b));
    for (int v = HVFlip; v < kFlipVariantCount; ++v) {
        const FlipVariant variant = static_cast<FlipVariant>(v);
        shape->SetLineSegment(variant, mirror ? Math::LineSegment2D(MirrorPoint(b, variant), MirrorPoint(a, variant))
                                              : Math::LineSegment2D(a, b));
    }
    shape->SetUserId(userId);
    m_LineSegments.push_back(std::move(shape));
}

void CollisionFrame::AddCircle(const Math::Point2D& centre, float radius, std::uint32_t userId, bool mirror) {
    std::unique_ptr<DynamicCollisionCircle> shape(new (__FILE__, __LINE__) DynamicCollisionCircle());
    for (int v = NoFlip; v < kFlipVariantCount; ++v) {
        const FlipVariant variant = static_cast<FlipVariant>(v);
        shape->SetCircle(variant, Math::Circle2D(mirror ? MirrorPoint(centre, variant) : centre, radius));
    }
    shape->SetUserId(userId);
    m_Circles.push_back(std::move(shape));
}

void CollisionFrame::AddHotSpot(const Math::Point2D& point, bool mirror) {
    std::unique_ptr<DynamicCollisionHotSpot> shape(new (__FILE__, __LINE__) DynamicCollisionHotSpot());
    for (int v = NoFlip; v < kFlipVariantCount; ++v) {
        const FlipVariant variant = static_cast<FlipVariant>(v);
        shape->SetHotSpot(variant, mirror ? MirrorPoint(point, variant) : point);
    }
    m_HotSpots.push_back(std::move(shape));
}

void CollisionFrame::SetBoundingRectangle(const KelRect& rect, bool mirror) {
    for (int v = NoFlip; v < kFlipVariantCount; ++v) {
        m_Rectangles[v] = mirror ? MirrorRectangle(rect, static_cast<FlipVariant>(v)) : rect;
    }
}

void CollisionFrame::Save(Core::File& file) const {
    for (const KelRect& rect : m_Rectangles) rect.Save(file);
    WriteShapes(file, m_LineSegments);
    WriteShapes(file, m_Circles);
    WriteShapes(file, m_HotSpots);
}

bool CollisionFrame::Load(Core::File& file) {
    KelRect rectangles[kFlipVariantCount];
    for (KelRect& rect : rectangles) {
        if (!rect.Load(file)) return false;
    }
    // A failed read drops these locals with whatever shapes they hold, and the members stay as
    // they were.
    std::vector<std::unique_ptr<DynamicCollisionLineSegment>> segments;
    std::vector<std::unique_ptr<DynamicCollisionCircle>> circles;
    std::vector<std::unique_ptr<DynamicCollisionHotSpot>> hotSpots;
    if (!ReadShapes(file, segments) || !ReadShapes(file, circles) || !ReadShapes(file, hotSpots)) return false;
    for (int v = 0; v < kFlipVariantCount; ++v) m_Rectangles[v] = rectangles[v];
    // Shapes are appended while the rectangles were overwritten, so the frame must start empty;
    // shapes already in it would stay ahead of the loaded ones.
    for (auto& s : segments) m_LineSegments.push_back(std::move(s));
    for (auto& c : circles) m_Circles.push_back(std::move(c));
    for (auto& h : hotSpots) m_HotSpots.push_back(std::move(h));
    return true;
}

} // namespace Collision2D
