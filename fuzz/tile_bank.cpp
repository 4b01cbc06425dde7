// Tile-bank records (saved with tile maps): 256 animation slots of (tile, delay) frames,
// then the animations run by a tile map of that bank.
#include "core/File.h"
#include "engine/TileBank.h"
#include "engine/TileMap.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Slots match when they hold the same number of frames and each frame agrees in tile and delay, in
// order.
bool SameSlots(const Engine::TileBank& left, const Engine::TileBank& right) {
    for (int tile = 0; tile < Engine::TileBank::kSlotCount; ++tile) {
        const Engine::TileAnimation& a = left.GetSlot(tile);
        const Engine::TileAnimation& b = right.GetSlot(tile);
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Delays are compared by their bytes: a NaN read from a record is unequal to itself
            // under !=, so a faithful copy would look different.
            if (a[i].tile != b[i].tile || std::memcmp(&a[i].delay, &b[i].delay, sizeof(float)) != 0) return false;
        }
    }
    return true;
}

// Stands for "unchanged" after a refused load, since the bank under test is newly made and nothing
// else has filled its slots.
bool AllSlotsEmpty(const Engine::TileBank& bank) {
    for (int tile = 0; tile < Engine::TileBank::kSlotCount; ++tile) {
        if (!bank.GetSlot(tile).empty()) return false;
    }
    return true;
}

void RunAnimations(const Core::SmartPointer<Engine::TileBank>& bank) {
    Core::SmartPointer<Engine::TileMap> map = Engine::TileMap::Create(17, 17, bank);
    FUZZ_CHECK(map);
    for (int frame = 0; frame < 4; ++frame) {
        // Three steps of 1/60 s are followed by one of 1000 s, so the animations also meet a jump
        // far longer than a normal frame.
        map->Update(frame == 3 ? 1000.0f : 1.0f / 60.0f);
        float coordinates[8];
        for (int column = 0; column < 17; ++column) {
            for (int row = 0; row < 17; ++row) {
                Engine::TileMapCell cell;
                map->GetTile(cell, column, row);
                map->ComputeTexCoords(cell, coordinates);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::int32_t liveBefore = Core::Object::GetLiveObjectCount();
    {
        // The inner scope releases the banks before the live objects are counted again; still
        // held, they would fail that check.
        Core::SmartPointer<Engine::TileBank> bank(new Engine::TileBank());
        Core::MemoryFile file(data, size);
        bank->Load(file);
        if (file.HasFailed()) {
            // A refused record changes nothing.
            FUZZ_CHECK(AllSlotsEmpty(*bank));
        } else {
            Core::MemoryFile saved;
            bank->Save(saved);
            Core::MemoryFile again(saved.GetData(), saved.GetSize());
            Core::SmartPointer<Engine::TileBank> reread(new Engine::TileBank());
            reread->Load(again);
            FUZZ_CHECK(!again.HasFailed());
            // Load must consume exactly what Save wrote, or whatever follows the bank in a larger
            // record would be read from the wrong place.
            FUZZ_CHECK(again.GetBytesLeft() == 0);
            FUZZ_CHECK(SameSlots(*bank, *reread));
            RunAnimations(bank);
        }
    }
    FUZZ_CHECK(Core::Object::GetLiveObjectCount() == liveBefore);
    return 0;
}
