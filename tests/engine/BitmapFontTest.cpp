// The ".kbf" reader, glyph texture coordinates, measuring and text layout.
#include "core/File.h"
#include "engine/BitmapFont.h"
#include "engine/BitmapFontCache.h"
#include "engine/RenderQueue.h"
#include "engine/Text.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Metrics m0..m7: m1 = 3, m3 = 16 (cell), m5 = 2, m6 = 20 (line height).
const std::int32_t kMetrics[8] = {0, 3, 0, 16, 0, 2, 20, 0};

// Widths cycle through 8, 9 and 10, so neighbouring codes differ and a glyph read one record off
// shows. 'A' (65) gets 10 and 'B' (66) gets 8.
int GlyphWidth(int code) { return 8 + code % 3; }

// A description file as the font tools write it; `nameUnits` may lie about the name.
std::vector<std::uint8_t> MakeDescription(std::uint32_t nameUnits, const std::u16string& name) {
    // The field order here is the file format the reader is held to: name length, name, eight
    // metrics, then the glyph records. The extreme-measures test writes the same order by hand, so
    // change both together.
    Core::MemoryFile out;
    out.WriteUInt32(nameUnits);
    for (char16_t unit : name) out.WriteUInt16(static_cast<std::uint16_t>(unit));
    for (std::int32_t metric : kMetrics) out.WriteInt32(metric);
    // Codes 32 to 127 make 96 records, so a glyph's index is its code minus 32.
    for (int code = 32; code < 128; ++code) {
        // The space has no width or height but still advances the pen by 6, less than the 10 of
        // the other glyphs, so the tests can tell the two advances apart.
        const bool space = code == 32;
        out.WriteUInt16(static_cast<std::uint16_t>(code));
        out.WriteInt32(space ? 0 : GlyphWidth(code));  // width
        out.WriteInt32(space ? 6 : 10);                // advance
        out.WriteInt32(space ? 0 : 12);                // height
        out.WriteInt32(0);
        out.WriteInt32(0);
        out.WriteFloat(1.5f);  // left bearing
        out.WriteInt32(1);     // spacing
        out.WriteInt32(2);     // vertical offset
    }
    return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

// Returns the path without ".kbf", the form the BitmapFont constructor is given. Writing a stem
// again replaces the earlier file, and the stream closes on return, so the bytes are there before
// a font opens it.
std::string WriteFont(const std::string& stem, const std::vector<std::uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + stem;
    std::ofstream file(path + ".kbf", std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The length 5 matches the five units of the name, so the description is well formed. Callers pass
// different stems, which keeps one test from overwriting another's file.
Core::SmartPointer<BitmapFont> LoadFont(const std::string& stem) {
    const std::string path = WriteFont(stem, MakeDescription(5, u"Sansy"));
    return Core::SmartPointer<BitmapFont>(new BitmapFont(path.c_str()));
}

// A font in its own folder under the executable's Resources\Fonts, named as the game
// names it: the full path without extension, with backslashes.
std::string WriteResourceFont(const std::string& stem) {
    // The folder is made and written with forward slashes, while the returned name uses
    // backslashes. A font loads from that name only if the separators are translated on opening.
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources/Fonts/" + stem;
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> bytes = MakeDescription(5, u"Sansy");
    std::ofstream file(folder + "/" + stem + ".kbf", std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Fonts\\" + stem + "\\" + stem;
}

// The record of a text naming the given font path.
std::vector<std::uint8_t> TextRecordNaming(const std::string& fontName) {
    // Building the font directly lets a record carry a name that a reader must refuse. The file
    // need not exist: a font whose description is missing is still an object with a name.
    Core::SmartPointer<Text> text(new Text("score", false));
    text->SetFont(Core::SmartPointer<BitmapFont>(new BitmapFont(fontName.c_str())));
    Core::MemoryFile out;
    out.WriteObject(text.Get());
    return std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

} // namespace

TEST(BitmapFont, ReadsMetricsAndGlyphsInFileOrder) {
    auto font = LoadFont("font_ok");
    ASSERT_TRUE(font->IsDescriptionLoaded());
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 20.0f);
    EXPECT_EQ(font->GetCellSize(), 16);
    Glyph glyph;
    // 'A' is record 33, so the values below come out right only if the 33 records before it were
    // read at their exact size.
    font->GetGlyph('A', glyph);
    EXPECT_EQ(glyph.code, 'A');
    EXPECT_EQ(glyph.width, GlyphWidth('A'));
    EXPECT_FLOAT_EQ(glyph.leftBearing, 1.5f);
    EXPECT_EQ(glyph.verticalOffset, 2);
    // Code 200 is negative as a signed byte: the space stands in for it.
    font->GetGlyph(static_cast<char>(200), glyph);
    EXPECT_EQ(glyph.code, 32);
    EXPECT_EQ(glyph.advance, 6);
}

TEST(BitmapFont, MalformedDescriptionsLeaveTheFontEmpty) {
    std::vector<std::uint8_t> good = MakeDescription(5, u"Sansy");
    // One byte less cuts the last field of code 127. The 95 glyphs before it are whole, yet the
    // font must still come out empty.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // A length of 6 for five units takes the first two bytes of the metrics as a sixth unit. What
    // follows shifts by two bytes, and the data runs out inside the last glyph. The length
    // 0xFFFFFFFF no longer fits in 32 bits once doubled to a byte count.
    const Case cases[] = {
        {"name length beyond the file", MakeDescription(0xFFFFFFFFu, u"Sansy")},
        {"name length one unit too long", MakeDescription(6, u"Sansy")},
        {"last glyph cut short", truncated},
        {"only the name length", std::vector<std::uint8_t>{1, 0, 0, 0}},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFont("font_bad", c.bytes);
        BitmapFont font(path.c_str());
        EXPECT_FALSE(font.IsDescriptionLoaded());
        EXPECT_EQ(font.GetLineHeight(), 0.0f);
        // Starting at -1 proves that MeasureText writes both results even when the font is empty.
        std::int32_t width = -1, height = -1;
        font.MeasureText("AB", width, height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
    }
    BitmapFont missing((::testing::TempDir() + "no_such_font").c_str());
    EXPECT_FALSE(missing.IsDescriptionLoaded());
}

TEST(BitmapFont, GlyphTexCoordsAddressTenCellsPerRowFromTheTop) {
    auto font = LoadFont("font_coords");
    // The texture size has to be set before coordinates are asked for, since they are fractions of
    // it.
    font->ComputeTexCoords(256);
    float t[8];
    font->GetGlyphTexCoords('A', t);  // glyph 33: column 3, row 3
    // Index 33 gives column 33 % 10 = 3 and row 33 / 10 = 3. With 16-pixel cells, u runs from 48
    // to 64. Rows count down from the top while v grows upwards, so v runs from 256 - 4 * 16 = 192
    // to 208. The corners go bottom left, bottom right, top right, top left.
    const float expected[8] = {48 / 256.f, 192 / 256.f, 64 / 256.f, 192 / 256.f,
                               64 / 256.f, 208 / 256.f, 48 / 256.f, 208 / 256.f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(t[i], expected[i]) << i;
    float space[8];
    // Code 200 has no record, so it must give the very coordinates of the space; exact equality is
    // fair because nothing is computed differently.
    font->GetGlyphTexCoords(static_cast<char>(200), t);
    font->GetGlyphTexCoords(' ', space);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t[i], space[i]);
}

TEST(BitmapFont, MeasureTextGrowsTheExtentCharacterByCharacter) {
    auto font = LoadFont("font_measure");
    struct Case {
        const char* text;
        std::int32_t width;
        std::int32_t height;
    };
    // These are 10 for 'A' and 8 for 'B'.
    const std::int32_t a = GlyphWidth('A');
    const std::int32_t b = GlyphWidth('B');
    // The height 45 - 13 = 32 equals one line height of 20 plus a glyph height of 12. "A\nB" is 10
    // + 8 = 18 wide because the pen stays put, whereas "A\r\nB" is only as wide as its wider line,
    // 10. "A A" comes to 17 + 10 = 27.
    const Case cases[] = {
        {"", 0, 0},
        {"A", a, 12},
        // The line feed does not return the pen: B starts where A ended, one line lower.
        {"A\nB", 10 + b, 45 - 13},
        // A carriage return does: B sits under A.
        {"A\r\nB", std::max(a, b), 45 - 13},
        // Blank: x' = 9 + 1, one space of 6; then A at 16 + 1.
        {"A A", 17 + a, 13 + 12 - 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t width = -1, height = -1;
        font->MeasureText(c.text, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(Text, LayoutPlacesLineStartsUnroundedAndLaterGlyphsRounded) {
    auto font = LoadFont("font_layout");
    Core::SmartPointer<Text> text(new Text("AB\nA", false));
    text->SetFont(font);
    float left, right, bottom, top;
    ASSERT_TRUE(text->BuildMesh(left, right, bottom, top));
    const auto& vertices = text->GetMesh()->GetVertices();
    // Each character takes six vertices, the line feed included, so character i starts at vertex 6
    // * i: B at 6, the line feed at 12 and the second A at 18. The assertion also guards the
    // indexing below.
    ASSERT_EQ(vertices.size(), 24u);
    EXPECT_FLOAT_EQ(vertices[0].x, -1.5f) << "first glyph of a line at minus its bearing";
    EXPECT_FLOAT_EQ(vertices[6].x, 8.0f) << "pen 9 + spacing 1, minus the rounded bearing 2";
    for (int i = 12; i < 18; ++i) EXPECT_EQ(vertices[i].x, 0.0f) << "the line feed adds blank vertices";
    EXPECT_FLOAT_EQ(vertices[18].x, -1.5f);
    EXPECT_FLOAT_EQ(vertices[18].y, -20.0f) << "the next line is one line height lower";
    EXPECT_FLOAT_EQ(vertices[19].x - vertices[18].x, 16.0f) << "quads are one cell wide";
    EXPECT_FLOAT_EQ(left, -1.5f);
    // B's quad starts at 8 and is a whole cell of 16 wide, which gives 24; its glyph width of 8
    // would give 16. The top is likewise the cell's 16, not the glyph height of 12.
    EXPECT_FLOAT_EQ(right, 24.0f);
    EXPECT_FLOAT_EQ(bottom, -20.0f);
    EXPECT_FLOAT_EQ(top, 16.0f);
}

TEST(Text, BlanksAndLineBreaksQueueNothing) {
    // Draw takes no queue argument, yet its items are read back from this object, so it must exist
    // before the first Draw.
    RenderQueue queue;
    auto font = LoadFont("font_blank");
    Core::SmartPointer<Text> text(new Text(" \t\r\n ", false));
    text->SetFont(font);
    text->Draw();
    EXPECT_TRUE(queue.GetTransparentItems().empty());
    EXPECT_TRUE(queue.GetOpaqueItems().empty());
    // The same text object is reused, so the new string has to replace the blank mesh. The count
    // of one also shows that the earlier draw left nothing behind.
    text->SetText("Hi");
    text->Draw();
    ASSERT_EQ(queue.GetTransparentItems().size(), 1u) << "text meshes are blended";
    EXPECT_EQ(queue.GetTransparentItems()[0].m_Mesh.Get(), text->GetMesh().Get());
}

TEST(Text, RecordKeepsTextColourAndFontName) {
    // The font must lie in the resource folders, because a text read from a record refuses names
    // elsewhere.
    Core::SmartPointer<BitmapFont> font(new BitmapFont(WriteResourceFont("font_record").c_str()));
    ASSERT_TRUE(font->IsDescriptionLoaded());
    Core::SmartPointer<Text> text(new Text("score", false));
    text->SetFont(font);
    text->SetColor(0.25f, 0.5f, 0.75f, 1.0f);
    // The opacity differs from the colour's alpha of 1, so a reader that mixed up the two would be
    // caught.
    text->SetOpacity(0.5f);
    Core::MemoryFile out;
    out.WriteObject(text.Get());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    // This pointer is borrowed; the smart pointer above keeps the object alive for the checks.
    auto* copy = dynamic_cast<Text*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetText(), Core::String("score"));
    EXPECT_FLOAT_EQ(copy->GetColor().b, 0.75f);
    EXPECT_FLOAT_EQ(copy->GetOpacity(), 0.5f);
    ASSERT_TRUE(copy->GetFont());
    EXPECT_EQ(copy->GetFont()->GetName(), font->GetName());
    EXPECT_NE(copy->GetFont().Get(), font.Get()) << "a read text makes its own font";
    EXPECT_TRUE(copy->GetFont()->IsDescriptionLoaded());
}

TEST(Text, RecordFontNamesStayInsideTheResourceFolders) {
    // A readable font outside the resource folders: a record must not open it.
    const std::string outside = LoadFont("font_outside")->GetName().c_str();
    const std::string resources = std::string(PAL::GetExecutableDirectory()) + "\\Resources\\";
    // Gives the accepted names a real font to lead to.
    WriteResourceFont("font_inside");
    struct Case {
        std::string name;
        bool taken;
    };
    // Letter case and the kind of slash do not matter in the prefix, but the prefix alone is not
    // enough: names that climb out with "..", hold an empty component or stop at the folder itself
    // are refused, as are relative names.
    const Case cases[] = {
        {"", true},  // the default font
        {resources + "Fonts\\font_inside\\font_inside", true},
        {std::string(PAL::GetExecutableDirectory()) + "/RESOURCES/fonts/font_inside/font_inside", true},
        {outside, false},
        {resources + "..\\..\\font_outside", false},
        {resources + "Fonts\\..\\..\\..\\font_outside", false},
        {resources + "\\font_inside", false},
        {"C:\\Fonts\\font_inside\\font_inside", false},
        {"Fonts\\font_inside\\font_inside", false},
        {resources, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = TextRecordNaming(c.name);
        Core::MemoryFile in(bytes.data(), bytes.size());
        Core::SmartPointer<Core::Object> read(in.ReadObject());
        auto* text = dynamic_cast<Text*>(read.Get());
        ASSERT_NE(text, nullptr);
        // A refused name marks the file as failed, but the text object is still returned, without
        // a font. For accepted names only the presence of a font is checked, not that its
        // description loaded.
        EXPECT_EQ(in.HasFailed(), !c.taken);
        EXPECT_EQ(static_cast<bool>(text->GetFont()), c.taken) << "a refused name is never opened";
    }
}

TEST(BitmapFontCache, SharesFontsByExactName) {
    BitmapFontCache cache;
    // A name of zero units is valid, so this description must load.
    const std::string path = WriteFont("font_cache", MakeDescription(0, u""));
    auto first = cache.GetFont(path.c_str());
    auto second = cache.GetFont(path.c_str());
    // One shared object and a count of one show that the second request added no entry.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(cache.GetFontCount(), 1u);
    EXPECT_TRUE(first->IsDescriptionLoaded());
}

TEST(BitmapFont, ExtremeMeasuresInADescriptionDoNotOverflowTheLayout) {
    // Every metric and glyph measure at the far ends of 32 bits.
    const std::int32_t extremes[] = {INT32_MAX, INT32_MIN};
    // With measures this large, adding even two of them leaves the 32-bit range, so plain integer
    // sums in the layout would overflow.
    for (std::int32_t value : extremes) {
        SCOPED_TRACE(value);
        Core::MemoryFile out;
        out.WriteUInt32(0);
        for (int i = 0; i < 8; ++i) out.WriteInt32(value);
        for (int code = 32; code < 128; ++code) {
            out.WriteUInt16(static_cast<std::uint16_t>(code));
            for (int i = 0; i < 5; ++i) out.WriteInt32(value);
            // INT32_MAX is not exact as a float: it rounds up to 2147483648, one past the largest
            // 32-bit integer, so converting the bearing back unclamped would be out of range.
            out.WriteFloat(static_cast<float>(value));
            out.WriteInt32(value);
            out.WriteInt32(value);
        }
        const std::string path =
            WriteFont("font_extreme", std::vector<std::uint8_t>(out.GetData(), out.GetData() + out.GetSize()));
        Core::SmartPointer<BitmapFont> font(new BitmapFont(path.c_str()));
        // The reader accepts these values, so it is the measuring and layout code that has to cope
        // with them.
        ASSERT_TRUE(font->IsDescriptionLoaded());
        font->ComputeTexCoords(1024);

        // Runs of glyphs build up the pen position, and the tab, space, line feed and carriage
        // return take the other paths through the layout.
        const Core::String text("AAAA\nAA\tA B\r\nAAAA");
        std::int32_t width = 0, height = 0;
        font->MeasureText(text, width, height);
        // A wrapped sum would typically show as a negative extent; the exact size is left open.
        EXPECT_GE(width, 0);
        EXPECT_GE(height, 0);

        Core::SmartPointer<Text> node(new Text(text, false));
        node->SetFont(font);
        float left = 0, right = 0, bottom = 0, top = 0;
        EXPECT_TRUE(node->BuildMesh(left, right, bottom, top));
    }
}
