// The saved-game reader: any file's bytes are either refused (by the trailer's checks or
// the record's), with the running game exactly as it was, or loaded into a game that
// saves to bytes that load and save to themselves again and runs a frame. The game is
// made once; every input starts from its first save.
#include "core/Clock.h"
#include "core/File.h"
#include "framework/Game.h"
#include "framework/SaveFileSeal.h"
#include "framework/SavedGame.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/SavedGameFixture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Saved(Kelvane::Game& game) {
    Bytes bytes;
    FUZZ_CHECK(Kelvane::SaveGameToBytes(game, bytes));
    return bytes;
}

struct World {
    World() : game(SavedGameFixture::MakeGame()), baseline(Saved(*game)) {}
    Core::CoreScope core;
    std::unique_ptr<Kelvane::Game> game;
    Bytes baseline;
};

World& TheWorld() {
    static World world;
    return world;
}

} // namespace

// The game is made before the first input: made during one, its start-up's allocations
// look like that input's leak, and the leak check that follows stops every thread while
// the graphics driver's and the sound device's are still starting.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    Kelvane::Game& game = *world.game;
    std::string reason;
    if (!Kelvane::LoadGameFromFileBytes(game, data, size, reason)) {
        FUZZ_CHECK(!reason.empty());
        FUZZ_CHECK(game.GetCurrentLevel() != nullptr);
        FUZZ_CHECK(Saved(game) == world.baseline);
        return 0;
    }
    Bytes first = Saved(game);
    Kelvane::AppendSeal(first, Kelvane::kSavedGameSeal);
    FUZZ_CHECK(Kelvane::LoadGameFromFileBytes(game, first.data(), first.size(), reason));
    first.resize(first.size() - Kelvane::kSealSize);
    FUZZ_CHECK(Saved(game) == first);
    game.FrameStep(1.0f / 60.0f);
    FUZZ_CHECK(Kelvane::LoadGameFromBytes(game, world.baseline.data(), world.baseline.size()));
    return 0;
}
