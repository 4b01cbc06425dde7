// The text breaker without a graphics context: line splitting, extents, which lines are
// refilled and queued, the selection rectangles and the saved form.
#include "GuiTestSupport.h"

#include "core/File.h"
#include "gui/TextBreaker.h"

#include <algorithm>
#include <limits>
#include <string>

namespace TextBreakerTestFile {

using namespace GuiTest;

namespace {

class TextBreakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string stem = TempPath("font");
        WriteBytes(stem + ".kbf", FontDescription(16, 10, 0.0f, 0, 10));
        m_Font = new Engine::BitmapFont(stem.c_str());
        ASSERT_TRUE(m_Font->IsDescriptionLoaded());
        ASSERT_EQ(m_Font->GetLineHeight(), 16.0f);
        m_Breaker.SetFont(m_Font);
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (std::size_t index = 0; index < m_Breaker.GetLineCount(); ++index)
            lines.push_back(m_Breaker.GetLine(index).c_str());
        return lines;
    }
    float Width(const char* text) const {
        std::int32_t width = 0, height = 0;
        m_Font->MeasureText(text, width, height);
        return static_cast<float>(width);
    }
    // Draws, then the lines the draw queues. Without a renderer the font has no page, so
    // the meshes are given one after the refill and drawn a second time to be queued.
    std::vector<std::size_t> DrawQueued() {
        m_Breaker.Draw();
        for (std::size_t index = 0; index < m_Breaker.GetLineCount(); ++index)
            if (m_Breaker.GetLineContext(index)) m_Breaker.GetLineContext(index)->SetTexture(m_Page);
        m_Queue.ClearScreenObjects();
        m_Breaker.Draw();
        return QueuedLines();
    }
    // Indexes of the line contexts queued, in queue order.
    std::vector<std::size_t> QueuedLines() const {
        std::vector<std::size_t> lines;
        for (const auto& object : m_Queue.GetScreenObjects())
            for (std::size_t index = 0; index < m_Breaker.GetLineCount(); ++index)
                if (object.Get() == m_Breaker.GetLineContext(index).Get()) lines.push_back(index);
        return lines;
    }
    // The bottom of the first glyph quad of a line's mesh.
    float LineBottom(std::size_t index) const {
        if (!m_Breaker.GetLineContext(index)) return -2.0f;
        const auto& vertices = m_Breaker.GetLineContext(index)->GetVertices();
        return vertices.empty() ? -1.0f : vertices[0].y;
    }

    RenderQueue m_Queue;
    GUI::Graphics m_Graphics;
    Core::SmartPointer<Engine::BitmapFont> m_Font;
    GUI::TextBreaker m_Breaker;
    Core::SmartPointer<Renderer::ITexture> m_Page{new FakeTexture(256, 256)};
};

using LineList = std::vector<std::string>;

} // namespace

