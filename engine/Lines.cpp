// Line segments: the point list and the unculled lines item it queues.
#include "engine/Lines.h"

#include "engine/DrawingSize.h"
#include "engine/RenderQueue.h"

namespace Engine {

Lines::Lines() : m_Color(1.0f, 1.0f, 1.0f, 1.0f) {}

// A copy keeps the points but starts white and opaque, as a new one does.
Lines::Lines(const Lines& other) : Node(other), m_Points(other.m_Points), m_Color(1.0f, 1.0f, 1.0f, 1.0f) {}

Core::Object* Lines::Clone() { return ENGINE_NEW Lines(*this); }

void Lines::Update(float) { CopyParentWorldMatrix(); }

void Lines::Render(const Math::ProjectionFrustum&) { Draw(); }
void Lines::DrawTree() { Draw(); }
// Drawn from its point list on its own: one item, nothing batched.
void Lines::AddDrawingSize(DrawingSize& size) const { size.AddItem(m_ScreenSpace != 0); }

void Lines::Draw() { QueuePoints(); }

void Lines::AddSegment(const Math::Vector3& start, const Math::Vector3& end) {
    m_Points.push_back(start);
    m_Points.push_back(end);
}

void Lines::QueuePoints() {
    if (!m_Visible || m_Points.empty()) return;
    RenderQueue* queue = RenderQueue::GetInstance();
    if (queue == nullptr) return;
    RenderItem item;
    item.m_WorldMatrix = m_WorldMatrix;
    item.m_Color = Math::Color(m_Color.r, m_Color.g, m_Color.b, m_Opacity);
    item.m_Vertices = &m_Points[0].x;
    item.m_VertexCount = static_cast<std::int32_t>(m_Points.size());
    item.m_PrimitiveType = 1;
    item.m_ScreenSpace = m_ScreenSpace;
    queue->AddRenderItem(item);
}

} // namespace Engine
