// Bitmap font: the ".kbf" reader, glyph texture coordinates and text measuring.
#include "engine/BitmapFont.h"

#include "core/File.h"
#include "engine/QuadGeometry.h"
#include "platform/FileSystem.h"
#include "renderer/IRenderer.h"
#include "renderer/TextureManager.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Engine {

namespace {

// Pens and edges in 64 bits: the measures come from font files, and sums of 32-bit
// values must not overflow.
struct Extent {
    bool empty = true;
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    // The first rectangle replaces the zero edges instead of being merged with them, so text that
    // starts away from the origin does not stretch the extent back to 0.
    void Join(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
        if (empty) {
            left = x;
            top = y;
            right = x + width;
            bottom = y + height;
            empty = false;
            return;
        }
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + width);
        bottom = std::max(bottom, y + height);
    }
};

} // namespace

BitmapFont::BitmapFont(const Core::String& name) : m_Name(name) {
    // Neither array has an initialiser in the class, and a failed load leaves them untouched, so
    // they are zeroed here.
    std::memset(m_TexCoords, 0, sizeof(m_TexCoords));
    std::memset(m_Metrics, 0, sizeof(m_Metrics));
    if (m_Name.empty()) {
        m_Name = Core::String(PAL::GetExecutableDirectory()) + Core::String("\\Resources\\Fonts\\DefaultFont\\DefaultFont");
    }
    // Without a renderer nothing can be uploaded; the metrics still load.
    if (Renderer::IRenderer::GetInstance()) {
        m_Texture = Renderer::TextureManager::GetTexture(m_Name + Core::String(".png"), true);
    }
    LoadDescription(m_Name + Core::String(".kbf"));
    // Runs last because it needs the page width and the cell size the description has just set;
    // with no texture the width 0 zeroes the coordinates.
    ComputeTexCoords(m_Texture ? m_Texture->GetWidth() : 0);
}

bool BitmapFont::LoadDescription(const Core::String& path) {
    Core::DiskFile file(path.c_str(), Core::DiskFile::ReadMode);
    if (file.HasFailed()) return false;

    std::uint32_t nameUnits = 0;
    if (!file.ReadUInt32(nameUnits)) return false;
    // The display name is skipped, never allocated: its claimed length must fit in
    // what is left before the fixed part.
    const std::uint64_t left = file.GetBytesLeft();
    // The first test keeps the unsigned subtraction from wrapping. The fixed part is 4 * 8 + 34 *
    // 96 = 3296 bytes, so a name of 10 units needs at least 3316 bytes left.
    if (left < kFixedDescriptionBytes || 2ull * nameUnits > left - kFixedDescriptionBytes) return false;
    std::uint64_t skip = 2ull * nameUnits;
    std::uint8_t scratch[256];
    while (skip > 0) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(skip, sizeof(scratch)));
        file.Read(scratch, chunk);
        if (file.HasFailed()) return false;
        skip -= chunk;
    }

    // Everything is read into locals and copied to the members only after the single failure check
    // below, so a short file leaves the font as it was.
    std::int32_t metrics[kMetricCount];
    for (std::int32_t& metric : metrics) file.ReadInt32(metric);
    Glyph glyphs[kGlyphCount];
    for (Glyph& glyph : glyphs) {
        // Read field by field because a record takes 2 + 8 * 4 = 34 bytes in the file, while the
        // struct in memory may be padded.
        file.ReadUInt16(glyph.code);
        file.ReadInt32(glyph.width);
        file.ReadInt32(glyph.advance);
        file.ReadInt32(glyph.height);
        file.ReadInt32(glyph.reserved1);
        file.ReadInt32(glyph.reserved2);
        file.ReadFloat(glyph.leftBearing);
        file.ReadInt32(glyph.spacing);
        file.ReadInt32(glyph.verticalOffset);
    }
    if (file.HasFailed()) return false;
    std::memcpy(m_Metrics, metrics, sizeof(m_Metrics));
    for (int i = 0; i < kGlyphCount; ++i) m_Glyphs[i] = glyphs[i];
    m_DescriptionLoaded = true;
    return true;
}

