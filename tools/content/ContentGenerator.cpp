// Writes the game's generated data into <output>/Resources: the GUI's nine-slice skins
// (a ".gui" frame file beside a ".png" strip of frames), plain pictures, overlays,
// cursors and the default bitmap font (page and ".kbf" description) rendered from a
// TrueType font. Everything is drawn from code and the output is the same on every run.
//   content_generator <output directory> <TrueType font>
#include "core/File.h"
#include "gui/SkinFrame.h"
#include "tools/content/ContentCanvas.h"
#include "tools/content/ControlTexts.h"
#include "tools/content/GameIcon.h"
#include "tools/content/LaterStagesContent.h"
#include "tools/content/StageContent.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Content;

bool g_Failed = false;

// ---- Skins -------------------------------------------------------------------------

// How one frame of a skin looks.
enum class Look {
    Raised,     // a button at rest: light top-left bevel, dark bottom-right
    Pressed,    // the bevel turned round, the face darker
    Hovered,    // raised and lighter
    Disabled,   // flat and grey
    Focused,    // raised with a blue ring
    Sunken,     // a field or list background: dark top-left bevel, white face
    Panel,      // a flat face with a one-pixel frame
    Caption,    // the form's caption bar: a blue gradient
    Border,     // the form's side and bottom borders
    Selection,  // a list's highlighted line
    Track,      // a scroll bar's track
    TrackDown,  // the track while pressed
    Block,      // a progress bar block
    Empty,      // unused frame: fully transparent
};

struct Palette {
    Rgba face{212, 208, 200, 255};
    Rgba light{255, 255, 255, 255};
    Rgba shadow{128, 128, 128, 255};
    Rgba dark{64, 64, 64, 255};
    Rgba blue{10, 36, 106, 255};
    Rgba lightBlue{166, 202, 240, 255};
    Rgba white{255, 255, 255, 255};
};
const Palette kColours;

// A frame of `look` into the canvas at (x0, y0), `w` x `h`, with a border `b` pixels thick.
void DrawFrame(Canvas& canvas, int x0, int y0, int w, int h, int b, Look look) {
    const Palette& c = kColours;
    auto bevel = [&](Rgba topLeftOuter, Rgba topLeftInner, Rgba bottomRightOuter, Rgba bottomRightInner, Rgba face) {
        canvas.Fill(x0, y0, w, h, face);
        for (int ring = 0; ring < std::min(b, 2); ++ring) {
            const Rgba topLeft = ring == 0 ? topLeftOuter : topLeftInner;
            const Rgba bottomRight = ring == 0 ? bottomRightOuter : bottomRightInner;
            for (int x = x0 + ring; x < x0 + w - ring; ++x) {
                canvas.Set(x, y0 + h - 1 - ring, topLeft);
                canvas.Set(x, y0 + ring, bottomRight);
            }
            for (int y = y0 + ring; y < y0 + h - ring; ++y) {
                canvas.Set(x0 + ring, y, topLeft);
                canvas.Set(x0 + w - 1 - ring, y, bottomRight);
            }
            canvas.Set(x0 + ring, y0 + ring, bottomRight);
        }
    };
    switch (look) {
    case Look::Raised: bevel(c.light, c.face, c.dark, c.shadow, c.face); break;
    case Look::Pressed: bevel(c.dark, c.shadow, c.light, c.face, Mix(c.face, c.shadow, 0.25f)); break;
    case Look::Hovered: bevel(c.light, c.white, c.dark, c.shadow, Mix(c.face, c.white, 0.45f)); break;
    case Look::Disabled: bevel(c.shadow, c.face, c.shadow, c.face, Mix(c.face, c.white, 0.3f)); break;
    case Look::Focused:
        bevel(c.light, c.face, c.dark, c.shadow, c.face);
        for (int x = x0 + 2; x < x0 + w - 2; ++x) {
            canvas.Set(x, y0 + 2, c.blue);
            canvas.Set(x, y0 + h - 3, c.blue);
        }
        for (int y = y0 + 2; y < y0 + h - 2; ++y) {
            canvas.Set(x0 + 2, y, c.blue);
            canvas.Set(x0 + w - 3, y, c.blue);
        }
        break;
    case Look::Sunken: bevel(c.shadow, c.dark, c.light, c.face, c.white); break;
    case Look::Panel: bevel(c.shadow, c.face, c.shadow, c.face, c.face); break;
    case Look::Caption:
        for (int x = 0; x < w; ++x) {
            const Rgba column = Mix(c.blue, c.lightBlue, static_cast<float>(x) / static_cast<float>(std::max(1, w - 1)));
            for (int y = 0; y < h; ++y) canvas.Set(x0 + x, y0 + y, column);
        }
        break;
    case Look::Border: bevel(c.light, c.face, c.dark, c.shadow, c.face); break;
    case Look::Selection: canvas.Fill(x0, y0, w, h, c.blue); break;
    case Look::Track:
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) canvas.Set(x0 + x, y0 + y, (x + y) % 2 == 0 ? c.white : c.face);
        }
        break;
    case Look::TrackDown: canvas.Fill(x0, y0, w, h, c.dark); break;
    case Look::Block: bevel(c.lightBlue, c.lightBlue, c.blue, c.blue, Mix(c.blue, c.lightBlue, 0.3f)); break;
    case Look::Empty: canvas.Fill(x0, y0, w, h, Rgba{}); break;
    }
}

// What a two-state control's checked frames show inside the centre cell.
enum class Mark {
    None,
    Check,  // a check box's tick
    Dot,    // a radio button's dot
};

// The mark drawn into the frame at (x0, y0), sized to fit its centre cell (`b` from each
// edge), so that a stretched skin stretches the mark with the cell; grey when disabled.
void DrawMark(Canvas& canvas, int x0, int y0, int w, int h, int b, Mark mark, Look look) {
    const Rgba ink = look == Look::Disabled ? kColours.shadow : Rgba{0, 0, 0, 255};
    const int cellWidth = w - 2 * b;
    const int cellHeight = h - 2 * b;
    if (mark == Mark::Check) {
        // A tick: down from the left third to the bottom, then up to the top-right
        // corner, two pixels thick, within the cell's lower seven eighths.
        const int bottom = y0 + b + std::max(1, cellHeight / 7);
        const int low = cellWidth / 3;
        for (int x = 0; x < cellWidth; ++x) {
            const int rise = x <= low ? low - x : (x - low) * (cellHeight - 3) / std::max(1, cellWidth - 1 - low);
            canvas.Set(x0 + b + x, bottom + rise, ink);
            canvas.Set(x0 + b + x, bottom + rise + 1, ink);
        }
    } else if (mark == Mark::Dot) {
        const float cx = static_cast<float>(x0) + w * 0.5f;
        const float cy = static_cast<float>(y0) + h * 0.5f;
        const float radius = std::min(cellWidth, cellHeight) * 0.36f;
        for (int y = y0 + b; y < y0 + h - b; ++y) {
            for (int x = x0 + b; x < x0 + w - b; ++x) {
                const float dx = x + 0.5f - cx;
                const float dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= radius * radius) canvas.Set(x, y, ink);
            }
        }
    }
}

