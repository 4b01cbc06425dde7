// Text node: glyph layout into a mesh, culling, the render item and the record.
#include "engine/Text.h"

#include "core/File.h"
#include "engine/Boxes.h"
#include "engine/DrawingSize.h"
#include "engine/QuadGeometry.h"
#include "engine/RenderQueue.h"
#include "engine/ResourcePath.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Lays a string out as six vertices per character and queues the mesh for drawing. Render and
// DrawTree both end in Draw, which has BuildMesh lay the text out again, culls it by the bounds
// that come back and passes mesh, effect and colour to the render queue. As the layout is redone
// at each draw, a new text or font needs no further call to show. Save and Load share one field
// order, and Load then makes a new font and effect from what it read.
CORE_IMPLEMENT_CLASS(Engine::Text, "Engine::Text")

Text::Text() : Text(Core::String(), false) {}

Text::Text(const Core::String& text, bool deferred)
    : m_Text(text), m_Mesh(ENGINE_NEW Mesh()), m_Color(1.0f, 1.0f, 1.0f, 1.0f), m_Deferred(deferred ? 1 : 0) {
    // CreateEffect reads m_Deferred, so it runs in the body, once that member has its value.
    m_Effect = CreateEffect();
}

// The copy gets a mesh of its own because BuildMesh clears and refills m_Mesh in place; a shared
// one would end up holding the other node's text.
Text::Text(const Text& other)
    : Node(other),
      m_Text(other.m_Text),
      m_Mesh(other.m_Mesh ? static_cast<Mesh*>(other.m_Mesh->Clone()) : ENGINE_NEW Mesh()),
      m_Font(other.m_Font),
      m_Color(other.m_Color),
      m_Opacity(other.m_Opacity),
      m_ReservedX(other.m_ReservedX),
      m_ReservedY(other.m_ReservedY),
      m_Reserved1(other.m_Reserved1),
      m_Reserved2(other.m_Reserved2),
      m_Reserved3(other.m_Reserved3),
      m_Reserved4(other.m_Reserved4),
      m_Deferred(other.m_Deferred),
      m_Effect(other.m_Effect) {}

Core::SmartPointer<Renderer::Effect> Text::CreateEffect() const {
    return m_Deferred ? Renderer::Effect::CreatePixelTextEffect() : Renderer::Effect::CreateTexturedBlendedEffect();
}

Core::Object* Text::Clone() { return ENGINE_NEW Text(*this); }

void Text::Update(float dt) { RunUpdateCallback(dt); }

void Text::Render(const Math::ProjectionFrustum&) { Draw(); }
void Text::DrawTree() { Draw(); }

// The four bounds are written only once a character other than a blank or line control is met; on
// a false result they keep the caller's values.
bool Text::BuildMesh(float& left, float& right, float& bottom, float& top) {
    if (!m_Font) return false;
    Mesh& mesh = *m_Mesh;
    mesh.Clear();
    const int count = static_cast<int>(m_Text.size());
    AddBlendedQuadSubset(mesh, count);
    mesh.ReserveVertices(6 * count);
    mesh.ReserveTexCoords(6 * count);
    // SetFont leaves the effect alone, so the current font's texture is set here at each rebuild.
    m_Effect->SetTexture(1, m_Font->GetTexture());

    const BitmapFont& font = *m_Font;
    Glyph space;
    font.GetGlyph(' ', space);
    const std::int32_t cell = font.GetCellSize();
    const float d = static_cast<float>(cell);
    // 64-bit pens: the measures come from the font file and must not overflow.
    const std::int64_t lineHeight = font.GetMetric(6);
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool any = false;
    const Math::Vector3 origin(0.0f, 0.0f, 0.0f);
    // A blank still adds six vertices, all at one point and so without area. This keeps the count
    // at six per character, which the subset made for count quads and AddDrawingSize both expect.
    auto addBlank = [&mesh, &origin]() {
        for (int i = 0; i < 6; ++i) {
            mesh.AddVertex(origin);
            mesh.AddTexCoord(0.0f, 0.0f);
        }
    };
    for (char character : m_Text) {
        switch (character) {
        case '\n':
            y -= lineHeight;
            x = 0;
            addBlank();
            continue;
        case ' ':
            x += std::int64_t{space.advance};
            addBlank();
            continue;
        case '\t':
            x += 4 * std::int64_t{space.advance};
            addBlank();
            continue;
        case '\r':
            addBlank();
            continue;
        default:
            break;
        }
        Glyph glyph;
        font.GetGlyph(character, glyph);
        float t[8];
        font.GetGlyphTexCoords(character, t);
        float bearing = glyph.leftBearing;
        // Between glyphs x is kept without the trailing spacing. With advance 10 and spacing 2,
        // the first glyph sits at 0 and leaves x at 10 - 2 = 8; the next adds the 2 back, sits at
        // 10 and leaves 18. A space after the first glyph therefore starts at 8. At x = 0 no
        // spacing is added and the bearing stays unrounded.
        if (x != 0) {
            bearing = std::ceil(glyph.leftBearing);
            x += glyph.spacing;
        }
        const std::int64_t pen = x;
        x = pen + glyph.advance;
        if (x != 0) x -= glyph.spacing;

        const float px = static_cast<float>(pen) - bearing;
        const float py = static_cast<float>(y);
        const Math::Vector3 p0(px, py, 0.0f);
        const Math::Vector3 p1(px + d, py, 0.0f);
        const Math::Vector3 p2(px + d, py + d, 0.0f);
        const Math::Vector3 p3(px, py + d, 0.0f);
        const Math::Vector3 corners[6] = {p0, p1, p2, p2, p3, p0};
        for (int i = 0; i < 6; ++i) {
            mesh.AddVertex(corners[i]);
            const int corner = kQuadVertexCorners[i];
            mesh.AddTexCoord(t[2 * corner], t[2 * corner + 1]);
        }
        // The first glyph sets the bounds outright. Starting from zeros would stretch them to the
        // origin, for instance when the text begins with a line break.
        if (!any) {
            left = p3.x;
            top = p3.y;
            right = p1.x;
            bottom = p1.y;
            any = true;
        } else {
            left = std::min(left, p3.x);
            top = std::max(top, p3.y);
            right = std::max(right, p1.x);
            bottom = std::min(bottom, p1.y);
        }
    }
    return any;
}

