// Circle object: the engine outline under the object's node, its colour and opacity
// taken from the object every frame, and its radius record.
#include "framework/Circle.h"

#include "core/File.h"

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::Circle, "Kelvane::Circle")

Circle::Circle() = default;

// The radius has to be set first, since MakeEngineCircle builds the outline from m_Radius.
Circle::Circle(float radius) : m_Radius(radius) { MakeEngineCircle(); }

// The copy gets its own clone of the outline under its own node, so changing one circle's radius
// does not reshape the other. A source without an outline gives a copy without one.
Circle::Circle(const Circle& source) : GameObject(source), m_Radius(source.m_Radius) {
    if (source.m_EngineCircle) {
        m_EngineCircle = static_cast<Engine::Circle*>(source.m_EngineCircle->Clone());
        GetNode().AddChild(Engine::NodePtr(m_EngineCircle.Get()));
    }
}

Circle::~Circle() = default;

Core::Object* Circle::Clone() { return ENGINE_NEW Circle(*this); }

void Circle::MakeEngineCircle() {
    // The old outline must leave the node before the pointer is replaced; otherwise a second Load
    // would leave two outlines drawn under the same node.
    if (m_EngineCircle) GetNode().RemoveChild(Engine::NodePtr(m_EngineCircle.Get()));
    m_EngineCircle = ENGINE_NEW Engine::Circle(m_Radius, kOutlineStep);
    GetNode().AddChild(Engine::NodePtr(m_EngineCircle.Get()));
}

void Circle::SetRadius(float radius) {
    m_Radius = radius;
    if (m_EngineCircle) m_EngineCircle->SetRadius(radius, kOutlineStep);
    else MakeEngineCircle();
}

void Circle::SyncEngineNode(float) {
    if (!m_EngineCircle) return;
    const Math::Color& color = GetColor();
    m_EngineCircle->SetOpacity(GetOpacity());
    m_EngineCircle->SetColor(color.r, color.g, color.b, color.a);
}

void Circle::Save(Core::File& file) {
    GameObject::Save(file);
    file.WriteFloat(m_Radius);
}

void Circle::Load(Core::File& file) {
    GameObject::Load(file);
    float radius = 0.0f;
    // Reading into a local keeps the present radius and outline when the stream fails. The order,
    // base object first and then the radius, mirrors Save.
    if (file.HasFailed() || !file.ReadFloat(radius)) return;
    m_Radius = radius;
    MakeEngineCircle();
    // The new outline follows the object's visibility.
    SetVisible(GetVisible());
}

} // namespace Kelvane
