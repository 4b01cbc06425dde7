// One picture's collision outline: a bounding rectangle per flip variant and the line
// segments, circles and hot spots of the frame, which it owns.
#pragma once

#include "collision/DynamicShapes.h"
#include "collision/KelRect.h"
#include "core/Base.h"
#include "core/LuaMethodEntry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Core {
class File;
}

struct lua_State;
class LuaScript;

namespace Collision2D {

class CollisionFrame : public Core::Base {
public:
    // Four rectangles and the three counts of an empty frame.
    static constexpr std::size_t kMinimumRecordSize = 4 * 16 + 3 * 4;

    static constexpr const char* kScriptName = "CollisionFrame";
    static constexpr bool kHasObjectScript = false;

    CollisionFrame() = default;
    // Script constructor: the arguments are ignored.
    explicit CollisionFrame(lua_State*) {}
    CollisionFrame(const CollisionFrame&) = delete;
    CollisionFrame& operator=(const CollisionFrame&) = delete;
    virtual ~CollisionFrame() = default;
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    // With `mirror` the flipped variants are mirrored (a segment's ends swapped after
    // mirroring); without it they are copies.
    void AddLineSegment(const Math::Point2D& a, const Math::Point2D& b, std::uint32_t userId, bool mirror);
    void AddCircle(const Math::Point2D& centre, float radius, std::uint32_t userId, bool mirror);
    void AddHotSpot(const Math::Point2D& point, bool mirror);
    void SetBoundingRectangle(const KelRect& rect, bool mirror);

    const KelRect& GetBoundingRectangle(FlipVariant v) const { return m_Rectangles[v]; }
    std::size_t GetLineSegmentCount() const { return m_LineSegments.size(); }
    std::size_t GetCircleCount() const { return m_Circles.size(); }
    std::size_t GetHotSpotCount() const { return m_HotSpots.size(); }
    DynamicCollisionLineSegment* GetLineSegment(std::size_t i) const { return m_LineSegments[i].get(); }
    DynamicCollisionCircle* GetCircle(std::size_t i) const { return m_Circles[i].get(); }
    DynamicCollisionHotSpot* GetHotSpot(std::size_t i) const { return m_HotSpots[i].get(); }

    void Save(Core::File& file) const;
    // Reads into an empty frame. Counts are bounded by the bytes left; on any failure the
    // stream is failed and the frame keeps no part of the record.
    bool Load(Core::File& file);

    // (p, mirror): a hot spot; (a, b, userId, mirror) with b a table: a line segment;
    // (c, radius, userId, mirror) otherwise: a circle. Other argument counts add nothing.
    int ScriptAddCollisionData(lua_State* state);
    // (rect [, mirror]): the bounding rectangles, mirrored when mirror is omitted or true.
    int ScriptSetBoundingRectangle(lua_State* state);
    static const LuaMethodEntry<CollisionFrame> s_ScriptMethods[];

private:
    KelRect m_Rectangles[kFlipVariantCount];
    std::vector<std::unique_ptr<DynamicCollisionLineSegment>> m_LineSegments;
    std::vector<std::unique_ptr<DynamicCollisionCircle>> m_Circles;
    std::vector<std::unique_ptr<DynamicCollisionHotSpot>> m_HotSpots;
};

} // namespace Collision2D
