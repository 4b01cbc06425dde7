// Debug drawing of a sprite's collision data: its current collision segments and circles
// and its bounding rectangle, as line and circle objects in the sprite's layer.
#include "framework/Sprite.h"

#include "collision/CollisionFrame.h"
#include "collision/DynamicObject.h"
#include "core/Random.h"
#include "framework/Layer.h"

#include <algorithm>
#include <utility>

namespace Kelvane {

namespace {
// Debug shapes stand this far in front of their sprite.
constexpr float kDebugShapeDepth = 0.1f;

// A scene node draws its debug colour from the game's random generator. The shapes are
// not saved but made anew after a load (or a replay's start), where the saved game had
// them already: made with the generator kept, they leave the loaded game drawing the
// numbers the saved one draws.
template <class Shape, class... Arguments>
Core::SmartPointer<Shape> MakeShape(Arguments&&... arguments) {
    const std::uint32_t state = Core::GetRandState();
    Core::SmartPointer<Shape> shape(ENGINE_NEW Shape(std::forward<Arguments>(arguments)...));
    Core::SRand(state);
    return shape;
}
} // namespace

void Sprite::PlaceDebugShape(GameObject& shape, const Math::Color& color) {
    shape.MarkAsCollisionDisplay();
    shape.SetZ(GetZ() + kDebugShapeDepth);
    shape.UpdateNodeTransform();
    shape.SetVisible(true);
    shape.SetColor(color);
    if (auto* layer = dynamic_cast<Layer*>(GetLayer())) layer->AddGameObject(&shape);
}

void Sprite::ShowLine(Core::SmartPointer<Line>& line, const Math::Point2D& a, const Math::Point2D& b,
                      const Math::Color& color) {
    if (line) {
        line->SetStartPoint(a);
        line->SetEndPoint(b);
        line->SetVisible(true);
        line->SetColor(color);
        return;
    }
    line = MakeShape<Line>(a, b);
    PlaceDebugShape(*line, color);
}

void Sprite::UpdateCollisionShapes() {
    // A sprite on its way out of the layer draws none: they would outlive it.
    if (m_CollisionActorIndex == -1 || IsDestroyRequested()) return;
    Collision2D::DynamicObject* object = GetCollisionObject();
    if (object == nullptr) return;
    if (m_CollisionDataVisible != 0) {
        // The placed lists are as long as the actor's largest frame; the current frame's
        // own counts say how many entries are this frame's. Shapes past those stay as
        // they were.
        const Collision2D::CollisionFrame* frame = object->GetCurrentFrame();
        const std::vector<Math::LineSegment2D>& segments = object->GetCurrentLineSegments();
        const std::vector<Math::Circle2D>& circles = object->GetCurrentCircles();
        const std::size_t segmentCount = frame != nullptr ? std::min(frame->GetLineSegmentCount(), segments.size()) : 0;
        const std::size_t circleCount = frame != nullptr ? std::min(frame->GetCircleCount(), circles.size()) : 0;
        if (m_LineShapes.size() < segmentCount) m_LineShapes.resize(segmentCount);
        for (std::size_t i = 0; i < segmentCount; ++i)
            ShowLine(m_LineShapes[i], segments[i].GetPointA(), segments[i].GetPointB(), m_CollisionDataColor);
        m_LineShapesInUse = static_cast<std::int32_t>(segmentCount);

        if (m_CircleShapes.size() < circleCount) m_CircleShapes.resize(circleCount);
        for (std::size_t i = 0; i < circleCount; ++i) {
            Core::SmartPointer<Circle>& shape = m_CircleShapes[i];
            if (shape) {
                shape->SetRadius(circles[i].GetRadius());
                shape->SetPosition(circles[i].GetCenter());
                shape->SetVisible(true);
                shape->SetColor(m_CollisionDataColor);
            } else {
                shape = MakeShape<Circle>(circles[i].GetRadius());
                shape->SetPosition(circles[i].GetCenter());
                PlaceDebugShape(*shape, m_CollisionDataColor);
            }
        }
        m_CircleShapesInUse = static_cast<std::int32_t>(circleCount);
    }
    if (m_BoundingRectangleVisible != 0) {
        const Collision2D::KelRect& r = object->GetCurrentBoundingRectangle();
        const Math::Point2D corners[4] = {Math::Point2D(r.left, r.top), Math::Point2D(r.right, r.top),
                                          Math::Point2D(r.right, r.bottom), Math::Point2D(r.left, r.bottom)};
        for (std::size_t side = 0; side < 4; ++side)
            ShowLine(m_RectangleLines[side], corners[side], corners[(side + 1) % 4], m_BoundingRectangleColor);
    }
}

// Hiding destroys every shape of the lists, those past the ones in use too, so that no
// stale outline stays on screen.
void Sprite::SetVisibleCollisionData(bool visible) {
    m_CollisionDataVisible = visible ? 1 : 0;
    if (visible) return;
    for (const auto& line : m_LineShapes)
        if (line) line->Destroy();
    for (const auto& circle : m_CircleShapes)
        if (circle) circle->Destroy();
    m_LineShapes.clear();
    m_CircleShapes.clear();
    m_LineShapesInUse = 0;
    m_CircleShapesInUse = 0;
}

void Sprite::SetVisibleBoundingRectangle(bool visible) {
    m_BoundingRectangleVisible = visible ? 1 : 0;
    if (visible) return;
    for (auto& line : m_RectangleLines) {
        if (line) line->Destroy();
        line = nullptr;
    }
}

void Sprite::DestroyDebugShapes() {
    const std::uint8_t collisionData = m_CollisionDataVisible;
    const std::uint8_t rectangle = m_BoundingRectangleVisible;
    SetVisibleCollisionData(false);
    SetVisibleBoundingRectangle(false);
    m_CollisionDataVisible = collisionData;
    m_BoundingRectangleVisible = rectangle;
}

// Destroyed (by a script, or by its lifetime's end), the sprite leaves its layer at the next
// frame; its shapes are not saved, so left behind they would be in the game a load does
// not give back.
void Sprite::Destroy() {
    if (!IsDestroyed() && !IsDestroyRequested()) DestroyDebugShapes();
    GameObject::Destroy();
}

} // namespace Kelvane
