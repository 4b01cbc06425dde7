// Writes the game's generated data into <output>/Resources: the GUI's nine-slice skins
// (a ".gui" frame file beside a ".png" strip of frames), plain pictures, overlays,
// cursors and the default bitmap font (page and ".kbf" description) rendered from a
// TrueType font. Everything is drawn from code and the output is the same on every run.
//   content_generator <output directory> <TrueType font>
#include "core/File.h"
#include "gui/SkinFrame.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool g_Failed = false;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(Rgba a, Rgba b, float t) {
    auto lerp = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// A picture addressed with y upwards from the bottom row, as skin frames are.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    void Set(int x, int y, Rgba colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(height - 1 - y) * width + x] = colour;
    }
    void Fill(int x0, int y0, int w, int h, Rgba colour) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) Set(x, y, colour);
        }
    }
    int width;
    int height;
    std::vector<Rgba> pixels;  // top row first, as the file holds them
};

void WritePng(const fs::path& path, const Canvas& canvas) {
    fs::create_directories(path.parent_path());
    if (stbi_write_png(path.string().c_str(), canvas.width, canvas.height, 4, canvas.pixels.data(), canvas.width * 4) == 0) {
        std::fprintf(stderr, "content: cannot write %s\n", path.string().c_str());
        g_Failed = true;
    }
}

void WriteFile(const fs::path& path, const Core::MemoryFile& file) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.GetData()), static_cast<std::streamsize>(file.GetSize()));
    if (!out) {
        std::fprintf(stderr, "content: cannot write %s\n", path.string().c_str());
        g_Failed = true;
    }
}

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

// True when (x, y) lies inside the polygon (even-odd rule), pixel centres sampled.
bool InsidePolygon(const std::vector<std::pair<float, float>>& polygon, float x, float y) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto [xi, yi] = polygon[i];
        const auto [xj, yj] = polygon[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

void FillPolygon(Canvas& canvas, const std::vector<std::pair<float, float>>& polygon, Rgba colour) {
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (InsidePolygon(polygon, x + 0.5f, y + 0.5f)) canvas.Set(x, y, colour);
        }
    }
}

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
    return g_Failed ? 1 : 0;
}
