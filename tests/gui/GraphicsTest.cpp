// GUI graphics without a graphics context: what each call queues (corners, texture
// coordinates, depth, colour, effect) and the string layout.
#include "GuiTestSupport.h"

#include "core/File.h"
#include "engine/StringRenderContext.h"
#include "gui/ImageEffect.h"
#include "gui/ImageRenderContext.h"
#include "renderer/States.h"

#include <gtest/gtest.h>

namespace GraphicsTestFile {

using namespace GuiTest;

namespace {

// Runs GUI::Graphics without a window or renderer and inspects the screen objects it fills or
// queues. A draw call ends up in m_Queue, where Queued() shows it, while the Fill calls write
// straight into a context the test holds. The queue is declared before the Graphics, so it is
// built first and destroyed last. The string tests build on the same fixture and add a font whose
// metrics they write to a temporary file, so that expected glyph edges can be worked out by hand.
// Other tests cover the image effect's states, the string context and the saved form of the
// Graphics state.
class GraphicsRecording : public ::testing::Test {
protected:
    void SetUp() override {
        // No renderer: the drawing area is 0 x 0, so the tests give their own clip.
        m_Graphics.SetClipRectangle(GUI::NRectangle(0, 0, 640, 480));
    }

    const std::vector<Core::SmartPointer<Engine::ScreenObject>>& Queued() const { return m_Queue.GetScreenObjects(); }

