// Debug drawing of a sprite's collision data: its current collision segments and circles
// and its bounding rectangle, as line and circle objects in the sprite's layer.
#include "framework/Sprite.h"

#include "collision/DynamicObject.h"

namespace Kelvane {

void Sprite::UpdateCollisionShapes() {
    if (m_CollisionActorIndex == -1) return;
    Collision2D::DynamicObject* object = GetCollisionObject();
    if (object == nullptr) return;
}

void Sprite::SetVisibleCollisionData(bool visible) {
    m_CollisionDataVisible = visible ? 1 : 0;
    if (visible) return;
    const auto destroyInUse = [](ShapeList& shapes, std::int32_t inUse) {
        for (std::size_t i = 0; i < shapes.size() && static_cast<std::int64_t>(i) < inUse; ++i)
            if (shapes[i] != nullptr) shapes[i]->Destroy();
        shapes.clear();
    };
    destroyInUse(m_LineShapes, m_LineShapesInUse);
    destroyInUse(m_CircleShapes, m_CircleShapesInUse);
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

} // namespace Kelvane