struct SkinLayout {
    const char* name;
    int frameWidth;
    int frameHeight;
    int border;  // pixels of each border, the dividers' distance from the edges
    std::vector<Look> frames;
    Mark mark = Mark::None;  // drawn into the frames from `markedFrom` on
    int markedFrom = 0;
};

// The skin's frames side by side in one strip, each cut by dividers `border` from its edges.
void WriteSkin(const fs::path& skins, const SkinLayout& layout) {
    const int count = static_cast<int>(layout.frames.size());
    Canvas canvas(layout.frameWidth * count, layout.frameHeight);
    std::vector<GUI::SkinFrame> frames;
    for (int i = 0; i < count; ++i) {
        const int x = i * layout.frameWidth;
        DrawFrame(canvas, x, 0, layout.frameWidth, layout.frameHeight, layout.border, layout.frames[i]);
        if (i >= layout.markedFrom) {
            DrawMark(canvas, x, 0, layout.frameWidth, layout.frameHeight, layout.border, layout.mark, layout.frames[i]);
        }
        GUI::SkinFrame frame;
        frame.X = static_cast<float>(x);
        frame.Y = 0.0f;
        frame.Width = static_cast<float>(layout.frameWidth);
        frame.Height = static_cast<float>(layout.frameHeight);
        frame.LeftDivider = static_cast<float>(layout.border);
        frame.RightDivider = static_cast<float>(layout.frameWidth - layout.border);
        frame.BottomDivider = static_cast<float>(layout.border);
        frame.TopDivider = static_cast<float>(layout.frameHeight - layout.border);
        frames.push_back(frame);
    }
    const fs::path stem = skins / layout.name / layout.name;
    WritePng(stem.string() + ".png", canvas);
    Core::MemoryFile file;
    GUI::WriteSkinFile(file, frames);
    WriteFile(stem.string() + ".gui", file);
}

// The 20 frames of a scroll bar skin: two arrows of four states, the track, the thumb.
std::vector<Look> ScrollBarFrames() {
    return {Look::Raised, Look::Pressed, Look::Hovered, Look::Disabled,   // first arrow 0..3
            Look::Raised, Look::Pressed, Look::Hovered, Look::Disabled,   // second arrow 4..7
            Look::TrackDown, Look::Empty, Look::Empty, Look::Empty,       // 8 pressed track; 9..11 unused
            Look::Track, Look::Empty, Look::Empty, Look::Disabled,        // 12 track; 15 disabled track
            Look::Raised, Look::Pressed, Look::Hovered, Look::Disabled};  // thumb 16..19
}

// A list skin: its own frames first, then a scroll bar's frames from frame 6 on.
std::vector<Look> ListFrames() {
    std::vector<Look> frames = {Look::Sunken, Look::Selection, Look::Hovered, Look::Disabled, Look::Focused, Look::Panel};
    const std::vector<Look> bar = ScrollBarFrames();
    frames.insert(frames.end(), bar.begin(), bar.end());
    return frames;
}

void WriteSkins(const fs::path& skins) {
    const std::vector<Look> button = {Look::Raised, Look::Pressed, Look::Hovered, Look::Focused, Look::Disabled};
    // Unchecked frames 0..4, checked 5..9 (focused, normal, disabled, hovered, pressed).
    std::vector<Look> checkBox;
    for (int checked = 0; checked < 2; ++checked) {
        for (Look look : {Look::Focused, Look::Sunken, Look::Disabled, Look::Hovered, Look::Pressed}) checkBox.push_back(look);
    }
    // Combo box: the list (frame 5 its background), the button's frames 1..4 and the
    // list's scroll bar from frame 6: one skin file for all parts.
    std::vector<Look> combo = ListFrames();
    combo[1] = Look::Raised;
    combo[2] = Look::Pressed;
    combo[3] = Look::Hovered;
    combo[4] = Look::Disabled;
    combo[5] = Look::Sunken;
    const SkinLayout layouts[] = {
        {"DefaultButtonSkin", 32, 32, 4, button},
        // Caption 0, left 1, right 2, bottom 3 borders; close button normal 4, pressed 5, hovered 6.
        {"DefaultFormSkin", 32, 32, 4,
         {Look::Caption, Look::Border, Look::Border, Look::Border, Look::Raised, Look::Pressed, Look::Hovered}},
        {"DefaultHorizontalScroolbarSkin", 16, 16, 3, ScrollBarFrames()},
        {"DefaultVerticalScroolbarSkin", 16, 16, 3, ScrollBarFrames()},
        {"DefaultListSkin", 32, 32, 3, ListFrames()},
        {"DefaultComboBoxSkin", 32, 32, 3, combo},
        {"DefaultProgressBarSkin", 32, 32, 3, {Look::Sunken, Look::Block}},
        {"DefaultCheckBoxSkin", 13, 13, 3, checkBox, Mark::Check, 5},
        {"DefaultRadioButtonSkin", 13, 13, 3, checkBox, Mark::Dot, 5},
        {"DefaultPictureBoxSkin", 32, 32, 3, {Look::Sunken}},
        {"DefaultLabelSkin", 32, 32, 3, {Look::Empty}},
        {"DefaultGroupBoxSkin", 32, 32, 4, {Look::Panel, Look::Panel}},
        {"DefaultTextBoxSkin", 32, 32, 3, {Look::Sunken}},
        {"DefaultTextEditSkin", 32, 32, 3, {Look::Sunken}},
    };
    for (const SkinLayout& layout : layouts) WriteSkin(skins, layout);

    Canvas white(4, 4);
    white.Fill(0, 0, 4, 4, kColours.white);
    WritePng(skins / "White.png", white);
    Canvas gray(4, 4);
    gray.Fill(0, 0, 4, 4, kColours.face);
    WritePng(skins / "Gray.png", gray);
}

// ---- Overlays and cursors ----------------------------------------------------------

