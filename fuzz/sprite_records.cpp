// A sprite's records from saved games and the network: the saved record inside an object
// stream (its animations, their sheet names and its debug shapes), and the per-tick
// network record read into a sprite with animations. The first byte picks the reader (its
// remainder by 4: 0 the saved record of the newest version, 2 of version 4, which holds no
// time into the frame, odd the per-tick record); the rest is the record.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "engine/SpriteAnimation.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "renderer/ITexture.h"
#include "tests/support/FakeTexture.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Stream(Core::Object& object) {
    Core::MemoryFile file;
    file.WriteObject(&object);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Whatever the stream held, a sprite read from it keeps its indexes inside its lists and
// a time into its frame that is a time, and what it writes reads back to the same bytes.
// `version` is the saved game's record version: earlier ones hold no frame time.
void FuzzSaved(const std::uint8_t* data, std::size_t size, std::uint32_t version) {
    Core::MemoryFile file(data, size);
    file.SetRecordVersion(version);
    Core::SmartPointer<Core::Object> read(file.ReadObject());
    auto* sprite = dynamic_cast<Kelvane::Sprite*>(read.Get());
    if (file.HasFailed() || sprite == nullptr) return;
    if (Engine::Sprite* engine = sprite->GetEngineSprite()) {
        FUZZ_CHECK(engine->GetAnimationsCount() == 0 ||
                   (engine->GetCurrentAnimationIndex() >= 0 &&
                    engine->GetCurrentAnimationIndex() < engine->GetAnimationsCount()));
        FUZZ_CHECK(std::isfinite(engine->GetFrameTimer()) && engine->GetFrameTimer() >= 0.0f);
    }
    FUZZ_CHECK(sprite->GetLineShapesInUse() >= 0 &&
               static_cast<std::size_t>(sprite->GetLineShapesInUse()) <= sprite->GetLineShapes().size());
    FUZZ_CHECK(sprite->GetCircleShapesInUse() >= 0 &&
               static_cast<std::size_t>(sprite->GetCircleShapesInUse()) <= sprite->GetCircleShapes().size());
    const Bytes first = Stream(*sprite);
    Core::MemoryFile again(first.data(), first.size());
    Core::SmartPointer<Core::Object> reread(again.ReadObject());
    FUZZ_CHECK(!again.HasFailed() && dynamic_cast<Kelvane::Sprite*>(reread.Get()) != nullptr);
    FUZZ_CHECK(Stream(*reread) == first);
}

// A replica of two animations (three and two frames) follows whatever record comes, and
// never onto an animation or frame it lacks.
void FuzzTick(const std::uint8_t* data, std::size_t size) {
    const Core::SmartPointer<Renderer::ITexture> sheet(new TestSupport::FakeTexture(48, 32, "sheet.png"));
    Core::SmartPointer<Kelvane::SpriteAnimation> walk(new Kelvane::SpriteAnimation(sheet, 3, 2, {0.1f, 0.1f, 0.1f}));
    Core::SmartPointer<Kelvane::SpriteAnimation> jump(new Kelvane::SpriteAnimation(sheet, 3, 2, {0.1f, 0.1f}));
    walk->SetName("walk");
    jump->SetName("jump");
    Core::SmartPointer<Kelvane::Sprite> replica(new Kelvane::Sprite());
    replica->SetAnimations({walk.Get(), jump.Get()});
    replica->Play(true);
    const Engine::Sprite& engine = *replica->GetEngineSprite();
    Core::MemoryFile file(data, size);
    replica->NetworkSyncReceive(file);
    FUZZ_CHECK(!replica->IsPlaying());
    const std::int32_t animation = replica->GetCurrentAnimationIndex();
    FUZZ_CHECK(animation >= 0 && animation < replica->GetAnimationsCount());
    const std::int32_t frames = engine.GetAnimation(animation)->GetFramesCount();
    FUZZ_CHECK(replica->GetCurrentFrameIndex() >= 0 && replica->GetCurrentFrameIndex() < frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t reader = data[0];
    ++data;
    --size;
    if (reader % 4 == 0) FuzzSaved(data, size, Core::File::kNewestRecordVersion);
    else if (reader % 4 == 2) FuzzSaved(data, size, Core::File::kSpriteFrameTimeRecordVersion - 1);
    else FuzzTick(data, size);
    return 0;
}
