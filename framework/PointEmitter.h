// An emitter at one point, sending particles at an angle drawn between two angles
// (degrees, counter-clockwise from +x).
#pragma once

#include "framework/ParticleEmitter.h"

namespace Kelvane {

// Keeps a point and an angle range and answers GetPositionAndDirection from them, so an emitter of
// this kind can be used through the ParticleEmitter interface. The constructors and Load fill the
// fields; the class offers no setters for them.
class PointEmitter : public ParticleEmitter {
    CORE_DECLARE_CLASS(Kelvane::PointEmitter)
public:
    static constexpr const char* kScriptName = "PointEmitter";

    PointEmitter();
    PointEmitter(const Math::Point2D& point, float minimumAngle, float maximumAngle);
    explicit PointEmitter(lua_State* state);
    PointEmitter(const PointEmitter& source) = default;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    const Math::Point2D& GetPoint() const { return m_Point; }
    float GetMinimumAngle() const { return m_MinimumAngle; }
    float GetMaximumAngle() const { return m_MaximumAngle; }

    static const LuaMethodEntry<PointEmitter> s_ScriptMethods[];

private:
    // Together the two defaults cover the full circle, so an emitter given no angles sends
    // particles every way.
    float m_MinimumAngle = 0.0f;
    float m_MaximumAngle = 360.0f;
    Math::Point2D m_Point;
};

} // namespace Kelvane