// A 16 x 16 arrow pointing the way given, black or grey.
void WriteArrow(const fs::path& path, int direction, bool disabled) {
    // Right-pointing triangle turned by `direction` quarter turns, counter-clockwise.
    const std::pair<float, float> base[3] = {{5, 3}, {12, 8}, {5, 13}};
    std::vector<std::pair<float, float>> triangle;
    for (auto [x, y] : base) {
        for (int turn = 0; turn < direction; ++turn) {
            const float dx = x - 8.0f;
            const float dy = y - 8.0f;
            x = 8.0f - dy;
            y = 8.0f + dx;
        }
        triangle.emplace_back(x, y);
    }
    Canvas canvas(16, 16);
    FillPolygon(canvas, triangle, disabled ? kColours.shadow : Rgba{0, 0, 0, 255});
    WritePng(path, canvas);
}

void WriteOverlays(const fs::path& overlays) {
    const struct {
        const char* name;
        int direction;  // quarter turns from pointing right
    } arrows[] = {{"Right", 0}, {"Up", 1}, {"Left", 2}, {"Down", 3}, {"ComboDown", 3}};
    for (const auto& arrow : arrows) {
        WriteArrow(overlays / (std::string(arrow.name) + ".png"), arrow.direction, false);
        WriteArrow(overlays / (std::string(arrow.name) + "Disabled.png"), arrow.direction, true);
    }
}

void WriteCursors(const fs::path& cursors) {
    // The arrow's tip is the picture's top-left corner: hot spot (0, 32).
    const std::vector<std::pair<float, float>> outline = {{0, 32}, {0, 9}, {6, 14}, {10, 5}, {13, 6.5f},
                                                          {9.5f, 15.5f}, {17, 16}};
    Canvas arrow(32, 32);
    FillPolygon(arrow, outline, Rgba{0, 0, 0, 255});
    // The white inside, one pixel in from the black edge.
    const std::vector<std::pair<float, float>> inside = {{1, 30}, {1, 11.5f}, {6.3f, 15.8f}, {10.5f, 6.5f},
                                                         {11.8f, 7.1f}, {7.9f, 16.8f}, {14.6f, 17}};
    FillPolygon(arrow, inside, kColours.white);
    WritePng(cursors / "Arrow.png", arrow);

    // Text I-beam, its stem in the middle of the picture.
    Canvas edit(32, 32);
    edit.Fill(15, 6, 2, 20, Rgba{0, 0, 0, 255});
    edit.Fill(11, 24, 10, 2, Rgba{0, 0, 0, 255});
    edit.Fill(11, 6, 10, 2, Rgba{0, 0, 0, 255});
    WritePng(cursors / "EditCursor.png", edit);

    Canvas caret(4, 32);
    caret.Fill(1, 0, 2, 32, Rgba{0, 0, 0, 255});
    WritePng(cursors / "Caret.png", caret);
}

// ---- The default font --------------------------------------------------------------

bool WriteFont(const fs::path& fonts, const fs::path& trueType) {
    std::ifstream in(trueType, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        std::fprintf(stderr, "content: cannot read the font %s\n", trueType.string().c_str());
        return false;
    }
    // Cells of 16 pixels, ten to a row, on a square page; the GUI takes the cell for the
    // line height, so both metrics are the cell.
    const int cell = 16;
    const int page = 256;
    const float scale = stbtt_ScaleForPixelHeight(&info, 14.0f);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const int baseline = static_cast<int>(std::lround(ascent * scale));  // from the cell's top

    Canvas canvas(page, page);
    Core::MemoryFile description;
    const std::u16string name = u"Default Font";
    description.WriteUInt32(static_cast<std::uint32_t>(name.size()));
    for (char16_t unit : name) description.WriteUInt16(static_cast<std::uint16_t>(unit));
    const std::int32_t metrics[8] = {baseline, 0, static_cast<std::int32_t>(std::lround(-descent * scale)), cell,
                                     0, 0, cell, 0};
    for (std::int32_t metric : metrics) description.WriteInt32(metric);

    for (int i = 0; i < 96; ++i) {
        const int code = 32 + i;
        const int cellLeft = (i % 10) * cell;
        const int cellTop = (i / 10) * cell;  // rows from the page's top
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, code, scale, scale, &x0, &y0, &x1, &y1);
        // The ink starts at the cell's left edge; the advance keeps the pen moving as the
        // font's metrics say, less the bearing that the cell does not hold.
        const int inkWidth = std::min(cell, std::max(0, x1 - x0));
        const int inkHeight = std::max(0, y1 - y0);
        std::vector<unsigned char> coverage(static_cast<std::size_t>(std::max(1, inkWidth * inkHeight)), 0);
        if (inkWidth > 0 && inkHeight > 0) {
            stbtt_MakeCodepointBitmap(&info, coverage.data(), inkWidth, inkHeight, inkWidth, scale, scale, code);
        }
        for (int y = 0; y < inkHeight; ++y) {
            const int row = cellTop + baseline + y0 + y;  // from the page's top
            if (row < cellTop || row >= cellTop + cell) continue;
            for (int x = 0; x < inkWidth; ++x) {
                const std::uint8_t alpha = coverage[static_cast<std::size_t>(y) * inkWidth + x];
                canvas.pixels[static_cast<std::size_t>(row) * page + cellLeft + x] = Rgba{255, 255, 255, alpha};
            }
        }
        const int pixelsAdvance = static_cast<int>(std::lround(advance * scale)) - std::max(0, x0);
        description.WriteUInt16(static_cast<std::uint16_t>(code));
        description.WriteInt32(code == 32 ? 0 : inkWidth);           // width
        description.WriteInt32(std::max(1, pixelsAdvance));          // advance
        description.WriteInt32(cell);                                // height
        description.WriteInt32(0);
        description.WriteInt32(0);
        description.WriteFloat(0.0f);                                // left bearing
        description.WriteInt32(0);                                   // spacing
        description.WriteInt32(-cell);                               // vertical offset: the cell's top
    }
    const fs::path stem = fonts / "DefaultFont" / "DefaultFont";
    WritePng(stem.string() + ".png", canvas);
    WriteFile(stem.string() + ".kbf", description);
    return true;
}

// The particle systems' textures: "Particle.png", a white dot whose opacity falls from
// the centre to nothing at the edge, so that particles tinted by their colour blend softly.
void WriteParticleTextures(const fs::path& particles) {
    constexpr int kSize = 16;
    Canvas canvas(kSize, kSize);
    const float centre = 0.5f * (kSize - 1);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) - centre) / (0.5f * kSize);
            const float dy = (static_cast<float>(y) - centre) / (0.5f * kSize);
            const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            canvas.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(255.0f * fall))});
        }
    }
    WritePng(particles / "Particle.png", canvas);
}

