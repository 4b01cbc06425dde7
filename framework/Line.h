// A game object that draws one line segment: the framework shows collision segments and
// bounding rectangles with it. Scripts see it as a plain GameObject.
#pragma once

#include "engine/Lines.h"
#include "framework/GameObject.h"

namespace Kelvane {

class Line : public GameObject {
    CORE_DECLARE_CLASS(Kelvane::Line)
public:
    // Made by the class registry for a stream: no segment until Load.
    Line();
    Line(const Math::Point2D& start, const Math::Point2D& end);
    Line(const Line& source);
    ~Line() override;

    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void SyncEngineNode(float dt) override;

    // An object without a segment gets one here, its other end at the origin.
    void SetStartPoint(const Math::Point2D& point);
    void SetEndPoint(const Math::Point2D& point);
    // The origin while the object has no segment.
    Math::Point2D GetStartPoint() const;
    Math::Point2D GetEndPoint() const;
    // Null until the object has a segment.
    Engine::Lines* GetEngineLines() const { return m_EngineLines.Get(); }

private:
    void MakeEngineLines(const Math::Point2D& start, const Math::Point2D& end);

    Core::SmartPointer<Engine::Lines> m_EngineLines;
};

} // namespace Kelvane