    RenderQueue m_Queue;
    GUI::Graphics m_Graphics;
    Core::SmartPointer<Renderer::ITexture> m_Texture{new FakeTexture(64, 64)};
};

// Corners run anticlockwise from the bottom left, the order the texture points share. `first`
// counts vertices, not quads: the third glyph of a string starts at 8.
void ExpectCorners(Engine::ScreenObject& object, float left, float bottom, float right, float top, int first = 0) {
    const Math::Vector3* corners = object.GetCorners() + first;
    const float expected[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(corners[k].x, expected[k][0]) << "corner " << k;
        EXPECT_FLOAT_EQ(corners[k].y, expected[k][1]) << "corner " << k;
        EXPECT_EQ(corners[k].z, 0.0f);
    }
}

void ExpectTexCoords(Engine::ScreenObject& object, std::initializer_list<Math::Point2D> points, int first = 0) {
    // Two floats per vertex, so vertex 8 starts at float 16. Only as many vertices are checked as
    // points are given.
    const float* coordinates = object.GetTexCoords() + 2 * first;
    int k = 0;
    for (const Math::Point2D& point : points) {
        EXPECT_NEAR(coordinates[2 * k], point.x, 1e-6f) << "corner " << k;
        EXPECT_NEAR(coordinates[2 * k + 1], point.y, 1e-6f) << "corner " << k;
        ++k;
    }
}

} // namespace

TEST_F(GraphicsRecording, DrawImageQueuesOneClippedQuadWithTheState) {
    m_Graphics.SetColor(Math::Color(0.25f, 0.5f, 0.75f, 0.1f));
    m_Graphics.SetOpacity(0.6f);
    m_Graphics.SetDepth(7.5f);
    m_Graphics.SetClipRectangle(GUI::NRectangle(50, 0, 200, 200));
    // The rectangle is x, y, width, height: it covers x 0 to 100 and y 10 to 50. The clip's left
    // edge at 50 cuts off half the width, so the left corners move to 50 and their u becomes 50 /
    // 100 = 0.5. The other edges lie inside the clip and keep their full coordinates.
    m_Graphics.DrawImage(GUI::TRectangle(0, 10, 100, 40), m_Texture);
    ASSERT_EQ(Queued().size(), 1u);
    Engine::ScreenObject& quad = *Queued()[0];
    EXPECT_EQ(quad.GetKind(), 0);
    ExpectCorners(quad, 50, 10, 100, 50);
    ExpectTexCoords(quad, {{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}});
    EXPECT_EQ(quad.GetDepth(), 7.5f);
    // The opacity, not the colour's alpha, is the quad's alpha.
    const Math::Color color = quad.GetColor();
    EXPECT_EQ(color, Math::Color(0.25f, 0.5f, 0.75f, 0.6f));
    EXPECT_EQ(quad.GetTexture().Get(), m_Texture.Get());
    // The linear switch is off by default, which selects the nearest effect. The quad refers to
    // the Graphics' own effect object, not to a copy.
    EXPECT_EQ(quad.GetEffect().Get(), m_Graphics.GetNearestEffect().Get());
    EXPECT_EQ(quad.GetIndexCount(), 6);
    EXPECT_EQ(quad.GetPrimitiveType(), 4);

    // Wholly outside: nothing is queued.
    m_Graphics.DrawImage(GUI::TRectangle(0, 10, 40, 40), m_Texture);
    // This rectangle ends at x = 40, left of the clip edge at 50; the one entry is still the first
    // quad.
    EXPECT_EQ(Queued().size(), 1u);
}

// A flip leaves the corners in place and only changes which texture point each one gets.
// Horizontal swaps points 0 with 1 and 3 with 2, vertical swaps 0 with 3 and 1 with 2, and both
// together pair 0 with 2 and 1 with 3. The points are off-centre enough that each case has a
// different order.
TEST_F(GraphicsRecording, FlipsReorderTheTexturePoints) {
    struct Case {
        bool horizontal, vertical;
        // The lists' backing arrays live as long as `cases`, because they are part of its
        // initialisation. A Case copied out of this function would be left with dangling points.
        std::initializer_list<Math::Point2D> points;
    } cases[] = {
        {false, false, {{0.1f, 0.2f}, {0.9f, 0.2f}, {0.9f, 0.8f}, {0.1f, 0.8f}}},
        {true, false, {{0.9f, 0.2f}, {0.1f, 0.2f}, {0.1f, 0.8f}, {0.9f, 0.8f}}},
        {false, true, {{0.1f, 0.8f}, {0.9f, 0.8f}, {0.9f, 0.2f}, {0.1f, 0.2f}}},
        // Both: half a turn.
        {true, true, {{0.9f, 0.8f}, {0.1f, 0.8f}, {0.1f, 0.2f}, {0.9f, 0.2f}}},
    };
    GUI::TRectangle rectangle(10, 10, 20, 20);
    rectangle.SetTexPoint(0, {0.1f, 0.2f});
    rectangle.SetTexPoint(1, {0.9f, 0.2f});
    rectangle.SetTexPoint(2, {0.9f, 0.8f});
    rectangle.SetTexPoint(3, {0.1f, 0.8f});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flip h " << c.horizontal << " v " << c.vertical);
        m_Graphics.SetFlipHorizontal(c.horizontal);
        m_Graphics.SetFlipVertical(c.vertical);
        // A new context for each case, so that no points from the previous flip can satisfy the
        // check.
        Engine::TextRenderContext context;
        m_Graphics.FillImageContext(context, rectangle, m_Texture);
        ExpectCorners(context, 10, 10, 30, 30);
        ExpectTexCoords(context, c.points);
    }
}

TEST_F(GraphicsRecording, FillImageContextOutsideClearsOnlyTheDrawableFlag) {
    // One context is filled twice, first inside and then outside the clip; the second fill can
    // only show what it leaves alone if the first one succeeded.
    Core::SmartPointer<GUI::ImageRenderContext> context(new GUI::ImageRenderContext());
    m_Graphics.FillImageContext(*context, GUI::TRectangle(10, 10, 20, 20), m_Texture);
    ASSERT_EQ(context->GetFlag(), 1);
    m_Graphics.FillImageContext(*context, GUI::TRectangle(1000, 10, 20, 20), m_Texture);
    EXPECT_EQ(context->GetFlag(), 0);
    ExpectCorners(*context, 10, 10, 30, 30);  // left as it was
    // The context still holds the complete quad of the first fill, so the cleared flag is all that
    // tells the queue call to leave it out.
    m_Graphics.QueueImageContext(context.Get());
    EXPECT_TRUE(Queued().empty());
}