// ---- The game's screens and sounds -------------------------------------------------
//
// Pictures of the logo, menu, about and play screens, the game's own cursor, the in-game
// dialog and hunger bar, the click sounds and the music loop. Sprites are drawn around
// their centre, so a picture of the screen's size placed at (0, 0) fills the 800 x 600
// view; the positions the level scripts use for the buttons are the ones the backgrounds
// draw their dark labels at (Resources/Scripts/LevelFactory.Lua).

// Text drawn from the TrueType font, anti-aliased over what is there.
class TextPainter {
public:
    bool Open(const fs::path& trueType) {
        std::ifstream in(trueType, std::ios::binary);
        m_Data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !m_Data.empty() && stbtt_InitFont(&m_Info, m_Data.data(), stbtt_GetFontOffsetForIndex(m_Data.data(), 0));
    }
    // Width in pixels of `text` at `pixelHeight`.
    int Measure(const std::string& text, float pixelHeight) const {
        const float scale = stbtt_ScaleForPixelHeight(&m_Info, pixelHeight);
        float width = 0.0f;
        for (std::size_t i = 0; i < text.size(); ++i) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&m_Info, static_cast<unsigned char>(text[i]), &advance, &bearing);
            width += advance * scale;
            if (i + 1 < text.size())
                width += scale * stbtt_GetCodepointKernAdvance(&m_Info, static_cast<unsigned char>(text[i]),
                                                                static_cast<unsigned char>(text[i + 1]));
        }
        return static_cast<int>(std::lround(width));
    }
    // `text` with its baseline at y (counted upwards) and centred on x.
    void DrawCentred(Canvas& canvas, const std::string& text, int x, int baseline, float pixelHeight, Rgba colour) const {
        Draw(canvas, text, x - Measure(text, pixelHeight) / 2, baseline, pixelHeight, colour);
    }
    void Draw(Canvas& canvas, const std::string& text, int x, int baseline, float pixelHeight, Rgba colour) const {
        const float scale = stbtt_ScaleForPixelHeight(&m_Info, pixelHeight);
        float pen = static_cast<float>(x);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int code = static_cast<unsigned char>(text[i]);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBox(&m_Info, code, scale, scale, &x0, &y0, &x1, &y1);
            const int w = x1 - x0;
            const int h = y1 - y0;
            if (w > 0 && h > 0) {
                std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h, 0);
                stbtt_MakeCodepointBitmap(&m_Info, coverage.data(), w, h, w, scale, scale, code);
                const int left = static_cast<int>(std::lround(pen)) + x0;
                for (int row = 0; row < h; ++row) {
                    for (int column = 0; column < w; ++column) {
                        const std::uint8_t alpha = coverage[static_cast<std::size_t>(row) * w + column];
                        if (alpha == 0) continue;
                        // Bitmap rows run downwards from the glyph's top (baseline + -y0).
                        Blend(canvas, left + column, baseline - y0 - row, colour, alpha);
                    }
                }
            }
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&m_Info, code, &advance, &bearing);
            pen += advance * scale;
            if (i + 1 < text.size())
                pen += scale * stbtt_GetCodepointKernAdvance(&m_Info, code, static_cast<unsigned char>(text[i + 1]));
        }
    }

    static void Blend(Canvas& canvas, int x, int y, Rgba colour, std::uint8_t coverage) {
        if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
        Rgba& pixel = canvas.pixels[static_cast<std::size_t>(canvas.height - 1 - y) * canvas.width + x];
        const float a = coverage / 255.0f * colour.a / 255.0f;
        const Rgba over = Mix(pixel, Rgba{colour.r, colour.g, colour.b, 255}, a);
        pixel = Rgba{over.r, over.g, over.b, static_cast<std::uint8_t>(std::max<int>(pixel.a, std::lround(255.0f * a)))};
    }

private:
    std::vector<unsigned char> m_Data;
    stbtt_fontinfo m_Info{};
};

const Rgba kNight{12, 18, 40, 255};
const Rgba kDusk{58, 44, 96, 255};
const Rgba kGold{250, 206, 92, 255};
const Rgba kDimLabel{120, 118, 150, 255};

// The screen's size and the centre of the screen, in picture pixels.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// A button as the menus show it. Dark labels are part of the background; the button's
// own sprite is its lit look.
struct ScreenButton {
    const char* name;
    const char* label;
    int x;  // centre, world units: (0, 0) is the middle of the screen
    int y;
};
constexpr int kButtonWidth = 220;
constexpr int kButtonHeight = 64;
const ScreenButton kMenuButtons[] = {{"play", "Play", 0, 40}, {"credit", "Credits", 0, -50}, {"exit", "Exit", 0, -140}};
const ScreenButton kBackButton = {"backToMain", "Back", -270, -240};

void DrawDarkButton(Canvas& canvas, const TextPainter& text, const ScreenButton& button) {
    const int left = kScreenWidth / 2 + button.x - kButtonWidth / 2;
    const int bottom = kScreenHeight / 2 + button.y - kButtonHeight / 2;
    FillRoundedBox(canvas, left, bottom, kButtonWidth, kButtonHeight, 14, Rgba{40, 36, 70, 255});
    FillRoundedBox(canvas, left + 3, bottom + 3, kButtonWidth - 6, kButtonHeight - 6, 11, Rgba{26, 24, 50, 255});
    text.DrawCentred(canvas, button.label, kScreenWidth / 2 + button.x, bottom + 22, 30.0f, kDimLabel);
}

void WriteLitButton(const fs::path& images, const TextPainter& text, const ScreenButton& button) {
    Canvas canvas(kButtonWidth, kButtonHeight);
    FillRoundedBox(canvas, 0, 0, kButtonWidth, kButtonHeight, 14, kGold);
    FillRoundedBox(canvas, 3, 3, kButtonWidth - 6, kButtonHeight - 6, 11, Rgba{92, 64, 150, 255});
    text.DrawCentred(canvas, button.label, kButtonWidth / 2, 22, 30.0f, Rgba{255, 240, 190, 255});
    WritePng(images / (std::string(button.name) + ".png"), canvas);
}

