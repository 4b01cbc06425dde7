// Camera and viewport records of saved games: a camera's record, a viewport read from an
// object stream (its camera reference resolved in the same stream), and the active
// listener's reference. The first byte picks the reader; the rest is the record.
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

template <class T>
Bytes Saved(T& object) {
    Core::MemoryFile file;
    object.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Whatever a record held, what the object writes afterwards reads back to the same bytes.
template <class T>
void FuzzRecord(const std::uint8_t* data, std::size_t size) {
    Core::SmartPointer<T> object(new T());
    Core::MemoryFile file(data, size);
    object->Load(file);
    if (file.HasFailed()) return;
    const Bytes first = Saved(*object);
    Core::SmartPointer<T> again(new T());
    Core::MemoryFile input(first.data(), first.size());
    again->Load(input);
    FUZZ_CHECK(!input.HasFailed());
    FUZZ_CHECK(Saved(*again) == first);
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
