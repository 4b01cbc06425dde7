// GUI graphics: state, quad filling and clipping, string layout, and the saved state.
#include "gui/Graphics.h"

#include "core/File.h"
#include "engine/BitmapFontCache.h"
#include "engine/RenderQueue.h"
#include "gui/ImageRenderContext.h"
#include "gui/ResourcePaths.h"
#include "renderer/IRenderer.h"
#include "renderer/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

// Turns textured rectangles and text into clipped quads for the render queue. The setters fill one
// shared state, and a Fill method reads it at the moment of the call, so later state changes do
// not affect a context already filled. Filling and queueing are linked by the context's flag: 0
// means nothing is visible and the Queue methods skip it, 1 means it can be drawn. DrawImage does
// both steps with a temporary context. Save and Load carry the state through a file in one fixed
// field order.
Graphics* g_Instance = nullptr;

// The file-name part of a path written with either separator.
Core::String FileNameOf(const Core::String& path) {
    // For "fonts/a.fnt" the cut is 5 and the result "a.fnt". A path that ends in a separator gives
    // an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == Core::String::npos ? path : Core::String(path.substr(cut + 1));
}

// Both separators are refused on every platform, as are the two directory names. An empty name
// passes, and Load() needs that because it stands for "no font".
bool IsPlainFileName(const Core::String& name) {
    return name.find_first_of("/\\") == Core::String::npos && name != "." && name != "..";
}

} // namespace

Graphics::Graphics() {
    m_NearestEffect = ENGINE_NEW ImageEffect();
    m_LinearEffect = ENGINE_NEW ImageEffect();
    m_LinearEffect->SetFilter(ImageEffect::Linear);
    m_LinearEffect->UpdateStates();
    m_TexturedBlendedEffect = Renderer::Effect::CreateTexturedBlendedEffect();
    // Without a renderer nothing can be uploaded; filled rectangles then have no texture.
    if (Renderer::IRenderer::GetInstancePointer() != nullptr) {
        m_WhiteTexture = Renderer::TextureManager::GetTexture(GetImagePathFromName("White.png"), true).Get();
    }
    // Has to run after the members above exist only in so far as it sets plain state; the clip
    // rectangle it takes is the renderer's size at this moment and follows a later size change
    // only at the next ResetState().
    ResetState();
    g_Instance = this;
}

Graphics::~Graphics() {
    // Clears the pointer only if it is this object's. If A is built, then B, destroying A leaves B
    // current; destroying B instead leaves null, and A returns only through Publish().
    if (g_Instance == this) g_Instance = nullptr;
}

Graphics* Graphics::GetInstance() { return g_Instance; }

void Graphics::Publish() { g_Instance = this; }