void WriteLogos(const fs::path& images, const TextPainter& text) {
    // The studio's card: a lantern moth over the studio's invented name.
    Canvas studio(kScreenWidth, kScreenHeight);
    FillGradient(studio, Rgba{6, 6, 14, 255}, Rgba{20, 16, 40, 255});
    FillCircle(studio, 400.0f, 360.0f, 70.0f, Rgba{250, 190, 80, 255});
    FillCircle(studio, 400.0f, 360.0f, 52.0f, Rgba{255, 228, 150, 255});
    FillPolygon(studio, {{400, 360}, {300, 440}, {290, 330}}, Rgba{60, 40, 90, 255});
    FillPolygon(studio, {{400, 360}, {500, 440}, {510, 330}}, Rgba{60, 40, 90, 255});
    text.DrawCentred(studio, "ORROWMERE STUDIO", 400, 200, 56.0f, Rgba{240, 232, 214, 255});
    text.DrawCentred(studio, "presents", 400, 150, 24.0f, Rgba{170, 160, 190, 255});
    WritePng(images / "studiologo.png", studio);

    // The engine's card, shown once the studio's has faded.
    Canvas engine(kScreenWidth, kScreenHeight);
    FillGradient(engine, Rgba{4, 10, 18, 255}, Rgba{10, 34, 52, 255});
    for (int ring = 0; ring < 3; ++ring)
        FillCircle(engine, 400.0f, 350.0f, 90.0f - ring * 24.0f, ring % 2 == 0 ? Rgba{70, 180, 200, 255} : Rgba{10, 34, 52, 255});
    FillPolygon(engine, {{372, 300}, {372, 400}, {392, 400}, {392, 362}, {426, 400}, {452, 400}, {410, 352},
                         {452, 300}, {426, 300}, {392, 342}, {392, 300}},
                Rgba{240, 250, 255, 255});
    // Above the rings: the studio's caption, below its moth, fades out where this one is not.
    text.DrawCentred(engine, "made with the KELVANE engine", 400, 472, 34.0f, Rgba{200, 236, 244, 255});
    WritePng(images / "kvlogo.png", engine);
}

void WriteMenuScreens(const fs::path& images, const TextPainter& text) {
    Canvas menu(kScreenWidth, kScreenHeight);
    FillGradient(menu, kDusk, kNight);
    DrawStars(menu, 7u, 160, 300);
    // The crescent moon hangs right of the title, clear of it.
    const float titleSize = 84.0f;
    const float moonRadius = 40.0f;
    const float moonX = std::min(kScreenWidth - moonRadius - 16.0f,
                                 400.0f + text.Measure("VARDELUNE", titleSize) / 2.0f + moonRadius + 24.0f);
    FillCircle(menu, moonX, 500.0f, moonRadius, Rgba{236, 232, 200, 255});
    FillCircle(menu, moonX - 16.0f, 512.0f, moonRadius - 5.0f, kNight);
    // Hills along the bottom.
    for (int x = 0; x < kScreenWidth; ++x) {
        const int top = 70 + static_cast<int>(std::lround(24.0 * std::sin(x / 90.0) + 12.0 * std::sin(x / 37.0)));
        for (int y = 0; y < top; ++y) menu.Set(x, y, Rgba{18, 30, 28, 255});
    }
    text.DrawCentred(menu, "VARDELUNE", 400, 450, titleSize, kGold);
    text.DrawCentred(menu, "a night in the vale", 400, 410, 24.0f, Rgba{190, 180, 220, 255});
    for (const ScreenButton& button : kMenuButtons) DrawDarkButton(menu, text, button);
    WritePng(images / "menu_bg.png", menu);
    for (const ScreenButton& button : kMenuButtons) WriteLitButton(images, text, button);

    Canvas about(kScreenWidth, kScreenHeight);
    FillGradient(about, Rgba{30, 22, 60, 255}, Rgba{8, 10, 26, 255});
    DrawStars(about, 11u, 120, 0);
    DrawDarkButton(about, text, kBackButton);
    WritePng(images / "about_bg.png", about);
    WriteLitButton(images, text, kBackButton);

    // The credits that scroll up the about screen.
    const std::vector<std::string> lines = CreditLines();
    const int lineHeight = 40;
    Canvas thanks(600, static_cast<int>(lines.size()) * lineHeight + 40);
    int baseline = thanks.height - 50;
    for (const std::string& line : lines) {
        const bool heading = line == "VARDELUNE" || line == "Keys";
        text.DrawCentred(thanks, line, thanks.width / 2, baseline, heading ? 38.0f : 28.0f,
                         heading ? kGold : Rgba{236, 232, 250, 255});
        baseline -= lineHeight;
    }
    WritePng(images / "thanks.png", thanks);

    Canvas loading(kScreenWidth, kScreenHeight);
    FillGradient(loading, Rgba{4, 4, 10, 255}, Rgba{14, 12, 30, 255});
    text.DrawCentred(loading, "Loading...", 400, 290, 48.0f, Rgba{230, 226, 240, 255});
    WritePng(images / "loading.png", loading);

    // Two frames: black, and the dark red the dying hunter's screen turns to.
    Canvas fade(kScreenWidth * 2, kScreenHeight);
    fade.Fill(0, 0, kScreenWidth, kScreenHeight, Rgba{0, 0, 0, 255});
    fade.Fill(kScreenWidth, 0, kScreenWidth, kScreenHeight, Rgba{40, 0, 0, 255});
    WritePng(images / "fade.png", fade);
}

// ---- The tutorial's signs ---------------------------------------------------------

constexpr int kSignHeight = 128;  // every sign, so the level stands them all alike
constexpr int kCapHeight = 30;
constexpr int kSignRow = 40;

// A computer mouse, its left button lit when `leftClick`, in a cap's height from (x, y).
int DrawMouseCap(Canvas& sign, int x, int y, bool leftClick) {
    const float cx = static_cast<float>(x) + 11.0f, cy = static_cast<float>(y) + kCapHeight / 2.0f;
    BlendEllipse(sign, cx, cy, 11.0f, 15.0f, Rgba{236, 232, 220, 255});
    if (leftClick) BlendPolygon(sign, {{cx - 10.0f, cy + 1.0f}, {cx - 1.0f, cy + 1.0f}, {cx - 1.0f, cy + 14.0f}, {cx - 8.0f, cy + 10.0f}}, kGold);
    BlendCapsule(sign, cx, cy + 1.0f, cx, cy + 14.0f, 0.8f, Rgba{60, 50, 70, 255});
    BlendCapsule(sign, cx - 10.0f, cy + 1.0f, cx + 10.0f, cy + 1.0f, 0.8f, Rgba{60, 50, 70, 255});
    if (!leftClick) {
        // Moving: a trail of strokes behind it.
        for (int i = 0; i < 3; ++i)
            BlendCapsule(sign, cx + 14.0f, cy - 6.0f + 6.0f * i, cx + 20.0f, cy - 6.0f + 6.0f * i, 1.0f, Rgba{236, 232, 220, 200});
        return 32;
    }
    return 24;
}

