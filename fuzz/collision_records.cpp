// Collision records of saved games: the whole collision world (layers, stores, grids,
// moving objects with their results, tile maps), an actor with its animations and frames,
// one object's result arrays and one tile map. The first byte picks the reader (its
// remainder by 4) and the record version read (the rest: the newest, or the one before the
// collision objects' centre); the rest is the record.
#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/CollisionResults.h"
#include "collision/InterpolationLimit.h"
#include "collision/StaticShapes.h"
#include "collision/TileMap.h"
#include "core/File.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The versions a saved game's trailer may name that read these records differently.
constexpr std::uint32_t kRecordVersions[] = {Core::File::kNewestRecordVersion,
                                             Core::File::kCollisionCenterRecordVersion - 1};

template <typename Record>
Bytes SavedBytes(const Record& record) {
    Core::MemoryFile file;
    record.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// The process-wide values a load may restore, put back after every input so that one
// input never changes how the next is read.
void ResetCollisionGlobals() {
    Collision2D::RestoreMaximumInterpolationValue(Collision2D::kDefaultMaximumInterpolationValue);
    Collision2D::StaticCollisionCircle::ResetIdCounter();
    Collision2D::StaticCollisionLineSegment::ResetIdCounter();
    Collision2D::TileMap::ResetIdCounter();
}

void FuzzWorld(const std::uint8_t* data, std::size_t size, std::uint32_t version) {
    Collision2D::CollisionEngine engine;
    Core::MemoryFile file(data, size);
    file.SetRecordVersion(version);
    const std::int32_t boundBefore = Collision2D::GetMaximumInterpolationValue();
    if (!engine.Load(file)) {
        // A refused record leaves the world and the process-wide bound as they were.
        FUZZ_CHECK(engine.GetLayerCount() == 0);
        FUZZ_CHECK(Collision2D::GetMaximumInterpolationValue() == boundBefore);
        return;
    }
    // What was read saves, in the newest version, to bytes that read back to the same world.
    const Bytes saved = SavedBytes(engine);
    Collision2D::CollisionEngine again;
    Core::MemoryFile savedFile(saved.data(), saved.size());
    FUZZ_CHECK(again.Load(savedFile));
    FUZZ_CHECK(SavedBytes(again) == saved);
    // And the world runs.
    for (int frame = 0; frame < 3; ++frame) engine.Update(1.0f / 60.0f);
    engine.Clear();
}

void FuzzActor(const std::uint8_t* data, std::size_t size) {
    std::vector<Collision2D::CollisionActor*> assets{new Collision2D::CollisionActor()};
    Core::MemoryFile file(data, size);
    if (assets[0]->Load(file)) {
        const Bytes saved = SavedBytes(*assets[0]);
        assets.push_back(new Collision2D::CollisionActor());
        Core::MemoryFile savedFile(saved.data(), saved.size());
        FUZZ_CHECK(assets[1]->Load(savedFile));
        FUZZ_CHECK(SavedBytes(*assets[1]) == saved);
        for (std::int32_t animation = -1; animation <= 2; ++animation)
            for (std::int32_t frame = -1; frame <= 2; ++frame) assets[0]->FindFrame(animation, frame);
    } else {
        FUZZ_CHECK(assets[0]->GetAnimationCount() == 0);
    }
    Collision2D::DeleteCollisionAssets(assets);
}

void FuzzResults(const std::uint8_t* data, std::size_t size) {
    Collision2D::CollisionResults results;
    const Bytes empty = SavedBytes(results);
    Core::MemoryFile file(data, size);
    if (!results.Load(file)) {
        FUZZ_CHECK(SavedBytes(results) == empty);
        return;
    }
    const Bytes saved = SavedBytes(results);
    Collision2D::CollisionResults again;
    Core::MemoryFile savedFile(saved.data(), saved.size());
    FUZZ_CHECK(again.Load(savedFile));
    FUZZ_CHECK(SavedBytes(again) == saved);
    results.Clear();
    results.HasAny();
}

void FuzzTileMap(const std::uint8_t* data, std::size_t size, std::uint32_t version) {
    Collision2D::TileMap map;
    const Bytes empty = SavedBytes(map);
    Core::MemoryFile file(data, size);
    file.SetRecordVersion(version);
    std::int32_t counter = 0;
    if (!map.Load(file, counter)) {
        // A refused record leaves the map as it was built.
        FUZZ_CHECK(SavedBytes(map) == empty);
        return;
    }
    Collision2D::TileMap::RestoreIdCounter(counter);
    // A record from before the centre was kept puts the map's corner at its place.
    FUZZ_CHECK(version >= Core::File::kCollisionCenterRecordVersion ||
               (map.GetCenter().x == 0.0f && map.GetCenter().y == 0.0f));
    const Bytes saved = SavedBytes(map);
    Collision2D::TileMap again;
    Core::MemoryFile savedFile(saved.data(), saved.size());
    FUZZ_CHECK(again.Load(savedFile, counter));
    Collision2D::TileMap::RestoreIdCounter(counter);
    FUZZ_CHECK(SavedBytes(again) == saved);
    // Every cell's tile is the tile of its index, and the map animates and answers.
    for (std::int32_t c = 0; c < map.GetColumns(); ++c) {
        for (std::int32_t r = 0; r < map.GetRows(); ++r) {
            const Collision2D::Cell* cell = map.GetCell(c, r);
            FUZZ_CHECK(cell->tile == map.GetTile(cell->myTileIndex));
            cell->GetCurrentId();
        }
    }
    for (int frame = 0; frame < 3; ++frame) map.UpdateAnimation(0.25f);
    for (std::int32_t d = 0; d <= 9; ++d) map.GetCollidedCellId(Math::Point2D(40.0f, 40.0f), d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ResetCollisionGlobals();
    const std::uint32_t version = kRecordVersions[(data[0] / 4) % std::size(kRecordVersions)];
    switch (data[0] % 4) {
    case 0: FuzzWorld(data + 1, size - 1, version); break;
    case 1: FuzzActor(data + 1, size - 1); break;
    case 2: FuzzResults(data + 1, size - 1); break;
    default: FuzzTileMap(data + 1, size - 1, version); break;
    }
    ResetCollisionGlobals();
    return 0;
}
