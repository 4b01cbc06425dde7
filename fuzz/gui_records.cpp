// GUI records of saved games: the HUD with its forms and controls, and one control record
// read from the object stream. The first byte picks the reader; the rest is the record.
// What reads is then updated for a frame, saved, and read back.
#include "core/File.h"
#include "engine/RenderQueue.h"
#include "fuzz/FuzzSupport.h"
#include "gui/Control.h"
#include "gui/HUD.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SavedHud(GUI::HUD& hud) {
    Core::MemoryFile file;
    hud.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

void FuzzHud(const std::uint8_t* data, std::size_t size) {
    GUI::HUD hud;
    Core::MemoryFile file(data, size);
    const bool loaded = hud.Load(file);
    FUZZ_CHECK(!hud.IsLoading());
    if (!loaded) return;
    // Every listed control and every reference lies in the trees of the forms.
    for (GUI::Control* control : hud.GetControls()) FUZZ_CHECK(control != nullptr);
    hud.Update(1.0f / 60.0f);
    hud.Update(1.0f / 60.0f);
    const Bytes saved = SavedHud(hud);
    hud.Clear();
    GUI::HUD::DepthCounter() = 0.0f;
    Core::MemoryFile again(saved.data(), saved.size());
    FUZZ_CHECK(hud.Load(again));
}

void FuzzControl(const std::uint8_t* data, std::size_t size) {
    Core::SmartPointer<GUI::Control> control;
    {
        Core::MemoryFile file(data, size);
        file >> control;
        if (file.HasFailed() || !control) return;
    }
    control->RecomputeRectangles();
    control->Update(1.0f / 60.0f);
    Core::MemoryFile saved;
    saved.WriteObject(control.Get());
    Core::MemoryFile again(saved.GetData(), saved.GetSize());
    Core::SmartPointer<GUI::Control> reread;
    again >> reread;
    FUZZ_CHECK(!again.HasFailed() && reread);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    RenderQueue queue;
    switch (data[0] % 2) {
    case 0: FuzzHud(data + 1, size - 1); break;
    default: {
        // Controls reach the process-wide HUD while they update.
        GUI::HUD hud;
        FuzzControl(data + 1, size - 1);
        break;
    }
    }
    return 0;
}