// A key cap with its name; its width.
int DrawKeyCap(Canvas& sign, const TextPainter& text, const std::string& key, int x, int y) {
    const int width = std::max(kCapHeight, text.Measure(key, 17.0f) + 14);
    FillRoundedBox(sign, x, y, width, kCapHeight, 6, Rgba{120, 112, 126, 255});
    FillRoundedBox(sign, x + 1, y + 4, width - 2, kCapHeight - 5, 5, Rgba{240, 236, 226, 255});
    text.DrawCentred(sign, key, x + width / 2, y + 10, 17.0f, Rgba{40, 34, 50, 255});
    return width;
}

// Caps from x along a row; the row's width.
int DrawCaps(Canvas& sign, const TextPainter& text, const ControlText& control, int x, int y) {
    int pen = x;
    for (const char* cap : control.caps) {
        if (cap == nullptr) continue;
        if (pen != x) pen += 6;
        const std::string name = cap;
        if (name == "Mouse" || name == "Left click")
            pen += DrawMouseCap(sign, pen, y, name == "Left click");
        else
            pen += DrawKeyCap(sign, text, name, pen, y);
    }
    return pen - x;
}

// A wooden board on a post with a row for each control: its caps, then its words.
void WriteSign(const fs::path& images, const TextPainter& text, const TutorialSign& wanted) {
    std::vector<const ControlText*> rows;
    for (const char* action : wanted.actions)
        if (action != nullptr && FindControl(action) != nullptr) rows.push_back(FindControl(action));
    int widest = 0;
    for (const ControlText* row : rows) {
        Canvas scratch(400, kCapHeight);
        widest = std::max(widest, DrawCaps(scratch, text, *row, 0, 0) + 10 + text.Measure(row->action, 20.0f));
    }
    const int width = widest + 28;
    const int boardHeight = static_cast<int>(rows.size()) * kSignRow + 16;
    Canvas sign(width, kSignHeight);
    const int boardBottom = kSignHeight - boardHeight;
    const Rgba wood{150, 104, 60, 255}, darkWood{84, 56, 32, 255};
    BlendCapsule(sign, width / 2.0f, 0.0f, width / 2.0f, static_cast<float>(boardBottom + 4), 4.0f, darkWood);
    FillRoundedBox(sign, 0, boardBottom, width, boardHeight, 8, darkWood);
    FillRoundedBox(sign, 3, boardBottom + 3, width - 6, boardHeight - 6, 6, wood);
    for (int grain = boardBottom + 10; grain < kSignHeight - 6; grain += 9)
        sign.Fill(8, grain, width - 16, 1, Rgba{136, 92, 52, 255});
    int y = kSignHeight - 8 - kSignRow + 5;
    for (const ControlText* row : rows) {
        const int caps = DrawCaps(sign, text, *row, 14, y);
        text.Draw(sign, row->action, 14 + caps + 10, y + 9, 20.0f, Rgba{255, 246, 226, 255});
        y -= kSignRow;
    }
    WritePng(images / (std::string(wanted.picture) + ".png"), sign);
}

void WriteTutorialSigns(const fs::path& images, const TextPainter& text) {
    for (const TutorialSign& sign : kTutorialSigns) WriteSign(images, text, sign);
}

// A speaker, with sound waves when on and a cross when muted.
void WriteVolumeIcons(const fs::path& images) {
    for (int muted = 0; muted < 2; ++muted) {
        Canvas icon(48, 48);
        FillRoundedBox(icon, 0, 0, 48, 48, 10, Rgba{30, 28, 56, 230});
        const Rgba white{240, 240, 250, 255};
        icon.Fill(8, 18, 8, 12, white);
        FillPolygon(icon, {{16, 18}, {26, 8}, {26, 40}, {16, 30}}, white);
        if (muted == 0) {
            for (int r = 0; r < 2; ++r) {
                const float radius = 8.0f + r * 7.0f;
                for (int a = -40; a <= 40; ++a) {
                    const float angle = a * 3.14159265f / 180.0f;
                    icon.Set(26 + static_cast<int>(std::lround(radius * std::cos(angle))),
                             24 + static_cast<int>(std::lround(radius * std::sin(angle))), white);
                    icon.Set(27 + static_cast<int>(std::lround(radius * std::cos(angle))),
                             24 + static_cast<int>(std::lround(radius * std::sin(angle))), white);
                }
            }
        } else {
            for (int i = 0; i < 12; ++i) {
                for (int t = 0; t < 2; ++t) {
                    icon.Set(30 + i + t, 18 + i, Rgba{240, 80, 80, 255});
                    icon.Set(30 + i + t, 29 - i, Rgba{240, 80, 80, 255});
                }
            }
        }
        WritePng(images / (muted ? "vol_0.png" : "vol_1.png"), icon);
    }
}

// Five 32 x 32 frames in one row, each pointing or aiming at the picture's centre (where
// the mouse is): 0 the hunter's pointer, 1 and 2 the spear's aim opening up, 3 the aim's
// flash, 4 the menus' pointer.
void WriteGameCursor(const fs::path& images) {
    Canvas strip(32 * 5, 32);
    auto arrow = [&strip](int frame, Rgba fill, Rgba edge) {
        const float x = frame * 32.0f;
        FillPolygon(strip, {{x + 16, 16}, {x + 16, 0}, {x + 20, 5}, {x + 25, 0}, {x + 28, 2}, {x + 23, 8}, {x + 30, 10}},
                    edge);
        FillPolygon(strip, {{x + 17.5f, 14}, {x + 17.5f, 3}, {x + 20.2f, 6.8f}, {x + 25, 2}, {x + 26, 3},
                            {x + 21.5f, 8.5f}, {x + 26.5f, 10}},
                    fill);
    };
    auto ring = [&strip](int frame, float radius, Rgba colour) {
        const float cx = frame * 32.0f + 16.0f;
        for (int a = 0; a < 360; a += 3) {
            const float angle = a * 3.14159265f / 180.0f;
            strip.Set(static_cast<int>(cx + radius * std::cos(angle)), static_cast<int>(16.0f + radius * std::sin(angle)),
                      colour);
        }
        strip.Fill(static_cast<int>(cx) - 1, 15, 2, 2, colour);
    };
    arrow(0, Rgba{250, 250, 250, 255}, Rgba{10, 10, 10, 255});
    ring(1, 6.0f, Rgba{250, 220, 120, 255});
    ring(2, 11.0f, Rgba{250, 170, 60, 255});
    ring(3, 14.0f, Rgba{255, 255, 255, 255});
    arrow(4, kGold, Rgba{60, 30, 10, 255});
    WritePng(images / "cursor.png", strip);
}