TEST_F(TextBreakerTest, SplitsAtLineFeedsAndJoinsBack) {
    struct Case {
        const char* text;
        LineList lines;
        const char* joined;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two", ""}, "one\ntwo\n"},
        {"a\nb", {"a", "b"}, "a\nb"},
        {"a\n\nb", {"a", "", "b"}, "a\n\nb"},
        {"\nfirst", {"first"}, "first"},  // a leading line feed opens no line
        {"a\n", {"a", ""}, "a\n"},
        {"tail\r\r", {"tail"}, "tail"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_Breaker.SetText(c.text);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(std::string(m_Breaker.GetText().c_str()), c.joined);
        EXPECT_EQ(m_Breaker.GetTextHeight(), 16.0f * static_cast<float>(c.lines.size()));
        float widest = 0.0f;
        for (const std::string& line : c.lines) widest = std::max(widest, Width(line.c_str()));
        EXPECT_EQ(m_Breaker.GetWidestLine(), widest);
    }
    EXPECT_EQ(std::string(m_Breaker.GetLine(0).c_str()), "");
    EXPECT_EQ(std::string(m_Breaker.GetLine(12345).c_str()), "");
}

TEST_F(TextBreakerTest, FewerLinesKeepListsInStepAndBringTheCurrentLineBack) {
    m_Breaker.SetText("one\ntwo\nthree");
    m_Breaker.SetCurrentLine(2);
    m_Breaker.SetText("four\nfive");
    EXPECT_EQ(Lines(), (LineList{"four", "five"}));
    EXPECT_EQ(m_Breaker.GetTextHeight(), 32.0f);
    EXPECT_EQ(m_Breaker.GetLineWidth(1), Width("five"));
    EXPECT_EQ(m_Breaker.GetLineWidth(2), 0.0f);
    // The current line names the last line, where the next edit writes.
    EXPECT_EQ(m_Breaker.GetCurrentLine(), 1u);
    m_Breaker.SetText("");
    EXPECT_EQ(m_Breaker.GetCurrentLine(), 0u);
    // Edits of lines that do not exist are ignored.
    m_Breaker.SetLine(0, "lost");
    m_Breaker.RemoveLine(0);
    EXPECT_EQ(m_Breaker.GetLineCount(), 0u);

    m_Breaker.AppendLine("wide line");
    m_Breaker.AppendLine("x");
    EXPECT_EQ(m_Breaker.GetWidestLine(), Width("wide line"));
    m_Breaker.SetLine(1, "a much wider line");
    EXPECT_EQ(m_Breaker.GetWidestLine(), Width("a much wider line"));
    m_Breaker.RemoveLine(1);
    EXPECT_EQ(m_Breaker.GetWidestLine(), Width("wide line"));
    EXPECT_EQ(m_Breaker.GetTextHeight(), 16.0f);
}

TEST_F(TextBreakerTest, DrawsTheLinesInsideTheClipRectangle) {
    for (int line = 0; line < 10; ++line) m_Breaker.AppendLine("line");
    // 64 high, its top 40 above the clip rectangle's top: the lines 2 to 6.
    m_Breaker.SetClipRectangle(GUI::NRectangle(0, 0, 200, 200));
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(5, 176, 100, 64));
    ASSERT_TRUE(m_Breaker.IsDirty());
    const float before = LineBottom(0);
    EXPECT_EQ(DrawQueued(), (std::vector<std::size_t>{2, 3, 4, 5, 6}));
    EXPECT_FALSE(m_Breaker.IsDirty());
    for (std::size_t index = 2; index <= 6; ++index)
        EXPECT_EQ(LineBottom(index), 240.0f - 16.0f * static_cast<float>(index + 1)) << index;
    EXPECT_EQ(m_Breaker.GetLineContext(2)->GetVertices()[0].x, 5.0f);
    EXPECT_EQ(LineBottom(0), before);  // not refilled: it lies above the clip

    // Near the end only the lines that exist.
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(5, 264, 100, 64));  // top 128 above: from line 8
    EXPECT_EQ(DrawQueued(), (std::vector<std::size_t>{8, 9}));

    // The same rectangle again leaves the meshes alone; a new one refills the visible lines.
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(5, 264, 100, 64));
    EXPECT_FALSE(m_Breaker.IsDirty());
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(5, 136, 100, 64));  // top level with the clip's
    EXPECT_TRUE(m_Breaker.IsDirty());
    EXPECT_EQ(DrawQueued(), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(LineBottom(0), 184.0f);

    // A layout whose top lies below the clip's top draws nothing.
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(5, 100, 100, 64));
    EXPECT_TRUE(DrawQueued().empty());

    // Removing a line leaves the meshes after it where they were until the next refill.
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(5, 136, 100, 64));
    m_Breaker.Draw();
    const float secondBottom = LineBottom(1);
    m_Breaker.RemoveLine(0);
    EXPECT_FALSE(m_Breaker.IsDirty());
    EXPECT_EQ(LineBottom(0), secondBottom);
}

