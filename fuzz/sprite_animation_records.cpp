// Sprite animations from outside: the engine animation's record (frames, name, sheet
// name, loop range, frame size) as saved games carry it, and the grid a script or a
// game class asks to cut, with any column and row counts and any sheet size. The first
// byte picks which.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "engine/SpriteAnimation.h"
#include "framework/SpriteAnimation.h"
#include "fuzz/FuzzSupport.h"
#include "renderer/ITexture.h"
#include "tests/support/FakeTexture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Written(Engine::SpriteAnimation& animation) {
    Core::MemoryFile file;
    animation.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// A record that reads gives an animation whose clamped loop range lies inside its
// frames, and whose own record reads back to the same bytes.
void FuzzRecord(const std::uint8_t* data, std::size_t size) {
    Core::SmartPointer<Engine::SpriteAnimation> animation(new Engine::SpriteAnimation());
    Core::MemoryFile file(data, size);
    animation->Load(file);
    if (file.HasFailed()) return;
    if (animation->GetFramesCount() > 0) {
        FUZZ_CHECK(animation->GetClampedLoopStart() >= 0);
        FUZZ_CHECK(animation->GetClampedLoopStart() <= animation->GetClampedLoopEnd());
        FUZZ_CHECK(animation->GetClampedLoopEnd() < animation->GetFramesCount());
    }
    const Bytes first = Written(*animation);
    Core::SmartPointer<Engine::SpriteAnimation> again(new Engine::SpriteAnimation());
    Core::MemoryFile input(first.data(), first.size());
    again->Load(input);
    FUZZ_CHECK(!input.HasFailed());
    FUZZ_CHECK(Written(*again) == first);
}

// Columns and rows below 1 are refused, never divided by; every frame made lies on the
// grid, its row counting from the bottom of the sheet.
void FuzzGrid(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const int width = static_cast<int>(input.UInt32() % 4097);
    const int height = static_cast<int>(input.UInt32() % 4097);
    const std::int32_t columns = input.Int32();
    const std::int32_t rows = input.Int32();
    const std::size_t frames = input.Byte();
    std::vector<float> delays(frames, 0.1f);
    Core::SmartPointer<Renderer::ITexture> texture(new TestSupport::FakeTexture(width, height, "sheet.png"));
    Kelvane::SpriteAnimation animation(texture, columns, rows, delays);
    if (columns < 1 || rows < 1) {
        FUZZ_CHECK(animation.GetEngineAnimation() == nullptr);
        FUZZ_CHECK(animation.GetFramesCount() == 0);
        return;
    }
    FUZZ_CHECK(animation.GetFramesCount() == static_cast<std::int32_t>(frames));
    FUZZ_CHECK(animation.GetFrameWidth() == width / columns);
    FUZZ_CHECK(animation.GetFrameHeight() == height / rows);
    for (std::int32_t i = 0; i < animation.GetFramesCount(); ++i) {
        const Engine::SpriteFrame& frame = animation.GetEngineAnimation()->GetFrame(i);
        FUZZ_CHECK(frame.column >= 0 && frame.column < columns);
        FUZZ_CHECK(static_cast<std::int64_t>(frame.row) * columns + frame.column == i);
    }
    float delay = 0.0f;
    FUZZ_CHECK(!animation.GetFrameDelay(animation.GetFramesCount(), delay));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t reader = data[0];
    ++data;
    --size;
    if (reader % 2 == 0) FuzzRecord(data, size);
    else FuzzGrid(data, size);
    return 0;
}