void Graphics::ResetState() {
    m_Color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_Clip = NRectangle(0.0f, 0.0f, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
    m_Depth = 0.0f;
    m_Opacity = 1.0f;
    m_LineFactor = 1;
    m_LinePattern = 0xAAAA;
    m_LinePatternOn = false;
    m_FlipHorizontal = false;
    m_FlipVertical = false;
    m_Linear = false;
}

int Graphics::GetScreenWidth() {
    Renderer::IRenderer* renderer = Renderer::IRenderer::GetInstancePointer();
    return renderer != nullptr ? renderer->GetSettings().width : 0;
}

int Graphics::GetScreenHeight() {
    Renderer::IRenderer* renderer = Renderer::IRenderer::GetInstancePointer();
    return renderer != nullptr ? renderer->GetSettings().height : 0;
}

void Graphics::FillImageContext(Engine::TextRenderContext& context, const TRectangle& rectangle,
                                const Core::SmartPointer<Renderer::ITexture>& texture) {
    // Receives the visible part of the rectangle with its texture points cut to match, so a partly
    // hidden picture is cropped rather than squeezed.
    TRectangle clipped;
    if (!TRectangle::ClipTextured(clipped, rectangle, m_Clip)) {
        context.SetFlag(0);
        return;
    }
    context.SetFlag(1);
    const Core::SmartPointer<ImageEffect>& effect = m_Linear ? m_LinearEffect : m_NearestEffect;
    context.SetEffect(effect.Get());
    // An image context carries the filter of the effect chosen for it, so the linear
    // switch shows on screen.
    if (ImageRenderContext* image = dynamic_cast<ImageRenderContext*>(&context)) image->SetFilter(effect->GetFilter());
    context.SetTexture(texture);
    // The opacity takes the place of the colour's own alpha, which is not used: a colour with
    // alpha 0.2 at opacity 0.5 is drawn with alpha 0.5.
    context.SetColor(Math::Color(m_Color.r, m_Color.g, m_Color.b, m_Opacity));
    // Corners run bottom left, bottom right, top right, top left. The texture order table below
    // relies on this sequence. Z stays 0 because depth is passed separately.
    context.SetCorner(0, Math::Vector3(clipped.GetLeft(), clipped.GetBottom(), 0.0f));
    context.SetCorner(1, Math::Vector3(clipped.GetRight(), clipped.GetBottom(), 0.0f));
    context.SetCorner(2, Math::Vector3(clipped.GetRight(), clipped.GetTop(), 0.0f));
    context.SetCorner(3, Math::Vector3(clipped.GetLeft(), clipped.GetTop(), 0.0f));
    context.SetDepth(m_Depth);

    // Corner k takes point order[k]: a horizontal flip swaps left and right, a vertical
    // one top and bottom, both turn the picture half a turn.
    static const int kOrders[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
    // The horizontal flip adds 1 and the vertical flip 2, giving rows 0 to 3. With both set, row 3
    // applies and corner 0, bottom left, takes point 2, top right.
    const int* order = kOrders[(m_FlipHorizontal ? 1 : 0) + (m_FlipVertical ? 2 : 0)];
    for (int corner = 0; corner < 4; ++corner) {
        const Math::Point2D point = clipped.GetTexPoint(order[corner]);
        context.SetTexCoord(corner, point.x, point.y);
    }
}

void Graphics::DrawImage(const TRectangle& rectangle, const Core::SmartPointer<Renderer::ITexture>& texture) {
    // This local reference ends with the function, so afterwards the context lives only as long as
    // the queue holds it.
    Core::SmartPointer<ImageRenderContext> context(ENGINE_NEW ImageRenderContext());
    FillImageContext(*context, rectangle, texture);
    if (context->GetFlag() == 0) return;
    if (RenderQueue* queue = RenderQueue::GetInstance()) queue->AddScreenObject(context.Get());
}

void Graphics::DrawRectangle(const NRectangle& rectangle) { DrawImage(TRectangle(rectangle), m_WhiteTexture); }

void Graphics::QueueImageContext(const Core::SmartPointer<Engine::TextRenderContext>& context) {
    // A context that failed to fill may still carry the quad of an earlier call, so the flag has
    // to be tested before queueing. A null context is accepted and ignored.
    if (!context || context->GetFlag() == 0) return;
    if (RenderQueue* queue = RenderQueue::GetInstance()) queue->AddScreenObject(context.Get());
}

void Graphics::QueueStringContext(const Core::SmartPointer<Engine::StringRenderContext>& context) {
    if (!context || context->GetFlag() == 0) return;
    if (RenderQueue* queue = RenderQueue::GetInstance()) queue->AddScreenObject(context.Get());
}

// Walks a pen through the text and adds one quad for each glyph that survives clipping. Colour,
// opacity, depth and clip come from the shared state; the flips and the linear switch have no
// effect on text.
void Graphics::FillStringContext(Engine::StringRenderContext& context, float x, float y, const Core::String& text,
                                 const Core::SmartPointer<Engine::BitmapFont>& font) {
    std::vector<Math::Vector3>& vertices = context.GetVertices();
    std::vector<Math::Point2D>& texCoords = context.GetTexCoordList();
    std::vector<std::uint16_t>& indices = context.GetIndexList();
    // Cleared before the early returns, so a context that ends up not drawable holds no glyphs
    // from its previous text.
    vertices.clear();
    texCoords.clear();
    indices.clear();

    // A missing font has a zero cell: nothing can be laid out with it.
    const float cell = font ? static_cast<float>(font->GetCellSize()) : 0.0f;
    if (!font || !(cell > 0.0f)) {
        context.SetFlag(0);
        return;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    font->MeasureText(text, width, height);
    NRectangle extent;
    if (!NRectangle::Intersect(extent, NRectangle(x, y, static_cast<float>(width), static_cast<float>(height)), m_Clip)) {
        context.SetFlag(0);
        return;
    }
    context.SetFlag(1);
    // An upper bound, since blanks and clipped glyphs add no quad. Three characters reserve 12
    // vertices and 18 indices.
    const std::size_t reserved = std::min(text.size(), kMaxStringQuads);
    vertices.reserve(4 * reserved);
    texCoords.reserve(4 * reserved);
    indices.reserve(6 * reserved);

    Engine::Glyph space;
    font->GetGlyph(' ', space);
    const float spaceAdvance = static_cast<float>(space.advance);
    const Math::Color color(m_Color.r, m_Color.g, m_Color.b, m_Opacity);
    float penX = x;
    float penY = y;
    std::size_t quads = 0;
    for (char character : text) {
        switch (character) {
        case '\t':
            // A tab is a fixed step of four spaces, not a jump to a tab stop: with a space advance
            // of 5 the pen moves 20 wherever it stands.
            penX += 4.0f * spaceAdvance;
            continue;
        case ' ':
            penX += spaceAdvance;
            continue;
        case '\n':
            // Y grows upwards, so the next line lies one cell lower and starts again at x. From
            // (10, 100) with a cell of 16 it begins at (10, 84).
            penY -= cell;
            penX = x;
            continue;
        case '\r':
            continue;
        default:
            break;
        }
        Engine::Glyph glyph;
        font->GetGlyph(character, glyph);
        float points[8];
        font->GetGlyphTexCoords(character, points);
        float offset = glyph.leftBearing;
        // The spacing is added before the glyph and taken off after it, so it shifts the glyph
        // without widening the step. With spacing 1 and advance 8, a pen at 10 draws at 11 and
        // moves to 18. A pen at 0 skips the first addition: it draws at 0 and moves to 7, and the
        // next glyph lands at 8.
        if (penX != 0.0f) {
            offset = std::ceil(glyph.leftBearing);
            penX += static_cast<float>(glyph.spacing);
        }
        const float left = penX;
        penX = left + static_cast<float>(glyph.advance);
        if (penX != 0.0f) penX -= static_cast<float>(glyph.spacing);

        // Past the limit the loop adds no more quads. The last permitted quad, number 16383,
        // starts at vertex 65532 and ends at 65535, the largest 16-bit index.
        if (quads >= kMaxStringQuads) continue;
        // The quad covers the whole square cell, not the glyph's width, and is moved left by the
        // bearing: a bearing of 1.2 is rounded up to 2 when the pen was not at 0.
        TRectangle quad(left - offset, penY, cell, cell);
        for (int k = 0; k < 4; ++k) quad.SetTexPoint(k, Math::Point2D(points[2 * k], points[2 * k + 1]));
        TRectangle clipped;
        // A glyph outside the clip leaves before the quad count rises, which keeps the count in
        // step with the vertices stored. The pen has already moved, so the glyphs after it keep
        // their places.
        if (!TRectangle::ClipTextured(clipped, quad, m_Clip)) continue;
        context.SetEffect(m_NearestEffect.Get());
        context.SetTexture(font->GetTexture());
        context.SetColor(color);
        context.SetDepth(m_Depth);
        vertices.emplace_back(clipped.GetLeft(), clipped.GetBottom(), 0.0f);
        vertices.emplace_back(clipped.GetRight(), clipped.GetBottom(), 0.0f);
        vertices.emplace_back(clipped.GetRight(), clipped.GetTop(), 0.0f);
        vertices.emplace_back(clipped.GetLeft(), clipped.GetTop(), 0.0f);
        for (int k = 0; k < 4; ++k) texCoords.push_back(clipped.GetTexPoint(k));
        // Two triangles share the quad's diagonal. For the third stored quad the base is 8, giving
        // indices 8, 9, 10 and 8, 10, 11.
        const std::uint16_t base = static_cast<std::uint16_t>(4 * quads);
        const std::uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
        for (std::uint16_t step : pattern) indices.push_back(static_cast<std::uint16_t>(base + step));
        ++quads;
    }
}

// The order and width of these writes are the record format. Load() reads the same sequence, so a
// field added or moved here must change there too.
void Graphics::Save(Core::File& file) const {
    file.WriteFloat(m_Color.r);
    file.WriteFloat(m_Color.g);
    file.WriteFloat(m_Color.b);
    file.WriteFloat(m_Color.a);
    m_Clip.Save(file);
    file.WriteFloat(m_Depth);
    file.WriteFloat(m_Opacity);
    file.WriteInt32(m_LineFactor);
    file.WriteUInt16(m_LinePattern);
    file.WriteBool(m_LinePatternOn);
    file.WriteBool(m_FlipHorizontal);
    file.WriteBool(m_FlipVertical);
    file.WriteBool(m_Linear);
    // The directory is dropped, and no font is written as an empty string.
    Core::WriteString(file, m_Font ? FileNameOf(m_Font->GetName()) : Core::String());
}

bool Graphics::Load(Core::File& file) {
    // Everything is read into locals first, and members are assigned only after the last check, so
    // a failed read cannot leave a half-loaded state.
    float color[4];
    NRectangle clip;
    float depthAndOpacity[2];
    std::int32_t lineFactor = 0;
    std::uint16_t linePattern = 0;
    std::uint8_t flags[4] = {0, 0, 0, 0};
    if (!file.ReadFloats(color, 4) || !clip.Load(file) || !file.ReadFloats(depthAndOpacity, 2) ||
        !file.ReadInt32(lineFactor) || !file.ReadUInt16(linePattern)) {
        return false;
    }
    for (std::uint8_t& flag : flags) {
        if (!file.ReadByte(flag)) return false;
    }
    Core::String fontName;
    Core::ReadString(file, fontName);
    // The string read is judged by the file's failure state. The name check comes before the name
    // is turned into a path, so a record cannot point to another directory through separators.
    if (file.HasFailed() || !IsPlainFileName(fontName)) return false;

    m_Color = Math::Color(color[0], color[1], color[2], color[3]);
    m_Clip = clip;
    m_Depth = depthAndOpacity[0];
    m_Opacity = depthAndOpacity[1];
    m_LineFactor = lineFactor;
    m_LinePattern = linePattern;
    m_LinePatternOn = flags[0] != 0;
    m_FlipHorizontal = flags[1] != 0;
    m_FlipVertical = flags[2] != 0;
    m_Linear = flags[3] != 0;
    // A state saved without a font has none after loading.
    m_Font = nullptr;
    // The path is rebuilt from the bare name, so the font comes from the current font location.
    // Without a font cache the load still succeeds, with no font set.
    if (!fontName.empty()) {
        if (BitmapFontCache* cache = BitmapFontCache::GetInstance()) m_Font = cache->GetFont(GetFontPathFromName(fontName));
    }
    return true;
}

} // namespace GUI