TEST_F(TextBreakerTest, SplitTextIsRenderedWhenItIsDrawn) {
    std::string text;
    for (int line = 0; line < 1000; ++line) text += "line\n";
    m_Breaker.SetText(text.c_str());
    ASSERT_EQ(m_Breaker.GetLineCount(), 1001u);
    EXPECT_TRUE(m_Breaker.IsDirty());
    EXPECT_EQ(m_Breaker.GetLineContextCount(), 1001u);
    EXPECT_FALSE(m_Breaker.GetLineContext(0));
    m_Breaker.SetClipRectangle(GUI::NRectangle(0, 0, 200, 200));
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(5, 136, 100, 64));
    EXPECT_EQ(DrawQueued(), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(LineBottom(4), 120.0f);
    EXPECT_FALSE(m_Breaker.GetLineContext(5));
    // Removing lines brings unrendered ones into view without a refill: they are rendered
    // where the layout puts them now.
    for (int line = 0; line < 3; ++line) m_Breaker.RemoveLine(0);
    EXPECT_FALSE(m_Breaker.IsDirty());
    EXPECT_EQ(DrawQueued(), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(LineBottom(2), 152.0f);  // was line 5: rendered at line 2's place
    EXPECT_EQ(LineBottom(1), 120.0f);  // was line 4: kept where it was
}

TEST_F(TextBreakerTest, DamagedRectanglesAndAMissingFontDrawNothing) {
    for (int line = 0; line < 4; ++line) m_Breaker.AppendLine("line");
    m_Breaker.SetClipRectangle(GUI::NRectangle(0, 0, 200, 200));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const GUI::NRectangle layouts[] = {{0, nan, 100, 64}, {0, 136, 100, nan}, {0, inf, 100, 64},
                                       {0, 136, 100, -inf}, {0, 1e30f, 100, 64}};
    for (const GUI::NRectangle& layout : layouts) {
        m_Breaker.SetLayoutRectangle(layout);
        EXPECT_TRUE(DrawQueued().empty()) << layout.GetBottom() << " " << layout.GetHeight();
    }
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(0, 136, 100, 64));
    ASSERT_FALSE(DrawQueued().empty());
    m_Breaker.SetFont(nullptr);
    EXPECT_TRUE(DrawQueued().empty());
}

TEST_F(TextBreakerTest, SelectionRectanglesCoverTheSelectedCharactersLineByLine) {
    m_Breaker.SetText("abc\n\nde\nfgh");
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(10, 100, 200, 64));  // top 164
    std::vector<GUI::NRectangle> rectangles{GUI::NRectangle(1, 2, 3, 4)};
    m_Breaker.GetSelectionRectangles(rectangles);
    EXPECT_TRUE(rectangles.empty());

    // Characters a b c d e f g h are 0 to 7: from b to f.
    m_Breaker.SetSelection(1, 5);
    m_Breaker.GetSelectionRectangles(rectangles);
    const std::vector<GUI::NRectangle> expected = {
        {10 + Width("a"), 148, Width("abc") - Width("a"), 16},
        {10, 132, 0, 16},  // the empty line between
        {10, 116, Width("de"), 16},
        {10, 100, Width("f"), 16},
    };
    EXPECT_EQ(rectangles, expected);

    // Within one line; reaching past the end of the text; starting past it.
    m_Breaker.SetSelection(5, 2);
    m_Breaker.GetSelectionRectangles(rectangles);
    EXPECT_EQ(rectangles, (std::vector<GUI::NRectangle>{{10, 100, Width("fg"), 16}}));
    m_Breaker.SetSelection(6, 0xFFFFFFFFu);
    m_Breaker.GetSelectionRectangles(rectangles);
    EXPECT_EQ(rectangles, (std::vector<GUI::NRectangle>{{10 + Width("f"), 100, Width("fgh") - Width("f"), 16}}));
    m_Breaker.SetSelection(8, 3);
    m_Breaker.GetSelectionRectangles(rectangles);
    EXPECT_TRUE(rectangles.empty());
}

