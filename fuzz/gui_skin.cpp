// GUI skins: a ".gui" frame file read through the skin image's constructor and then laid
// out and drawn, a skin image's saved record, and the GUI graphics' saved state. The
// first byte picks the reader; the rest is the input.
#include "core/File.h"
#include "engine/RenderQueue.h"
#include "fuzz/FuzzSupport.h"
#include "gui/Graphics.h"
#include "gui/GuiImage.h"
#include "gui/SkinFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SavedBytes(GUI::GuiImage& image) {
    Core::MemoryFile file;
    image.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Every slice goes through layout, clipping and queuing.
void Exercise(GUI::GuiImage& image, RenderQueue& queue) {
    image.SetWidth(37.5f);
    image.SetHeight(12.0f);
    image.SetPosition(Math::Point2D(-5.0f, 3.0f));
    for (std::uint32_t frame = 0; frame < 3; ++frame) {
        image.SetFrame(frame);
        image.Draw(GUI::NRectangle(0.0f, 0.0f, 64.0f, 64.0f));
    }
    FUZZ_CHECK(queue.GetScreenObjects().size() <= 3u * GUI::GuiImage::kSliceCount);
    queue.ClearScreenObjects();
}

void FuzzSkinFile(const std::uint8_t* data, std::size_t size, RenderQueue& queue) {
    Fuzz::WriteScratchFile("skin.gui", data, size);
    const std::string stem = Fuzz::ScratchDirectory() + "/skin";
    GUI::GuiImage image(stem.c_str(), Math::Point2D(32.0f, 32.0f), nullptr);
    // Frames are read only when their records are all there.
    FUZZ_CHECK(4u + image.GetFrameCount() * GUI::SkinFrame::kRecordBytes <= size || image.GetFrameCount() == 0);
    Exercise(image, queue);
}

void FuzzImageRecord(const std::uint8_t* data, std::size_t size, RenderQueue& queue) {
    GUI::GuiImage image;
    const Bytes empty = SavedBytes(image);
    Core::MemoryFile file(data, size);
    image.Load(file);
    if (file.HasFailed()) {
        FUZZ_CHECK(SavedBytes(image) == empty);
        return;
    }
    FUZZ_CHECK(image.GetFrameCount() == 0 || image.GetFrame() < image.GetFrameCount());
    const Bytes saved = SavedBytes(image);
    GUI::GuiImage again;
    Core::MemoryFile savedFile(saved.data(), saved.size());
    again.Load(savedFile);
    FUZZ_CHECK(!savedFile.HasFailed());
    FUZZ_CHECK(SavedBytes(again) == saved);
    Exercise(image, queue);
}

void FuzzGraphicsState(const std::uint8_t* data, std::size_t size) {
    GUI::Graphics graphics;
    Core::MemoryFile file(data, size);
    if (!graphics.Load(file)) return;
    Core::MemoryFile saved;
    graphics.Save(saved);
    GUI::Graphics again;
    Core::MemoryFile savedFile(saved.GetData(), saved.GetSize());
    FUZZ_CHECK(again.Load(savedFile));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    RenderQueue queue;
    GUI::Graphics graphics;
    switch (data[0] % 3) {
    case 0: FuzzSkinFile(data + 1, size - 1, queue); break;
    case 1: FuzzImageRecord(data + 1, size - 1, queue); break;
    default: FuzzGraphicsState(data + 1, size - 1); break;
    }
    return 0;
}
