// An emitter on a circle, sending particles outward.
#pragma once

#include "framework/ParticleEmitter.h"

namespace Kelvane {

class CircleEmitter : public ParticleEmitter {
    CORE_DECLARE_CLASS(Kelvane::CircleEmitter)
public:
    static constexpr const char* kScriptName = "CircleEmitter";

    CircleEmitter();
    CircleEmitter(const Math::Point2D& centre, float radius);
    // Script arguments are optional here; whatever is left out keeps the member defaults below.
    explicit CircleEmitter(lua_State* state);
    CircleEmitter(const CircleEmitter& source) = default;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // Both results come back through the references. The time step plays no part in the circle's
    // choice.
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    const Math::Point2D& GetCentre() const { return m_Centre; }
    float GetRadius() const { return m_Radius; }

    static const LuaMethodEntry<CircleEmitter> s_ScriptMethods[];

private:
    Math::Point2D m_Centre;
    // Used by the default constructor, and by the script constructor when it gets fewer than two
    // arguments.
    float m_Radius = 100.0f;
};

} // namespace Kelvane