TEST_F(TextBreakerTest, SavedFormRoundTripsAndDamagedRecordsAreRefused) {
    m_Breaker.SetText("first\nsecond\n");
    m_Breaker.SetCurrentLine(1);
    m_Breaker.SetColor(Math::Color(0.5f, 0.25f, 1, 1));
    m_Breaker.SetLayoutRectangle(GUI::NRectangle(1, 2, 3, 4));
    m_Breaker.SetClipRectangle(GUI::NRectangle(5, 6, 7, 8));
    m_Breaker.SetOpacity(0.75f);
    m_Breaker.SetDepth(3);
    m_Breaker.Draw();
    Core::MemoryFile saved;
    m_Breaker.Save(saved);
    const std::vector<std::uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize());

    GUI::TextBreaker loaded;
    loaded.SetFont(m_Font);
    Core::MemoryFile in(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(std::string(loaded.GetText().c_str()), "first\nsecond\n");
    EXPECT_EQ(loaded.GetLineCount(), 3u);
    EXPECT_EQ(loaded.GetCurrentLine(), 1u);
    EXPECT_EQ(loaded.GetLineWidth(1), Width("second"));
    EXPECT_EQ(loaded.GetWidestLine(), m_Breaker.GetWidestLine());
    EXPECT_EQ(loaded.GetTextHeight(), 48.0f);
    EXPECT_EQ(loaded.GetColor(), Math::Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(loaded.GetLayoutRectangle(), GUI::NRectangle(1, 2, 3, 4));
    EXPECT_EQ(loaded.GetClipRectangle(), GUI::NRectangle(5, 6, 7, 8));
    EXPECT_EQ(loaded.GetOpacity(), 0.75f);
    EXPECT_EQ(loaded.GetDepth(), 3.0f);
    EXPECT_TRUE(loaded.IsDirty());
    EXPECT_EQ(loaded.GetLineContextCount(), 3u);

    // Every cut fails and changes nothing.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        GUI::TextBreaker target;
        target.SetText("kept");
        Core::MemoryFile cut(bytes.data(), size);
        EXPECT_FALSE(target.Load(cut)) << size;
        EXPECT_TRUE(cut.HasFailed());
        EXPECT_EQ(std::string(target.GetText().c_str()), "kept");
    }

    // Counts: lines beyond the bytes, meshes or widths that disagree with the lines.
    // Offsets from the fields: three u32, a colour, the text "first\nsecond\n" (4 + 13),
    // the empty line (4), two rectangles and four floats; then the lines.
    const std::size_t lines = 12 + 16 + (4 + 13) + 4 + 32 + 16;
    ASSERT_EQ(bytes[lines], 3u);
    const std::size_t meshes = lines + 4 + (4 + 5) + (4 + 6) + 4;
    ASSERT_EQ(bytes[meshes], 3u);
    struct Case {
        std::size_t at;
        std::uint8_t value;
    } cases[] = {{lines + 3, 0x7F}, {meshes, 200}, {meshes + 3, 0x40}, {meshes + 4, 2}, {meshes + 4, 4}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> damaged = bytes;
        damaged[c.at] = c.value;
        GUI::TextBreaker target;
        Core::MemoryFile file(damaged.data(), damaged.size());
        EXPECT_FALSE(target.Load(file)) << c.at << "=" << int(c.value);
        EXPECT_EQ(target.GetLineCount(), 0u);
    }

    // A stored current line past the last line is brought back onto it.
    std::vector<std::uint8_t> far = bytes;
    far[8] = 9;
    GUI::TextBreaker target;
    Core::MemoryFile file(far.data(), far.size());
    ASSERT_TRUE(target.Load(file));
    EXPECT_EQ(target.GetCurrentLine(), 2u);
}

} // namespace TextBreakerTestFile