void BitmapFont::ComputeTexCoords(int pageWidth) {
    if (pageWidth <= 0) {
        std::memset(m_TexCoords, 0, sizeof(m_TexCoords));
        return;
    }
    const float inverse = 1.0f / static_cast<float>(pageWidth);
    // 64-bit products: the cell size comes from the description file.
    const std::int64_t d = m_Metrics[3];
    const std::int64_t w = pageWidth;
    // Rows count down from the top of the page but v grows upwards, hence w - r * d. On a 320
    // pixel page with 32 pixel cells, 'A' (index 33) is column 3, row 3: u runs from 0.3 to 0.4
    // and v from 0.6 to 0.7.
    for (int i = 0; i < kGlyphCount; ++i) {
        const std::int64_t c = i % 10;
        const std::int64_t r = i / 10;
        const float left = static_cast<float>(c * d) * inverse;
        const float right = static_cast<float>(c * d + d) * inverse;
        const float bottom = static_cast<float>(w - r * d - d) * inverse;
        const float top = static_cast<float>(w - r * d) * inverse;
        SetQuadTexCoords(m_TexCoords[i], left, bottom, right, top);
    }
}

int BitmapFont::GlyphIndex(char character) {
    // The cast makes bytes from 128 up negative whether or not char is signed, so they fall back
    // to index 0 as control codes do.
    const int code = static_cast<signed char>(character);
    if (code < kFirstCode || code >= kFirstCode + kGlyphCount) return 0;
    return code - kFirstCode;
}

void BitmapFont::GetGlyph(char character, Glyph& glyph) const { glyph = m_Glyphs[GlyphIndex(character)]; }

void BitmapFont::GetGlyphTexCoords(char character, float coordinates[8]) const {
    std::memcpy(coordinates, m_TexCoords[GlyphIndex(character)], sizeof(float) * 8);
}

void BitmapFont::MeasureText(const Core::String& text, std::int32_t& width, std::int32_t& height) const {
    width = 0;
    height = 0;
    if (text.empty()) return;
    const std::int64_t m1 = m_Metrics[1];
    const std::int64_t m5 = m_Metrics[5];
    const std::int64_t lineHeight = m_Metrics[6];
    const Glyph& spaceGlyph = m_Glyphs[0];
    const std::int64_t space = spaceGlyph.advance;
    // A tab is a fixed width of four spaces, not a jump to the next tab stop.
    const std::int64_t tab = 4 * space;
    std::int64_t x = 0;
    // The starting height cancels out, since only differences between edges are returned.
    std::int64_t y = m_Metrics[3];
    Extent extent;
    for (char character : text) {
        switch (character) {
        case '\r':
            // Only a carriage return takes the pen back to the left edge; a line feed moves it
            // down and keeps x.
            x = 0;
            break;
        case '\n':
            // This strip, one pixel wide and one line high, makes an empty line count towards the
            // height.
            extent.Join(x, y, 1, lineHeight);
            y += lineHeight;
            break;
        case ' ':
        case '\t': {
            const std::int64_t step = character == ' ' ? space : tab;
            const std::int64_t start = x != 0 ? x + spaceGlyph.spacing : x;
            extent.Join(start, y - m1, step, 1);
            x = start + step;
            break;
        }
        default: {
            const Glyph& glyph = m_Glyphs[GlyphIndex(character)];
            const std::int64_t start = x != 0 ? x + glyph.spacing : x;
            extent.Join(start, y - (m5 + m1) + glyph.verticalOffset, glyph.width, glyph.height);
            // Past the line start, the spacing added to start is taken off again, so the pen moves
            // by exactly the advance. At x = 0 none was added: with advance 10 and spacing 2 the
            // pen goes to 8, then to 18.
            x = start + std::int64_t{glyph.advance} - glyph.spacing;
            break;
        }
        }
    }
    if (extent.empty) return;
    // Negative widths and heights in glyph records can leave an edge behind its start.
    const auto size = [](std::int64_t from, std::int64_t to) {
        // Edges 5 and 2 give 0 rather than -3, and a span too large for 32 bits is capped before
        // the cast.
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(to - from, 0, INT32_MAX));
    };
    width = size(extent.left, extent.right);
    height = size(extent.top, extent.bottom);
}

} // namespace Engine
