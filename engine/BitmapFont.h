// A bitmap font: a square page of 96 glyph cells (codes 32 to 127, ten to a row) and
// the ".kbf" description with the font's metrics and per-glyph measures.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "renderer/ITexture.h"

#include <cstdint>

namespace Engine {

struct Glyph {
    std::uint16_t code = 0;        // read, not used: records are taken in file order
    std::int32_t width = 0;        // pixels
    std::int32_t advance = 0;      // pixels
    std::int32_t height = 0;       // pixels
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    float leftBearing = 0.0f;      // pixels
    std::int32_t spacing = 0;      // pixels
    std::int32_t verticalOffset = 0;  // pixels
};

class BitmapFont : public Core::Object {
public:
    static constexpr int kGlyphCount = 96;
    static constexpr int kFirstCode = 32;
    static constexpr int kMetricCount = 8;
    // Bytes of the description after the display name: metrics and glyph records.
    static constexpr std::uint64_t kFixedDescriptionBytes = 4 * kMetricCount + 34 * kGlyphCount;

    // `name` is the font's path without extension; empty loads the default font.
    // A missing or malformed description leaves every metric and glyph at zero.
    explicit BitmapFont(const Core::String& name);

    std::size_t GetSize() const override { return sizeof(BitmapFont); }

    // Characters outside 32..127 (as signed 8-bit values) give the space's record.
    void GetGlyph(char character, Glyph& glyph) const;
    // Four (u, v) pairs: bottom-left, bottom-right, top-right, top-left of the cell.
    void GetGlyphTexCoords(char character, float coordinates[8]) const;
    float GetLineHeight() const { return static_cast<float>(m_Metrics[6]); }
    std::int32_t GetCellSize() const { return m_Metrics[3]; }
    std::int32_t GetMetric(int index) const { return m_Metrics[index]; }
    Core::SmartPointer<Renderer::ITexture> GetTexture() const { return m_Texture; }
    const Core::String& GetName() const { return m_Name; }
    // True when the description file was read whole.
    bool IsDescriptionLoaded() const { return m_DescriptionLoaded; }

    // The extent of the string in pixels, as the GUI lays text out.
    void MeasureText(const Core::String& text, std::int32_t& width, std::int32_t& height) const;

    // Reads a description from `path`; false, with nothing changed, when the file is
    // missing, short, or its name length does not fit the bytes left.
    bool LoadDescription(const Core::String& path);
    // Recomputes the glyph texture coordinates for a page `pageWidth` pixels wide.
    void ComputeTexCoords(int pageWidth);

private:
    static int GlyphIndex(char character);

    Glyph m_Glyphs[kGlyphCount];
    float m_TexCoords[kGlyphCount][8];
    Core::String m_Name;
    std::int32_t m_Metrics[kMetricCount];
    Core::SmartPointer<Renderer::ITexture> m_Texture;
    bool m_DescriptionLoaded = false;
};

} // namespace Engine
