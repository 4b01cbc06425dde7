// The saved-game reader: any bytes are either refused, with the running game exactly as
// it was, or loaded into a game that saves to bytes that load and save to themselves
// again and runs a frame. The game is made once; every input starts from its first save.
#include "core/Clock.h"
#include "core/File.h"
#include "framework/Game.h"
#include "framework/SavedGame.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/SavedGameFixture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    Kelvane::Game& game = *world.game;
    if (!Kelvane::LoadGameFromBytes(game, data, size)) {
        FUZZ_CHECK(game.GetCurrentLevel() != nullptr);
        FUZZ_CHECK(Saved(game) == world.baseline);
        return 0;
    }
    const Bytes first = Saved(game);
    FUZZ_CHECK(Kelvane::LoadGameFromBytes(game, first.data(), first.size()));
    FUZZ_CHECK(Saved(game) == first);
    game.FrameStep(1.0f / 60.0f);
    FUZZ_CHECK(Kelvane::LoadGameFromBytes(game, world.baseline.data(), world.baseline.size()));
    return 0;
}
