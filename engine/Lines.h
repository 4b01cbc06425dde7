// Independent line segments drawn as a raw point list (segment k is points 2k, 2k+1).
#pragma once

#include "engine/Node.h"
#include "math/Color.h"
#include "math/Vector3.h"

#include <vector>

namespace Engine {

class Lines : public Node {
public:
    Lines();
    Lines(const Lines& other);

    Core::Object* Clone() override;
    std::size_t GetSize() const override { return sizeof(Lines); }
    void Update(float dt) override;
    void Render(const Math::ProjectionFrustum& frustum) override;
    void Draw() override;
    void DrawTree() override;
    void AddDrawingSize(DrawingSize& size) const override;

    void AddSegment(const Math::Vector3& start, const Math::Vector3& end);
    // The caller keeps the index below GetSegmentCount().
    void SetSegmentStart(std::size_t index, const Math::Vector3& point) { m_Points[2 * index] = point; }
    void SetSegmentEnd(std::size_t index, const Math::Vector3& point) { m_Points[2 * index + 1] = point; }
    Math::Vector3& GetSegmentStart(std::size_t index) { return m_Points[2 * index]; }
    Math::Vector3& GetSegmentEnd(std::size_t index) { return m_Points[2 * index + 1]; }
    std::size_t GetSegmentCount() const { return m_Points.size() / 2; }

    const std::vector<Math::Vector3>& GetPoints() const { return m_Points; }
    void SetColor(float r, float g, float b, float a) { m_Color = Math::Color(r, g, b, a); }
    const Math::Color& GetColor() const { return m_Color; }
    void SetOpacity(float opacity) { m_Opacity = opacity; }
    float GetOpacity() const { return m_Opacity; }

protected:
    // Queues the point list as lines; shared by circles.
    void QueuePoints();

    std::vector<Math::Vector3> m_Points;
    Math::Color m_Color;
    float m_Opacity = 1.0f;
};

} // namespace Engine