// The pause dialog, the volume slider and the hunger bar.
void WriteDialogAndHud(const fs::path& images, const TextPainter& text) {
    // The game opens the dialog with the panel at (20, -1), "Yes" at (-130, -19) and "No" at
    // (93, -16). Each picture carries a transparent margin that brings what it shows to
    // where it belongs: the panel centred on the screen, the two buttons level with each
    // other and 112 units either side of the middle. The panel reaches 20 lower than the
    // picture's middle would put it, so that the volume row the game brings to y -95 sits
    // inside it; the margin for that is on the right and at the top.
    constexpr int kPanelWidth = 480, kPanelHeight = 230, kPanelMargin = 40, kPanelTopMargin = 20;
    constexpr int kButtonWidth = 100, kButtonHeight = 48, kButtonsApart = 112;
    struct DialogButton {
        const char* name;
        const char* label;
        int openX, openY;  // where the game puts the sprite's centre
    };
    const DialogButton buttons[] = {{"yes", "Yes", -130, -19}, {"no", "No", 93, -16}};
    // The panel's visible centre is on the screen's middle and its level is that of "Yes".
    const int panelCentreY = -19;

    Canvas panel(kPanelWidth + kPanelMargin, kPanelHeight + kPanelTopMargin);
    FillRoundedBox(panel, 0, 0, kPanelWidth, kPanelHeight, 18, Rgba{230, 210, 160, 255});
    FillRoundedBox(panel, 4, 4, kPanelWidth - 8, kPanelHeight - 8, 15, Rgba{44, 38, 74, 255});
    text.DrawCentred(panel, "Leave for the menu?", kPanelWidth / 2, kPanelHeight - 50, 28.0f, Rgba{250, 240, 220, 255});
    // Panel pixels of a screen point while the dialog is open (panel centre at (20, -1)).
    const auto panelX = [&](int screenX) { return screenX - 20 + (kPanelWidth + kPanelMargin) / 2; };
    const auto panelY = [&](int screenY) { return screenY + 1 + (kPanelHeight + kPanelTopMargin) / 2; };
    for (int side = -1; side <= 1; side += 2) {
        const int x = panelX(side * kButtonsApart), y = panelY(panelCentreY);
        FillRoundedBox(panel, x - kButtonWidth / 2, y - kButtonHeight / 2, kButtonWidth, kButtonHeight, 10,
                       Rgba{30, 26, 52, 255});
        text.DrawCentred(panel, side < 0 ? "Yes" : "No", x, y - 9, 26.0f, kDimLabel);
    }
    // Level with the slider the game brings to y -95.
    text.Draw(panel, "Volume", 16, panelY(-95) - 6, 18.0f, Rgba{200, 190, 220, 255});
    WritePng(images / "yesno.png", panel);
    for (const DialogButton& button : buttons) {
        const int shownX = button.openX < 0 ? -kButtonsApart : kButtonsApart;
        // Margins to the left or right, and above, that move the face from the sprite's
        // centre to its place.
        const int shiftX = shownX - button.openX, shiftY = panelCentreY - button.openY;
        const int width = kButtonWidth + 2 * std::abs(shiftX), height = kButtonHeight + 2 * std::abs(shiftY);
        Canvas face(kButtonWidth, kButtonHeight);
        FillRoundedBox(face, 0, 0, kButtonWidth, kButtonHeight, 10, kGold);
        FillRoundedBox(face, 3, 3, kButtonWidth - 6, kButtonHeight - 6, 8, Rgba{92, 64, 150, 255});
        text.DrawCentred(face, button.label, kButtonWidth / 2, 15, 26.0f, Rgba{255, 240, 190, 255});
        Canvas lit(width, height);
        lit.Paste(face, (width - kButtonWidth) / 2 + shiftX, (height - kButtonHeight) / 2 + shiftY);
        WritePng(images / (std::string(button.name) + ".png"), lit);
    }
    Canvas track(220, 12);
    FillRoundedBox(track, 0, 0, 220, 12, 5, Rgba{20, 18, 30, 255});
    FillRoundedBox(track, 2, 2, 216, 8, 3, Rgba{120, 110, 160, 255});
    WritePng(images / "barslider.png", track);
    Canvas handle(18, 30);
    FillRoundedBox(handle, 0, 0, 18, 30, 6, Rgba{250, 230, 170, 255});
    FillRoundedBox(handle, 2, 2, 14, 26, 4, Rgba{220, 170, 60, 255});
    WritePng(images / "barhandle.png", handle);

    // The hunger bar. The game scales the fill about its centre to the food left and moves
    // it left by five sixths of a unit per unit eaten, which keeps a 166-unit fill's left
    // edge still; below 30 food it stops shrinking and slides 55 units further left. The
    // frame's dark well is just as long as the full fill, so a fed hunter's bar is full
    // from end to end. Left of the well, where the level places the frame 27 units left of
    // the fill, is the starving pocket the last of the fill slides into: drawn as part of
    // the frame, a plate with a drumstick on it, so that it never reads as bar gone empty.
    constexpr int kFillWidth = 166, kFrameWidth = 234, kWellLeft = 61;
    Canvas frame(kFrameWidth, 28);
    FillRoundedBox(frame, 0, 0, kFrameWidth, 28, 8, Rgba{240, 230, 210, 255});
    FillRoundedBox(frame, 3, 3, kWellLeft - 5, 22, 6, Rgba{206, 170, 116, 255});
    FillRoundedBox(frame, kWellLeft, 3, kFillWidth, 22, 2, Rgba{30, 24, 20, 200});
    // The drumstick: its meat on the left, the bone with its knuckle to the right.
    const Rgba bone{250, 244, 228, 255}, boneEdge{150, 120, 96, 255};
    BlendCapsule(frame, 28, 14, 45, 14, 3.0f, boneEdge);
    BlendEllipse(frame, 47, 11.5f, 3.6f, 3.6f, boneEdge);
    BlendEllipse(frame, 47, 16.5f, 3.6f, 3.6f, boneEdge);
    BlendCapsule(frame, 28, 14, 45, 14, 2.0f, bone);
    BlendEllipse(frame, 47, 11.5f, 2.6f, 2.6f, bone);
    BlendEllipse(frame, 47, 16.5f, 2.6f, 2.6f, bone);
    BlendEllipse(frame, 20, 14, 13.0f, 8.5f, Rgba{124, 64, 34, 255});
    BlendEllipse(frame, 20, 14, 11.5f, 7.0f, Rgba{176, 92, 50, 255});
    BlendEllipse(frame, 17, 17, 5.5f, 2.5f, Rgba{222, 140, 88, 255});
    WritePng(images / "hungerbar.png", frame);
    Canvas fill(kFillWidth, 20);
    for (int x = 0; x < kFillWidth; ++x) {
        const Rgba colour = Mix(Rgba{200, 60, 40, 255}, Rgba{120, 200, 70, 255}, x / (kFillWidth - 1.0f));
        for (int y = 0; y < 20; ++y) fill.Set(x, y, y > 13 ? Mix(colour, Rgba{255, 255, 255, 255}, 0.3f) : colour);
    }
    WritePng(images / "innerbar.png", fill);

    // "GAME OVER" growing in over 25 frames of 320 x 80, five to a row, the first row
    // at the bottom of the picture as the frames are counted.
    constexpr int kFrameW = 320, kFrameH = 80, kColumns = 5, kFrames = 25;
    Canvas over(kFrameW * kColumns, kFrameH * (kFrames / kColumns));
    for (int i = 0; i < kFrames; ++i) {
        const int x0 = (i % kColumns) * kFrameW;
        const int y0 = (i / kColumns) * kFrameH;
        const float size = 20.0f + 36.0f * static_cast<float>(i) / (kFrames - 1);
        const std::uint8_t alpha = static_cast<std::uint8_t>(40 + std::lround(215.0f * i / (kFrames - 1)));
        Canvas cell(kFrameW, kFrameH);
        // Pale gold ringed with near-black: the sheet behind it is the dying screen's dark
        // red, against which red letters could hardly be read.
        const int baseline = kFrameH / 2 - static_cast<int>(size * 0.35f);
        const int ring = std::max(1, static_cast<int>(std::lround(size / 20.0f)));
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
                if (dx != 0 || dy != 0)
                    text.Draw(cell, "GAME OVER", kFrameW / 2 - text.Measure("GAME OVER", size) / 2 + dx, baseline + dy,
                              size, Rgba{16, 4, 4, alpha});
        text.DrawCentred(cell, "GAME OVER", kFrameW / 2, baseline, size, Rgba{255, 224, 150, alpha});
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x)
                over.Set(x0 + x, y0 + y, cell.pixels[static_cast<std::size_t>(kFrameH - 1 - y) * kFrameW + x]);
    }
    WritePng(images / "gameover.png", over);
}

