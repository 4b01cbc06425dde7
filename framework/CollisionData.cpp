/*
 * Answers questions about collision results that it reads through a pointer it does not own. List
 * lengths come from the Count helpers, which accept neither a negative counter nor one beyond the
 * stored records, and a null pointer makes those lengths 0, so the loops and index checks need no
 * test of their own. Partners are stored as collision ids, so questions about a game object or its
 * name look the id up in the collision engine at the moment of asking. Own-shape questions share
 * one search, and tile-map questions share one filter.
 */
#include "framework/CollisionData.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionResults.h"
#include "collision/MainCollisionObject.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"

#include <algorithm>

namespace Kelvane {

namespace {

using Collision2D::CollisionResults;
using Collision2D::ContactResult;

// The current count of a list, never past the records it holds.
template <class Record>
std::size_t Count(const CollisionResults& results, CollisionResults::ArrayIndex list,
                  const std::vector<Record>& records) {
    // The sign is tested before the cast, since -1 would turn into a huge unsigned value. A
    // counter of 5 over 3 records gives 3, and -1 gives 0.
    const std::int32_t current = results.current[list];
    return current <= 0 ? 0 : std::min(static_cast<std::size_t>(current), records.size());
}

// The same limit for counters that sit beside their list inside a precise or tile-map result,
// rather than in the results' table of current counts.
std::size_t Count(std::int32_t current, std::size_t size) {
    return current <= 0 ? 0 : std::min(static_cast<std::size_t>(current), size);
}

std::size_t Points(const ContactResult& result) {
    // The cap keeps NamesOwnShape within the first four ids of a result: a count of 6 still reads
    // only entries 0 to 3.
    return result.numberOfIntersectedPoints <= 0 ? 0 : std::min<std::size_t>(result.numberOfIntersectedPoints, 4);
}

// The game object that owns the collision object of that id, while it exists.
GameObject* OwnerOf(std::int32_t collisionId) {
    // Comes first because the collision engine is used straight away below, and there may be no
    // game to supply one.
    if (!HasGame()) return nullptr;
    const Collision2D::MainCollisionObject* object =
        GetCollisionEngine()->GetCollisionObject(static_cast<std::uint32_t>(collisionId));
    // The cast is not checked at run time, so it relies on a collision object's owner being a
    // GameObject. An id that finds no object gives null.
    return object != nullptr ? static_cast<GameObject*>(object->GetOwner()) : nullptr;
}

bool OwnerNamed(std::int32_t collisionId, const Core::String& name) {
    const GameObject* owner = OwnerOf(collisionId);
    // A partner that is gone has no owner, so it matches no name at all.
    return owner != nullptr && owner->GetName() == name;
}

// The caller passes a count already limited to the size of records, because the index is not
// checked here.
template <class Record>
bool AnyWithUserId(const std::vector<Record>& records, std::size_t count, std::uint32_t userId) {
    for (std::size_t i = 0; i < count; ++i)
        if (records[i].userId == userId) return true;
    return false;
}

// Own shape `own` named at some point of `result` (only the first one when `firstOnly`).
bool NamesOwnShape(const ContactResult& result, std::uint32_t own, const std::uint32_t* partner, bool lineSegments,
                   bool firstOnly) {
    // The partner's id belongs to the whole result, so a mismatch rules out all its points at
    // once.
    if (partner != nullptr && result.userId != *partner) return false;
    // The flag selects the kind of the object's own shape, not the partner's: a result from the
    // circles list can still name one of the object's own line segments.
    const std::uint32_t* ids = lineSegments ? result.myLineSegmentUserId : result.myCircleUserId;
    // Taking the minimum with 1 keeps a result without points at 0, so its first id is not read.
    const std::size_t points = firstOnly ? std::min<std::size_t>(Points(result), 1) : Points(result);
    for (std::size_t p = 0; p < points; ++p)
        if (ids[p] == own) return true;
    return false;
}

} // namespace

bool CollisionData::HasAny() const { return m_Results != nullptr && m_Results->HasAny(); }

std::size_t CollisionData::GetSpritesCount(bool precise) const {
    if (m_Results == nullptr) return 0;
    return precise ? Count(*m_Results, CollisionResults::Geometry, m_Results->geometry)
                   : Count(*m_Results, CollisionResults::Rectangles, m_Results->rectangles);
}

std::size_t CollisionData::GetCirclesCount() const {
    return m_Results == nullptr ? 0 : Count(*m_Results, CollisionResults::Circles, m_Results->circles);
}

std::size_t CollisionData::GetLineSegmentsCount() const {
    return m_Results == nullptr ? 0 : Count(*m_Results, CollisionResults::LineSegments, m_Results->lineSegments);
}

std::size_t CollisionData::GetTileMapsCount() const {
    return m_Results == nullptr ? 0 : Count(*m_Results, CollisionResults::TileMaps, m_Results->tileMaps);
}

// A null handle has a count of 0, so passing the index check also proves that m_Results can be
// followed. The four getters after this one rest on the same rule.
const Collision2D::BRECT_C* CollisionData::GetRectangleResult(std::size_t index) const {
    return index < GetSpritesCount(false) ? &m_Results->rectangles[index] : nullptr;
}

const Collision2D::DGEO_C* CollisionData::GetGeometryResult(std::size_t index) const {
    return index < GetSpritesCount(true) ? &m_Results->geometry[index] : nullptr;
}

const ContactResult* CollisionData::GetCircleResult(std::size_t index) const {
    return index < GetCirclesCount() ? &m_Results->circles[index] : nullptr;
}

const ContactResult* CollisionData::GetLineSegmentResult(std::size_t index) const {
    return index < GetLineSegmentsCount() ? &m_Results->lineSegments[index] : nullptr;
}

const Collision2D::TMAP_C* CollisionData::GetTileMapResult(std::size_t index) const {
    return index < GetTileMapsCount() ? &m_Results->tileMaps[index] : nullptr;
}

GameObject* CollisionData::GetCollidedSprite(std::size_t index, bool precise) const {
    if (precise) {
        const Collision2D::DGEO_C* result = GetGeometryResult(index);
        return result != nullptr ? OwnerOf(result->id) : nullptr;
    }
    const Collision2D::BRECT_C* result = GetRectangleResult(index);
    return result != nullptr ? OwnerOf(result->id) : nullptr;
}

bool CollisionData::IsCollidedWithSprite(const Core::String& name, bool precise) const {
    const std::size_t count = GetSpritesCount(precise);
    for (std::size_t i = 0; i < count; ++i) {
        // Both kinds of record carry the partner's id, and the count above was taken from the same
        // list that `precise` picks here.
        const std::int32_t id = precise ? m_Results->geometry[i].id : m_Results->rectangles[i].id;
        if (OwnerNamed(id, name)) return true;
    }
    return false;
}

bool CollisionData::IsCollidedWithSpriteLineSegment(std::uint32_t userId) const {
    // Partner shapes are recorded inside precise results, so rectangle overlaps are not consulted.
    const std::size_t count = GetSpritesCount(true);
    for (std::size_t i = 0; i < count; ++i) {
        const Collision2D::DGEO_C& result = m_Results->geometry[i];
        if (AnyWithUserId(result.lineSegments, Count(result.currentLineSegmentsNumber, result.lineSegments.size()),
                          userId))
            return true;
    }
    return false;
}

bool CollisionData::IsCollidedWithSpriteCircle(std::uint32_t userId) const {
    const std::size_t count = GetSpritesCount(true);
    for (std::size_t i = 0; i < count; ++i) {
        const Collision2D::DGEO_C& result = m_Results->geometry[i];
        if (AnyWithUserId(result.circles, Count(result.currentCirclesNumber, result.circles.size()), userId))
            return true;
    }
    return false;
}

bool CollisionData::IsCollidedWithLineSegment(std::uint32_t userId) const {
    return m_Results != nullptr && AnyWithUserId(m_Results->lineSegments, GetLineSegmentsCount(), userId);
}

bool CollisionData::IsCollidedWithCircle(std::uint32_t userId) const {
    return m_Results != nullptr && AnyWithUserId(m_Results->circles, GetCirclesCount(), userId);
}

bool CollisionData::IsCollidedWithTileMap(const Core::String& name) const {
    const std::size_t count = GetTileMapsCount();
    for (std::size_t i = 0; i < count; ++i)
        if (OwnerNamed(m_Results->tileMaps[i].id, name)) return true;
    return false;
}

// Searches the direct circle results, then the direct line segments, then both lists nested in
// each precise result, and stops at the first match. All four hold the same kind of record, so one
// test serves them.
bool CollisionData::IsMyShapeCollided(std::uint32_t own, const std::uint32_t* partner, bool lineSegments) const {
    if (m_Results == nullptr) return false;
    for (std::size_t i = 0; i < GetCirclesCount(); ++i)
        if (NamesOwnShape(m_Results->circles[i], own, partner, lineSegments, false)) return true;
    for (std::size_t i = 0; i < GetLineSegmentsCount(); ++i)
        if (NamesOwnShape(m_Results->lineSegments[i], own, partner, lineSegments, false)) return true;
    // Only the nested searches below use this; the direct lists above compare all points even when
    // a partner is given. A nested result that names shape 4 at its second point therefore matches
    // without a partner but not with one.
    const bool firstOnly = partner != nullptr;
    for (std::size_t i = 0; i < GetSpritesCount(true); ++i) {
        const Collision2D::DGEO_C& result = m_Results->geometry[i];
        const std::size_t segments = Count(result.currentLineSegmentsNumber, result.lineSegments.size());
        for (std::size_t s = 0; s < segments; ++s)
            if (NamesOwnShape(result.lineSegments[s], own, partner, lineSegments, firstOnly)) return true;
        const std::size_t circles = Count(result.currentCirclesNumber, result.circles.size());
        for (std::size_t c = 0; c < circles; ++c)
            if (NamesOwnShape(result.circles[c], own, partner, lineSegments, firstOnly)) return true;
    }
    return false;
}

bool CollisionData::IsMyLineSegmentCollided(std::uint32_t own, const std::uint32_t* partner) const {
    return IsMyShapeCollided(own, partner, true);
}

bool CollisionData::IsMyCircleCollided(std::uint32_t own, const std::uint32_t* partner) const {
    return IsMyShapeCollided(own, partner, false);
}

namespace {

template <class Entry>
void MatchEntries(const std::vector<Entry>& entries, std::size_t count, std::int32_t first,
                  const CollisionData::TileFilter& filter, std::vector<std::uint8_t>& matches) {
    // A negative start means the beginning, and a start at or past the count yields nothing.
    for (std::size_t i = first < 0 ? 0 : static_cast<std::size_t>(first); i < count; ++i) {
        const Entry& entry = entries[i];
        // Each filter left at its default is skipped, and the active ones must all hold. With tile
        // 7 and cellX 3 set, an entry of tile 7 in column 3 passes whatever its row, side or hot
        // spot.
        if (filter.tile != 255 && entry.id != filter.tile) continue;
        if (filter.cellX >= 0 && entry.cellX != filter.cellX) continue;
        if (filter.cellY >= 0 && entry.cellY != filter.cellY) continue;
        if (filter.side != 0 && entry.collisionSide != filter.side) continue;
        if (filter.hotSpot >= 0 && entry.hotSpotIndex != filter.hotSpot) continue;
        // The value kept is the position in the full list, not among the matches, so it can be
        // used to index the entries again.
        matches.push_back(static_cast<std::uint8_t>(i));
    }
}

} // namespace

std::vector<std::uint8_t> CollisionData::GetTileMapEntries(std::size_t result, std::int32_t first,
                                                           const TileFilter& filter, bool newEntries) const {
    std::vector<std::uint8_t> matches;
    const Collision2D::TMAP_C* map = GetTileMapResult(result);
    // A null handle or an index out of range ends here with an empty list.
    if (map == nullptr) return matches;
    // The list and its counter have to be chosen together, since the new and static entries are
    // counted separately.
    if (newEntries)
        MatchEntries(map->newEntries, Count(map->currentNewIdsNumber, map->newEntries.size()), first, filter, matches);
    else
        MatchEntries(map->staticEntries, Count(map->currentStaticIdsNumber, map->staticEntries.size()), first, filter,
                     matches);
    return matches;
}

} // namespace Kelvane
