// Records of the text controls in saved games: a text control read from the object stream,
// a caret record, and a bare text breaker record. The first byte picks the reader; the rest
// is the record. What reads is then used for a frame, saved, and read back.
#include "core/File.h"
#include "engine/RenderQueue.h"
#include "fuzz/FuzzSupport.h"
#include "gui/Caret.h"
#include "gui/Control.h"
#include "gui/HUD.h"
#include "gui/TextBreaker.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void FuzzControl(const std::uint8_t* data, std::size_t size) {
    Core::SmartPointer<GUI::Control> control;
    {
        Core::MemoryFile file(data, size);
        file >> control;
        if (file.HasFailed() || !control) return;
    }
    control->RecomputeRectangles();
    control->UpdatePosition();
    control->Update(1.0f / 60.0f);
    (void)control->GetText();
    Core::MemoryFile saved;
    saved.WriteObject(control.Get());
    Core::MemoryFile again(saved.GetData(), saved.GetSize());
    Core::SmartPointer<GUI::Control> reread;
    again >> reread;
    FUZZ_CHECK(!again.HasFailed() && reread);
}

void FuzzCaret(const std::uint8_t* data, std::size_t size) {
    Core::SmartPointer<GUI::Caret> caret(new GUI::Caret());
    Core::MemoryFile file(data, size);
    caret->Load(file);
    if (file.HasFailed()) return;
    caret->Update(1.0f / 60.0f);
    caret->Update(10.0f);
    Core::MemoryFile saved;
    caret->Save(saved);
    FUZZ_CHECK(saved.GetSize() == 12 * 4 + 2);
}

void FuzzBreaker(const std::uint8_t* data, std::size_t size) {
    GUI::TextBreaker breaker;
    Core::MemoryFile file(data, size);
    if (!breaker.Load(file)) {
        FUZZ_CHECK(breaker.GetLineCount() == 0);
        return;
    }
    breaker.Draw();
    std::vector<GUI::NRectangle> rectangles;
    breaker.GetSelectionRectangles(rectangles);
    FUZZ_CHECK(rectangles.size() <= breaker.GetLineCount());
    FUZZ_CHECK(breaker.GetCurrentLine() == 0 || breaker.GetCurrentLine() < breaker.GetLineCount());
    const Core::String text = breaker.GetText();
    breaker.SetLine(breaker.GetCurrentLine(), text);
    breaker.RemoveLine(0);
    Core::MemoryFile saved;
    breaker.Save(saved);
    GUI::TextBreaker reread;
    Core::MemoryFile again(saved.GetData(), saved.GetSize());
    FUZZ_CHECK(reread.Load(again));
    FUZZ_CHECK(reread.GetLineCount() == breaker.GetLineCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    RenderQueue queue;
    // Controls reach the process-wide HUD and its graphics while they update and draw.
    GUI::HUD hud;
    switch (data[0] % 3) {
    case 0: FuzzControl(data + 1, size - 1); break;
    case 1: FuzzCaret(data + 1, size - 1); break;
    default: FuzzBreaker(data + 1, size - 1); break;
    }
    return 0;
}