// ---- Sounds ------------------------------------------------------------------------

// A short click: `silenceMs` of nothing (so that a click restarted every frame stays
// silent), then a decaying tone gliding from `from` to `to` Hz.
std::vector<std::int16_t> Click(double silenceMs, double from, double to, double lengthMs) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(silenceMs * kSampleRate / 1000.0), 0);
    const int count = static_cast<int>(lengthMs * kSampleRate / 1000.0);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        phase += 2.0 * 3.14159265358979 * (from + (to - from) * t) / kSampleRate;
        const double envelope = std::min(1.0, i / 40.0) * std::exp(-5.0 * t);
        samples.push_back(ToSample(0.6 * envelope * (std::sin(phase) + 0.3 * std::sin(2.0 * phase))));
    }
    return samples;
}

// A slow drone of a few partials, each a whole number of cycles over the loop so that
// its end meets its start without a click.
std::vector<std::int16_t> DroneLoop(int seconds) {
    const int count = seconds * kSampleRate;
    const double partials[][2] = {{55.0, 0.30}, {82.5, 0.18}, {110.0, 0.14}, {165.0, 0.07}, {220.5, 0.04}};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double value = 0.0;
        for (std::size_t p = 0; p < sizeof(partials) / sizeof(partials[0]); ++p) {
            // Each partial swells and fades a whole number of times per loop.
            const double swell = 0.6 + 0.4 * std::sin(2.0 * 3.14159265358979 * (p + 1) * t / seconds);
            value += partials[p][1] * swell * std::sin(2.0 * 3.14159265358979 * partials[p][0] * t);
        }
        samples[static_cast<std::size_t>(i)] = ToSample(value);
    }
    return samples;
}

void WriteSounds(const fs::path& sounds) {
    WriteWav(sounds / "click1.wav", Click(30.0, 900.0, 1300.0, 70.0));
    WriteWav(sounds / "click2.wav", Click(30.0, 700.0, 500.0, 80.0));
    WriteWav(sounds / "click3.wav", Click(30.0, 1100.0, 1500.0, 60.0));
    WriteWav(sounds / "click4.wav", Click(30.0, 600.0, 900.0, 90.0));
    // 12 s at 22050 Hz: long enough to be streamed, as music is.
    WriteWav(sounds / "QUENTARI2DRONE.wav", DroneLoop(12));
}

bool WriteGameArt(const fs::path& resources, const fs::path& trueType) {
    TextPainter text;
    if (!text.Open(trueType)) {
        std::fprintf(stderr, "content: cannot read the font %s\n", trueType.string().c_str());
        return false;
    }
    const fs::path images = AnimationsFolder(resources);
    WriteLogos(images, text);
    WriteMenuScreens(images, text);
    WriteVolumeIcons(images);
    WriteGameCursor(images);
    WriteDialogAndHud(images, text);
    WriteTutorialSigns(images, text);
    WriteSounds(resources / "Sounds");
    WriteGameIcon(resources);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output directory> <TrueType font>\n", argv[0]);
        return 2;
    }
    const fs::path resources = fs::path(argv[1]) / "Resources";
    WriteSkins(resources / "Skins");
    WriteOverlays(resources / "Skins" / "Overlays");
    WriteCursors(resources / "Cursors");
    WriteParticleTextures(resources / "ParticleSystems");
    if (!WriteFont(resources / "Fonts", argv[2])) g_Failed = true;
    if (!WriteGameArt(resources, argv[2])) g_Failed = true;
    WriteStage0(resources);
    WriteLaterStages(resources);
    return g_Failed || Failed() ? 1 : 0;
}
