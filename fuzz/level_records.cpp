// A level's record in an object stream, with its layers, viewports, cameras, jukebox and
// objects. Whatever the bytes, reading stops at the end; a record that reads whole is
// written again to bytes that read back to the same bytes, and the level runs its passes
// and tears down.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/Level.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Written(Kelvane::Level& level) {
    Core::MemoryFile file;
    file.WriteObject(&level);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The objects of a record point at each other without counting; the stream that made
    // them keeps them alive while they are used.
    Core::MemoryFile file(data, size);
    Core::SmartPointer<Kelvane::Level> level;
    file >> level;
    if (file.HasFailed() || !level) return 0;
    const Bytes first = Written(*level);

    Core::MemoryFile input(first.data(), first.size());
    Core::SmartPointer<Kelvane::Level> again;
    input >> again;
    FUZZ_CHECK(!input.HasFailed() && again);
    FUZZ_CHECK(Written(*again) == first);

    again->FrameUpdate(1.0f / 60.0f);
    again->RunPostUpdateHook1(1.0f / 60.0f);
    again->UpdateNodeTransforms();
    again->RenderViewports(1.0f / 60.0f);
    again->EndAllObjects();
    again->TearDown();
    level->TearDown();
    return 0;
}
