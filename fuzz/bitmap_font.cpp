// The ".kbf" font description, read from the game's data when a font is created.
#include "core/String.h"
#include "engine/BitmapFont.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Every glyph code, the characters that move the pen without a glyph, and codes
// outside the font.
Core::String AllCharacters() {
    std::string text;
    for (int code = 1; code < 256; ++code) text.push_back(static_cast<char>(code));
    text += "\n\n\t \r\nA\tB";
    return Core::String(text.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Core::String characters = AllCharacters();
    const std::string path = Fuzz::WriteScratchFile("font.kbf", data, size);
    const std::string stem = path.substr(0, path.size() - 4);
    Core::SmartPointer<Engine::BitmapFont> font(new Engine::BitmapFont(Core::String(stem.c_str())));

    if (!font->IsDescriptionLoaded()) {
        for (int metric = 0; metric < Engine::BitmapFont::kMetricCount; ++metric) FUZZ_CHECK(font->GetMetric(metric) == 0);
    }
    for (int pageWidth : {1, 256, 4096}) {
        font->ComputeTexCoords(pageWidth);
        float coordinates[8];
        for (int code = 0; code < 256; ++code) font->GetGlyphTexCoords(static_cast<char>(code), coordinates);
    }
    std::int32_t width = -1;
    std::int32_t height = -1;
    font->MeasureText(characters, width, height);
    FUZZ_CHECK(width >= 0 && height >= 0);
    font->MeasureText(Core::String("x"), width, height);
    FUZZ_CHECK(width >= 0 && height >= 0);
    return 0;
}