TEST_F(GraphicsRecording, LinearSwitchChoosesTheLinearEffectAndItsFilter) {
    Core::SmartPointer<GUI::ImageRenderContext> context(new GUI::ImageRenderContext());
    m_Graphics.SetLinear(true);
    m_Graphics.FillImageContext(*context, GUI::TRectangle(0, 0, 8, 8), m_Texture);
    // Contexts refer to the effect owned by the Graphics, so several can share it. Each therefore
    // carries its own filter, which has to be put into the effect just before that context is
    // drawn.
    EXPECT_EQ(context->GetEffect().Get(), m_Graphics.GetLinearEffect().Get());
    EXPECT_EQ(context->GetFilter(), GUI::ImageEffect::Linear);
    // The before-draw hook writes the context's filter into its effect's state.
    context->PreDraw();
    EXPECT_EQ(m_Graphics.GetLinearEffect()->GetTextureUnitState()->m_Filter, Renderer::TextureFilter::Linear);
    m_Graphics.ResetState();
    EXPECT_FALSE(m_Graphics.IsLinear());
}

TEST_F(GraphicsRecording, ResetStateRestoresEverythingButTheFont) {
    // The font needs no files here, since only the identity of the pointer is compared at the end.
    Core::SmartPointer<Engine::BitmapFont> font(new Engine::BitmapFont("no-such-font"));
    m_Graphics.SetFont(font);
    // Each value set from here on differs from its default, so a field that the reset skipped
    // would show up below.
    m_Graphics.SetColor(Math::Color(1, 0, 0, 1));
    m_Graphics.SetOpacity(0.5f);
    m_Graphics.SetDepth(3);
    m_Graphics.SetFlipHorizontal(true);
    m_Graphics.SetFlipVertical(true);
    m_Graphics.SetLinear(true);
    m_Graphics.ResetState();
    EXPECT_EQ(m_Graphics.GetColor(), Math::Color(1, 1, 1, 1));
    EXPECT_EQ(m_Graphics.GetOpacity(), 1.0f);
    EXPECT_EQ(m_Graphics.GetDepth(), 0.0f);
    EXPECT_FALSE(m_Graphics.IsFlipHorizontal() || m_Graphics.IsFlipVertical() || m_Graphics.IsLinear());
    // Without a renderer the drawing area, and so the clip, is empty.
    EXPECT_FALSE(m_Graphics.GetClipRectangle() != GUI::NRectangle(0, 0, 0, 0));
    EXPECT_EQ(m_Graphics.GetFont().Get(), font.Get());
}

