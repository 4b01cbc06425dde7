// A game object that draws a circle outline: the framework shows collision circles with
// it. Scripts see it as a plain GameObject.
#pragma once

#include "engine/Circle.h"
#include "framework/GameObject.h"

namespace Kelvane {

class Circle : public GameObject {
    CORE_DECLARE_CLASS(Kelvane::Circle)
public:
    // Degrees between outline points.
    static constexpr std::int32_t kOutlineStep = 5;

    // Made by the class registry for a stream: no outline until Load.
    Circle();
    explicit Circle(float radius);
    Circle(const Circle& source);
    ~Circle() override;

    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void SyncEngineNode(float dt) override;

    // Rebuilds the outline; an object without one gets it here.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    // Null until the object has an outline.
    Engine::Circle* GetEngineCircle() const { return m_EngineCircle.Get(); }

private:
    void MakeEngineCircle();

    Core::SmartPointer<Engine::Circle> m_EngineCircle;
    float m_Radius = 0.0f;
};

} // namespace Kelvane
