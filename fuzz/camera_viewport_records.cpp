// Camera and viewport records of saved games, read from an object stream as a saved game
// holds them: a camera, a viewport (its camera reference resolved in the same stream), and
// an object followed by the active listener's reference. The first byte picks the reader;
// the rest is the stream.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/Camera.h"
#include "framework/Viewport.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Written(Core::Object* object) {
    Core::MemoryFile file;
    file.WriteObject(object);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// The record is read as a saved game holds it, an object stream whose first object is a T.
// Whatever it held, what the object writes afterwards reads back to the same bytes.
template <class T>
void FuzzRecord(const std::uint8_t* data, std::size_t size) {
    Core::MemoryFile file(data, size);
    Core::SmartPointer<Core::Object> object(file.ReadObject());
    if (file.HasFailed() || dynamic_cast<T*>(object.Get()) == nullptr) return;
    const Bytes first = Written(object.Get());
    Core::MemoryFile input(first.data(), first.size());
    Core::SmartPointer<Core::Object> again(input.ReadObject());
    FUZZ_CHECK(!input.HasFailed());
    FUZZ_CHECK(dynamic_cast<T*>(again.Get()) != nullptr);
    FUZZ_CHECK(Written(again.Get()) == first);
    // Held only by the viewport, its camera outlives every other holder.
    if (auto* viewport = dynamic_cast<Kelvane::Viewport*>(object.Get())) {
        FUZZ_CHECK(viewport->GetWidth() >= 0 && viewport->GetHeight() >= 0);
        if (viewport->GetCamera() != nullptr) FUZZ_CHECK(viewport->GetCamera()->GetReferenceCount() >= 1);
    }
}

void FuzzListener(const std::uint8_t* data, std::size_t size) {
    Core::MemoryFile file(data, size);
    Core::SmartPointer<Core::Object> first(file.ReadObject());
    Kelvane::Camera::LoadActiveListener(file);
    Kelvane::Camera* listener = Kelvane::Camera::GetActiveListener();
    // The listener is a camera that something holds, or none.
    if (listener != nullptr) FUZZ_CHECK(listener->GetReferenceCount() >= 1);
    first = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t reader = data[0];
    ++data;
    --size;
    switch (reader % 3) {
    case 0: FuzzRecord<Kelvane::Camera>(data, size); break;
    case 1: FuzzRecord<Kelvane::Viewport>(data, size); break;
    default: FuzzListener(data, size); break;
    }
    FUZZ_CHECK(Kelvane::Camera::GetActiveListener() == nullptr);
    return 0;
}