TEST(ImageEffect, HoldsTheFiveStatesAndChangesFilterOnlyOnUpdate) {
    Core::SmartPointer<GUI::ImageEffect> effect(new GUI::ImageEffect());
    ASSERT_EQ(effect->GetTechniqueCount(), 1);
    ASSERT_EQ(effect->GetTechnique(0)->GetPassCount(), 1);
    Core::SmartPointer<Renderer::Pass> pass = effect->GetTechnique(0)->GetPass(0);
    ASSERT_EQ(pass->GetStateCount(), 5);
    // The position in the pass is part of the check: dynamic_cast gives null for a state of
    // another type, and the assertion below then stops the test before any pointer is used.
    auto* unit = dynamic_cast<Renderer::TextureUnit0State*>(pass->GetState(0).Get());
    auto* depth = dynamic_cast<Renderer::DepthBufferState*>(pass->GetState(1).Get());
    auto* blending = dynamic_cast<Renderer::AlphaBlendingState*>(pass->GetState(2).Get());
    auto* alphaTest = dynamic_cast<Renderer::AlphaTestingState*>(pass->GetState(3).Get());
    auto* lighting = dynamic_cast<Renderer::LightingState*>(pass->GetState(4).Get());
    ASSERT_TRUE(unit && depth && blending && alphaTest && lighting);
    // The accessor returns the very object the pass holds, so a filter written through it takes
    // effect when the pass is applied.
    EXPECT_EQ(unit, effect->GetTextureUnitState().Get());
    EXPECT_EQ(unit->m_Enabled, 1);
    EXPECT_EQ(unit->m_EnvironmentMode, Renderer::TextureEnvironment::Modulate);
    EXPECT_EQ(unit->m_WrapS, Renderer::TextureWrap::ClampToEdge);
    EXPECT_EQ(unit->m_WrapT, Renderer::TextureWrap::ClampToEdge);
    EXPECT_EQ(depth->m_Function, Renderer::CompareFunction::Less);
    EXPECT_EQ(depth->m_TestEnabled, 1);
    // Depth is tested but not written, so a blended quad does not hide what is drawn after it
    // through the depth buffer.
    EXPECT_EQ(depth->m_WriteEnabled, 0);
    EXPECT_EQ(blending->m_Enabled, 1);
    EXPECT_EQ(blending->m_SourceFactor, Renderer::BlendFactor::SourceAlpha);
    EXPECT_EQ(blending->m_DestinationFactor, Renderer::BlendFactor::OneMinusSourceAlpha);
    EXPECT_EQ(alphaTest->m_Enabled, 1);
    EXPECT_EQ(alphaTest->m_Function, Renderer::CompareFunction::NotEqual);
    // With NotEqual and a reference of 0, only fragments whose alpha is exactly 0 are dropped;
    // partly transparent ones go on to blending.
    EXPECT_EQ(alphaTest->m_Reference, 0.0f);
    EXPECT_EQ(lighting->m_Enabled, 0);
    EXPECT_GE(effect->GetTechnique(0)->GetResetStateCount(), 5);

    EXPECT_EQ(unit->m_Filter, Renderer::TextureFilter::Nearest);
    // SetFilter only remembers the choice. The texture unit keeps Nearest until UpdateStates
    // copies it over, so a caller that skips the update draws with the old filter.
    effect->SetFilter(GUI::ImageEffect::Linear);
    EXPECT_EQ(unit->m_Filter, Renderer::TextureFilter::Nearest);
    effect->UpdateStates();
    EXPECT_EQ(unit->m_Filter, Renderer::TextureFilter::Linear);
}

TEST(StringRenderContext, StartsEmptyAndIsReadyToQueueOnlyWithEffectAndTexture) {
    Core::SmartPointer<Engine::StringRenderContext> context(new Engine::StringRenderContext());
    EXPECT_EQ(context->GetKind(), 1);
    // An empty context returns null for its arrays, not a pointer to zero elements, so the index
    // count has to be looked at first.
    EXPECT_EQ(context->GetCorners(), nullptr);
    EXPECT_EQ(context->GetTexCoords(), nullptr);
    EXPECT_EQ(context->GetIndices(), nullptr);
    EXPECT_EQ(context->GetIndexCount(), 0);
    EXPECT_EQ(context->GetColor(), Math::Color(0, 0, 0, 1));
    EXPECT_EQ(context->GetFlag(), 1);
    EXPECT_EQ(context->GetPrimitiveType(), 4);

    RenderQueue queue;
    // Both pointers name one object, so the texture set through `context` below also counts for
    // `object`.
    Core::SmartPointer<Engine::ScreenObject> object(context.Get());
    context->SetEffect(new GUI::ImageEffect());
    // With an effect but no texture the queue ignores the object silently; the same call succeeds
    // once the texture is set.
    queue.AddScreenObject(object);
    EXPECT_TRUE(queue.GetScreenObjects().empty());
    context->SetTexture(new FakeTexture(8, 8));
    queue.AddScreenObject(object);
    EXPECT_EQ(queue.GetScreenObjects().size(), 1u);

    // Gives the lists, depth and colour contents that differ from a new context, so that Reset has
    // something to undo.
    context->GetVertices().emplace_back(1.0f, 2.0f, 0.0f);
    context->GetIndexList().push_back(0);
    context->SetDepth(4);
    context->SetColor(Math::Color(1, 1, 1, 1));
    context->Reset();
    EXPECT_FALSE(context->HasEffect());
    EXPECT_EQ(context->GetTexture().Get(), nullptr);
    EXPECT_EQ(context->GetIndexCount(), 0);
    EXPECT_TRUE(context->GetVertices().empty());
    EXPECT_EQ(context->GetDepth(), 0.0f);
    // Back to the context's own default, opaque black, which is not the white that Graphics starts
    // from.
    EXPECT_EQ(context->GetColor(), Math::Color(0, 0, 0, 1));
}

