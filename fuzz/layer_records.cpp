// A layer's record in an object stream, with the game objects it lists. Whatever the
// bytes, reading stops at the end; a record that reads whole is written again to bytes
// that read back to the same bytes, and the layer updates and tears down.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Written(Kelvane::Layer& layer) {
    Core::MemoryFile file;
    file.WriteObject(&layer);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The objects of a record point at each other without counting; the stream that made
    // them keeps them alive while they are used.
    Core::MemoryFile file(data, size);
    Core::SmartPointer<Kelvane::Layer> layer;
    file >> layer;
    if (file.HasFailed() || !layer) return 0;
    const Bytes first = Written(*layer);

    Core::MemoryFile input(first.data(), first.size());
    Core::SmartPointer<Kelvane::Layer> again;
    input >> again;
    FUZZ_CHECK(!input.HasFailed() && again);
    FUZZ_CHECK(Written(*again) == first);

    again->Update(1.0f / 60.0f);
    again->TearDown();
    layer->TearDown();
    return 0;
}
