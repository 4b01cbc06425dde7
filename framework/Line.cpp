// Line object: one engine segment under the object's node at z 0, its colour and
// opacity taken from the object every frame, and its end-point record.
#include "framework/Line.h"

#include "core/File.h"

namespace Kelvane {

// Keeps the segment in an Engine::Lines node hung under the object's own node. That node is the
// sole store of the end points: the getters and Save read them back from it. It stays null until
// the two-point constructor, a setter or Load calls MakeEngineLines, or a copy clones its source's
// node, so the other methods test for null first.
CORE_IMPLEMENT_CLASS(Kelvane::Line, "Kelvane::Line")

namespace {

Math::Vector3 InPlane(const Math::Point2D& point) { return Math::Vector3(point.x, point.y, 0.0f); }

} // namespace

Line::Line() = default;

Line::Line(const Math::Point2D& start, const Math::Point2D& end) { MakeEngineLines(start, end); }

Line::Line(const Line& source) : GameObject(source) {
    if (source.m_EngineLines) {
        // The copy gets its own engine node, so moving its ends leaves the source's segment in
        // place.
        m_EngineLines = static_cast<Engine::Lines*>(source.m_EngineLines->Clone());
        // A copied engine node starts white and opaque; the copy looks like its source.
        const Math::Color& color = source.m_EngineLines->GetColor();
        m_EngineLines->SetColor(color.r, color.g, color.b, color.a);
        m_EngineLines->SetOpacity(source.m_EngineLines->GetOpacity());
        GetNode().AddChild(Engine::NodePtr(m_EngineLines.Get()));
    }
}

Line::~Line() = default;

Core::Object* Line::Clone() { return ENGINE_NEW Line(*this); }

void Line::MakeEngineLines(const Math::Point2D& start, const Math::Point2D& end) {
    // The old node must leave the tree before the pointer is replaced, or the tree would keep the
    // previous segment beside the new one.
    if (m_EngineLines) GetNode().RemoveChild(Engine::NodePtr(m_EngineLines.Get()));
    m_EngineLines = ENGINE_NEW Engine::Lines();
    m_EngineLines->AddSegment(InPlane(start), InPlane(end));
    GetNode().AddChild(Engine::NodePtr(m_EngineLines.Get()));
}

void Line::SetStartPoint(const Math::Point2D& point) {
    // An existing segment is edited in place. On an empty object, setting the start to (3, 4)
    // makes a segment from (3, 4) to (0, 0), and a later SetEndPoint moves only the second end.
    if (m_EngineLines) m_EngineLines->SetSegmentStart(0, InPlane(point));
    else MakeEngineLines(point, Math::Point2D(0.0f, 0.0f));
}

void Line::SetEndPoint(const Math::Point2D& point) {
    if (m_EngineLines) m_EngineLines->SetSegmentEnd(0, InPlane(point));
    else MakeEngineLines(Math::Point2D(0.0f, 0.0f), point);
}

Math::Point2D Line::GetStartPoint() const {
    if (!m_EngineLines) return Math::Point2D(0.0f, 0.0f);
    const Math::Vector3& p = m_EngineLines->GetSegmentStart(0);
    return Math::Point2D(p.x, p.y);
}

Math::Point2D Line::GetEndPoint() const {
    if (!m_EngineLines) return Math::Point2D(0.0f, 0.0f);
    const Math::Vector3& p = m_EngineLines->GetSegmentEnd(0);
    return Math::Point2D(p.x, p.y);
}

void Line::SyncEngineNode(float) {
    if (!m_EngineLines) return;
    const Math::Color& color = GetColor();
    m_EngineLines->SetOpacity(GetOpacity());
    m_EngineLines->SetColor(color.r, color.g, color.b, color.a);
}

void Line::Save(Core::File& file) {
    GameObject::Save(file);
    // An object without a segment writes four zeros, so after Load it has a segment with both ends
    // at the origin.
    const Math::Point2D start = GetStartPoint();
    const Math::Point2D end = GetEndPoint();
    file.WriteFloat(start.x);
    file.WriteFloat(start.y);
    file.WriteFloat(end.x);
    file.WriteFloat(end.y);
}

void Line::Load(Core::File& file) {
    GameObject::Load(file);
    float points[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // A failed read returns before the rebuild, so a segment the object already had is kept.
    if (file.HasFailed() || !file.ReadFloats(points, 4)) return;
    MakeEngineLines(Math::Point2D(points[0], points[1]), Math::Point2D(points[2], points[3]));
    // The new segment follows the object's visibility.
    SetVisible(GetVisible());
}

} // namespace Kelvane