void Text::AddDrawingSize(DrawingSize& size) const {
    // The mesh is built at the first draw: a quad of four corners and six indices per
    // character, whether built yet or not.
    size.AddItem(m_ScreenSpace != 0);
    size.vertices += 6 * m_Text.size();
    size.indices += 6 * m_Text.size();
}

void Text::Draw() {
    if (!m_Visible || m_Text.empty() || m_Deferred || !m_Font) return;
    RenderQueue* queue = RenderQueue::GetInstance();
    if (queue == nullptr) return;
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    // Only blanks and line breaks: nothing would show.
    if (!BuildMesh(left, right, bottom, top)) return;
    const Math::Matrix4x4 parentWorld = m_Parent != nullptr ? m_Parent->GetWorldMatrix() : Math::Matrix4x4();
    if (!m_ScreenSpace) {
        const Math::ProjectionFrustum* frustum = GetCullingFrustum();
        if (frustum != nullptr) {
            // The bounds are local pixels and go through the same matrix as the item, so the test
            // covers the place where the text is drawn. A result of 2 drops it.
            const Math::Frustum box = TransformBox(MakeBox(left, right, bottom, top, -1.0f, 0.0f), parentWorld);
            if (frustum->ClassifyBox(box) == 2) return;
        }
    }
    RenderItem item;
    item.m_WorldMatrix = parentWorld;
    // The item's alpha is m_Opacity; the alpha passed to SetColor plays no part here.
    item.m_Color = Math::Color(m_Color.r, m_Color.g, m_Color.b, m_Opacity);
    item.m_Effect = m_Effect;
    item.m_Mesh = m_Mesh;
    item.m_PrimitiveType = 4;
    item.m_MeshSubset = 0;
    item.m_ScreenSpace = m_ScreenSpace;
    queue->AddRenderItem(item);
}

void Text::Save(Core::File& file) {
    Node::Save(file);
    Core::WriteString(file, m_Text);
    Core::WriteString(file, m_Font ? m_Font->GetName() : Core::String());
    file << m_Color;
    file.WriteFloat(m_Opacity);
    file.WriteFloat(m_ReservedX);
    file.WriteFloat(m_ReservedY);
    file.WriteByte(m_Deferred);
    file.WriteFloat(m_Reserved1);
    file.WriteFloat(m_Reserved2);
    file.WriteFloat(m_Reserved3);
    file.WriteFloat(m_Reserved4);
}

void Text::Load(Core::File& file) {
    Node::Load(file);
    Core::ReadString(file, m_Text);
    Core::String fontName;
    Core::ReadString(file, fontName);
    file >> m_Color;
    file.ReadFloat(m_Opacity);
    file.ReadFloat(m_ReservedX);
    file.ReadFloat(m_ReservedY);
    file.ReadByte(m_Deferred);
    file.ReadFloat(m_Reserved1);
    file.ReadFloat(m_Reserved2);
    file.ReadFloat(m_Reserved3);
    file.ReadFloat(m_Reserved4);
    if (file.HasFailed()) return;
    // The name is opened as a path: a record must not reach files outside the game.
    if (!IsRecordFontName(fontName)) {
        file.SetFailed();
        return;
    }
    m_Font = ENGINE_NEW BitmapFont(fontName);
    // The record may have changed m_Deferred, which decides the kind of effect.
    m_Effect = CreateEffect();
}

} // namespace Engine