namespace {

// A font of 16-pixel cells, advance 10, spacing 1, left bearing 1.5, space advance 6.
class StringLayout : public GraphicsRecording {
protected:
    void SetUp() override {
        GraphicsRecording::SetUp();
        // The font is named by its stem, to which the font adds the extension itself. No picture
        // is written beside the description, so the font has metrics but no page texture.
        const std::string stem = TempPath("font");
        WriteBytes(stem + ".kbf", FontDescription(16, 10, 1.5f, 1, 6));
        m_Font = new Engine::BitmapFont(stem.c_str());
        ASSERT_TRUE(m_Font->IsDescriptionLoaded());
        // The alpha of 0.2 differs from the opacity of 0.5, which lets a test see which of the two
        // reaches the text.
        m_Graphics.SetColor(Math::Color(1, 0, 0, 0.2f));
        m_Graphics.SetOpacity(0.5f);
        m_Graphics.SetDepth(2);
        // The clip starts left of 0 because a first glyph at x = 0 begins at -1.5 and would
        // otherwise be cut.
        m_Graphics.SetClipRectangle(GUI::NRectangle(-100, 0, 740, 480));
    }

    // The left edges of the quads laid out for `text` from (x, 100).
    std::vector<float> Lefts(const char* text, float x) {
        // Filling replaces the earlier contents of m_Context, so the loop below sees this text's
        // quads alone.
        m_Graphics.FillStringContext(m_Context, x, 100, text, m_Font);
        std::vector<float> lefts;
        // Four vertices per glyph, the first being the bottom-left one.
        for (std::size_t i = 0; i < m_Context.GetVertices().size(); i += 4) lefts.push_back(m_Context.GetVertices()[i].x);
        return lefts;
    }

    Core::SmartPointer<Engine::BitmapFont> m_Font;
    Engine::StringRenderContext m_Context;
};

} // namespace

