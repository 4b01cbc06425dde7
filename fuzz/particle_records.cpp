// Particle records from saved games, read through the object stream as a level reads its
// objects: a particle system's record (engine records, particles and its emitter by
// reference) and an emitter's record. The first byte picks the reader; the rest is the
// stream.
#include "core/File.h"
#include "core/PathName.h"
#include "core/SmartPointer.h"
#include "framework/ParticleEmitter.h"
#include "framework/ParticleSystem.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SavedObject(Core::Object* object) {
    Core::MemoryFile file;
    file.WriteObject(object);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Whatever the record held, what the system writes afterwards reads back to the same
// bytes, and particle i always has engine record i.
void FuzzSystem(const std::uint8_t* data, std::size_t size) {
    Core::MemoryFile file(data, size);
    Core::SmartPointer<Core::Object> object(file.ReadObject());
    auto* system = dynamic_cast<Kelvane::ParticleSystem*>(object.Get());
    if (file.HasFailed() || system == nullptr) return;
    Engine::ParticleSystem* engine = system->GetEngineSystem();
    FUZZ_CHECK(engine != nullptr);
    FUZZ_CHECK(engine->GetParticles().size() == system->GetParticles().size());
    const Bytes first = SavedObject(system);
    // A few steps must stay inside the records.
    system->FrameUpdate(0.01f);
    system->Reset();
    system->FrameUpdate(0.01f);
    Core::MemoryFile input(first.data(), first.size());
    Core::SmartPointer<Core::Object> again(input.ReadObject());
    FUZZ_CHECK(!input.HasFailed());
    FUZZ_CHECK(SavedObject(again.Get()) == first);
}

void FuzzEmitter(const std::uint8_t* data, std::size_t size) {
    Core::MemoryFile file(data, size);
    Core::SmartPointer<Core::Object> object(file.ReadObject());
    auto* emitter = dynamic_cast<Kelvane::ParticleEmitter*>(object.Get());
    if (file.HasFailed() || emitter == nullptr) return;
    Math::Point2D position;
    Math::Vector2D direction;
    emitter->GetPositionAndDirection(0.01f, position, direction);
    const Bytes first = SavedObject(emitter);
    Core::MemoryFile input(first.data(), first.size());
    Core::SmartPointer<Core::Object> again(input.ReadObject());
    FUZZ_CHECK(!input.HasFailed());
    FUZZ_CHECK(SavedObject(again.Get()) == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t reader = data[0];
    ++data;
    --size;
    if (reader % 2 == 0) {
        FuzzSystem(data, size);
        // The texture path a record can name stays inside the particle systems' folder.
        Core::MemoryFile file(data, size);
        Core::String name;
        Core::ReadString(file, name);
        Core::String path;
        if (Kelvane::ParticleSystemBase::GetRecordTexturePath(name, path)) FUZZ_CHECK(!Core::HasParentComponent(path));
    } else {
        FuzzEmitter(data, size);
    }
    return 0;
}
