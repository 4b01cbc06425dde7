// A handle on one dynamic collision object's results of the current frame, with the
// questions the game's classes and scripts ask of them: who was touched, by which shapes,
// and which tile-map cells. A null handle answers 0, false and nothing.
#pragma once
#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Collision2D {
class CollisionResults;
class ContactResult;
class BRECT_C;
class DGEO_C;
class TMAP_C;
} // namespace Collision2D

namespace Kelvane {

class GameObject;

class CollisionData {
public:
    explicit CollisionData(const Collision2D::CollisionResults* results = nullptr) : m_Results(results) {}
    bool IsNull() const { return m_Results == nullptr; }
    // True when any of the five lists holds an entry.
    bool HasAny() const;

    // Counts of this frame's precise results (precise) or rectangle overlaps.
    std::size_t GetSpritesCount(bool precise) const;
    std::size_t GetCirclesCount() const;
    std::size_t GetLineSegmentsCount() const;
    std::size_t GetTileMapsCount() const;

    // The owner of the partner of that overlap or precise result; null when the index is
    // out of range or the partner no longer exists.
    GameObject* GetCollidedSprite(std::size_t index, bool precise) const;
    bool IsCollidedWithSprite(const Core::String& name, bool precise) const;
    // Line-segment and circle results inside precise results with that partner user id.
    bool IsCollidedWithSpriteLineSegment(std::uint32_t userId) const;
    bool IsCollidedWithSpriteCircle(std::uint32_t userId) const;
    bool IsCollidedWithLineSegment(std::uint32_t userId) const;
    bool IsCollidedWithCircle(std::uint32_t userId) const;
    bool IsCollidedWithTileMap(const Core::String& name) const;
    // One of the object's own line segments (circles) with id `own` is named at an
    // intersection point; with `partner`, the result's partner user id must match too
    // (inside precise results only the first point is compared then).
    bool IsMyLineSegmentCollided(std::uint32_t own, const std::uint32_t* partner = nullptr) const;
    bool IsMyCircleCollided(std::uint32_t own, const std::uint32_t* partner = nullptr) const;

    // Null when out of range.
    const Collision2D::BRECT_C* GetRectangleResult(std::size_t index) const;
    const Collision2D::DGEO_C* GetGeometryResult(std::size_t index) const;
    const Collision2D::ContactResult* GetCircleResult(std::size_t index) const;
    const Collision2D::ContactResult* GetLineSegmentResult(std::size_t index) const;
    const Collision2D::TMAP_C* GetTileMapResult(std::size_t index) const;

    // Indices (each kept in one byte) of the entries of tile-map result `result` from
    // `first` on that pass every active filter: tile not 255, cell and hot spot not
    // negative, side not 0.
    struct TileFilter {
        std::uint8_t tile = 255;
        std::int32_t hotSpot = -1;
        std::int32_t cellX = -1;
        std::int32_t cellY = -1;
        std::int32_t side = 0;
    };
    std::vector<std::uint8_t> GetTileMapEntries(std::size_t result, std::int32_t first, const TileFilter& filter,
                                                bool newEntries) const;

private:
    bool IsMyShapeCollided(std::uint32_t own, const std::uint32_t* partner, bool lineSegments) const;
    const Collision2D::CollisionResults* m_Results;
};

} // namespace Kelvane
