// A scene node that lays a string out with a bitmap font into textured quads and
// queues them for drawing.
#pragma once

#include "engine/BitmapFont.h"
#include "engine/Mesh.h"
#include "engine/Node.h"
#include "math/Color.h"
#include "renderer/Effect.h"

namespace Engine {

class Text : public Node {
    CORE_DECLARE_CLASS(Engine::Text)
public:
    Text();
    // `deferred` set: the node draws nothing itself (every engine caller passes false).
    Text(const Core::String& text, bool deferred);
    Text(const Text& other);

    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void Update(float dt) override;
    void Render(const Math::ProjectionFrustum& frustum) override;
    void Draw() override;
    void DrawTree() override;
    void AddDrawingSize(DrawingSize& size) const override;

    void SetText(const Core::String& text) { m_Text = text; }
    const Core::String& GetText() const { return m_Text; }
    void SetFont(const Core::SmartPointer<BitmapFont>& font) { m_Font = font; }
    Core::SmartPointer<BitmapFont> GetFont() const { return m_Font; }
    void SetColor(float r, float g, float b, float a) { m_Color = Math::Color(r, g, b, a); }
    const Math::Color& GetColor() const { return m_Color; }
    void SetOpacity(float opacity) { m_Opacity = opacity; }
    float GetOpacity() const { return m_Opacity; }
    bool IsDeferred() const { return m_Deferred != 0; }
    const Core::SmartPointer<Renderer::Effect>& GetEffect() const { return m_Effect; }
    const Core::SmartPointer<Mesh>& GetMesh() const { return m_Mesh; }

    // Rebuilds the mesh from the text: six vertices per character, in text order.
    // Returns false when no glyph is visible (only blanks and line breaks).
    // The bounds are the laid-out quads' extent in local pixels.
    bool BuildMesh(float& left, float& right, float& bottom, float& top);

private:
    Core::SmartPointer<Renderer::Effect> CreateEffect() const;

    Core::String m_Text;
    Core::SmartPointer<Mesh> m_Mesh;
    Core::SmartPointer<BitmapFont> m_Font;
    Math::Color m_Color;
    float m_Opacity = 1.0f;
    float m_ReservedX = 0.0f;
    float m_ReservedY = 0.0f;
    float m_Reserved1 = 0.0f;
    float m_Reserved2 = 0.0f;
    float m_Reserved3 = 1.0f;
    float m_Reserved4 = 0.0f;
    std::uint8_t m_Deferred = 0;
    Core::SmartPointer<Renderer::Effect> m_Effect;
};

} // namespace Engine