// The pen moves by the spacing before a glyph and by advance minus spacing after it. From 20 it
// goes to 21, A's edge is 21 - 2 = 19, the pen moves on to 21 + 9 = 30, and B's edge is 30 + 1 - 2
// = 29. From 0 the first spacing is left out, so the pen stands at 9 after A and B lands on 9 + 1
// - 2 = 8.
TEST_F(StringLayout, GlyphQuadsFollowThePen) {
    struct Case {
        const char* text;
        float x;
        std::vector<float> lefts;
    } cases[] = {
        // From x = 0 the first glyph keeps its fractional bearing and adds no spacing;
        // later ones start at pen + spacing, moved left by the bearing rounded up.
        {"AB", 0, {-1.5f, 10 - 2}},
        // From a pen that is not 0 every glyph adds the spacing.
        {"AB", 20, {21 - 2, 21 + 9 + 1 - 2}},
        // Space and tab advance by one and four space widths.
        {"A B", 20, {19, 20 + 10 + 6 + 1 - 2}},
        {"A\tB", 20, {19, 20 + 10 + 24 + 1 - 2}},
        // A carriage return does nothing.
        {"A\rB", 20, {19, 21 + 9 + 1 - 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<float> lefts = Lefts(c.text, c.x);
        // Fatal, because the loop below indexes the expected list by the number of actual glyphs.
        ASSERT_EQ(lefts.size(), c.lefts.size());
        for (std::size_t i = 0; i < lefts.size(); ++i) EXPECT_FLOAT_EQ(lefts[i], c.lefts[i]) << "glyph " << i;
    }
}

TEST_F(StringLayout, LineFeedStartsTheNextLineOneCellLowerAtX) {
    m_Graphics.FillStringContext(m_Context, 20, 100, "AB\nA", m_Font);
    // Three glyphs at six indices each; the line feed makes no quad.
    ASSERT_EQ(m_Context.GetIndexCount(), 18);
    ExpectCorners(m_Context, 19, 100, 35, 116, 0);
    // Vertex 8 begins the third quad. The pen returns to the starting x of 20, not to 0, so the
    // spacing applies again and the edge is 19; the line drops from 100 to 100 - 16 = 84.
    ExpectCorners(m_Context, 19, 84, 35, 100, 8);
    // Indices 4n, 4n+1, 4n+2, 4n, 4n+2, 4n+3.
    const std::vector<std::uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(m_Context.GetIndexList(), expected);
    EXPECT_EQ(m_Context.GetColor(), Math::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(m_Context.GetDepth(), 2.0f);
    EXPECT_EQ(m_Context.GetEffect().Get(), m_Graphics.GetNearestEffect().Get());
    // The glyph's own cell of the page: 'A' is glyph 33, row 3, column 3 of a page
    // without texture (width 0), so its points are all 0 here; the count is what matters.
    EXPECT_EQ(m_Context.GetTexCoordList().size(), 12u);
}

TEST_F(StringLayout, GlyphsAreClippedAndTextOutsideTheClipMakesNothing) {
    // B's quad starts at 29: half a pixel of it is left, which is no quad.
    m_Graphics.SetClipRectangle(GUI::NRectangle(0, 0, 29.5f, 480));
    m_Graphics.FillStringContext(m_Context, 20, 100, "AB", m_Font);
    ASSERT_EQ(m_Context.GetIndexCount(), 6);
    // A covers 19 to 35 and is cut at 29.5, so it keeps 10.5 of its 16 pixels.
    ExpectCorners(m_Context, 19, 100, 29.5f, 116, 0);
    ASSERT_EQ(m_Context.GetFlag(), 1);

    m_Graphics.FillStringContext(m_Context, 500, 100, "AB", m_Font);
    // Unlike an image context, which keeps its old corners, a string context loses its earlier
    // quads as well as its flag.
    EXPECT_EQ(m_Context.GetFlag(), 0);
    EXPECT_EQ(m_Context.GetIndexCount(), 0);
    // The queue's list holds SmartPointers, so an object meant for it is created with new;
    // m_Context is a plain member of the fixture.
    Core::SmartPointer<Engine::StringRenderContext> queued(new Engine::StringRenderContext());
    m_Graphics.FillStringContext(*queued, 500, 100, "AB", m_Font);
    m_Graphics.QueueStringContext(queued);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(StringLayout, MissingFontOrZeroCellLaysOutNothing) {
    m_Graphics.FillStringContext(m_Context, 20, 100, "AB", m_Font);
    // The context must hold quads first, or the zero counts below would prove nothing about
    // clearing.
    ASSERT_GT(m_Context.GetIndexCount(), 0);
    m_Graphics.FillStringContext(m_Context, 20, 100, "AB", nullptr);
    EXPECT_EQ(m_Context.GetFlag(), 0);
    EXPECT_EQ(m_Context.GetIndexCount(), 0);
    // A font whose description is missing has every metric 0.
    Core::SmartPointer<Engine::BitmapFont> empty(new Engine::BitmapFont(TempPath("missing").c_str()));
    m_Graphics.FillStringContext(m_Context, 20, 100, "AB\nC", empty);
    EXPECT_EQ(m_Context.GetFlag(), 0);
    EXPECT_EQ(m_Context.GetIndexCount(), 0);
}

TEST_F(StringLayout, LongStringsStopAtTheSixteenBitIndexLimit) {
    const std::string text(GUI::Graphics::kMaxStringQuads + 100, 'A');
    // The text is about 164,000 units long at 10 per glyph, so the clip is made far larger; the
    // limit must be what ends the layout, not the edge.
    m_Graphics.SetClipRectangle(GUI::NRectangle(-1e9f, -1e9f, 2e9f, 2e9f));
    m_Graphics.FillStringContext(m_Context, 0, 0, text.c_str(), m_Font);
    ASSERT_EQ(m_Context.GetVertices().size(), 4 * GUI::Graphics::kMaxStringQuads);
    // The last quad n ends with index 4n + 3. That equals 65535 for n = 16383, so 16384 quads use
    // up the whole 16-bit range.
    EXPECT_EQ(m_Context.GetIndexList().back(), 65535);
}

TEST_F(GraphicsRecording, SavedStateReadsBackAndRefusesShortOrPathFontNames) {
    m_Graphics.SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    m_Graphics.SetClipRectangle(GUI::NRectangle(1, 2, 3, 4));
    m_Graphics.SetDepth(5);
    m_Graphics.SetOpacity(0.25f);
    m_Graphics.SetFlipVertical(true);
    m_Graphics.SetLinear(true);
    // The name mixes both kinds of separator; saving keeps only what follows the last one.
    m_Graphics.SetFont(new Engine::BitmapFont("C:\\Game\\Resources\\Fonts\\Arial/Arial"));
    Core::MemoryFile file;
    m_Graphics.Save(file);
    // 16 + 16 + 8 + 4 + 2 + 1 + 3 + string of "Arial".
    ASSERT_EQ(file.GetSize(), 50u + 4u + 5u);
    // The fixed part takes 50 bytes and the string's length 4, so its characters start at 54.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData()) + 54, 5), "Arial");

    GUI::Graphics loaded;
    Core::MemoryFile in(file.GetData(), file.GetSize());
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(loaded.GetColor(), Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FALSE(loaded.GetClipRectangle() != GUI::NRectangle(1, 2, 3, 4));
    EXPECT_EQ(loaded.GetDepth(), 5.0f);
    EXPECT_EQ(loaded.GetOpacity(), 0.25f);
    EXPECT_TRUE(loaded.IsFlipVertical());
    EXPECT_FALSE(loaded.IsFlipHorizontal());
    EXPECT_TRUE(loaded.IsLinear());

    // Cut anywhere: refused, state unchanged.
    for (std::size_t size : {0u, 10u, 49u}) {
        // A new object for each size, with a depth that is neither the default nor the saved 5, so
        // a partial load would be noticed. The largest size, 49, is one byte short of the fixed
        // part.
        GUI::Graphics untouched;
        untouched.SetDepth(9);
        Core::MemoryFile cut(file.GetData(), size);
        EXPECT_FALSE(untouched.Load(cut)) << size;
        EXPECT_EQ(untouched.GetDepth(), 9.0f);
    }
    // A font name that is a path is refused.
    Core::MemoryFile hostile;
    GUI::Graphics plain;
    plain.Save(hostile);
    Core::MemoryFile named;
    // The fixed part is taken unchanged from a real save, so the font name appended next is the
    // only reason for Load to fail.
    named.Write(hostile.GetData(), 50);
    Core::WriteString(named, "../../etc");
    GUI::Graphics refusing;
    Core::MemoryFile namedIn(named.GetData(), named.GetSize());
    // Saving shortens a path to its last part, but loading does not: it rejects the whole state.
    EXPECT_FALSE(refusing.Load(namedIn));
}

} // namespace GraphicsTestFile
