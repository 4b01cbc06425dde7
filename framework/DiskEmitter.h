// An emitter inside a disk, sending particles away from its centre. The distance from
// the centre is drawn uniformly, so particles gather near the centre.
#pragma once

#include "framework/ParticleEmitter.h"

namespace Kelvane {

class DiskEmitter : public ParticleEmitter {
    CORE_DECLARE_CLASS(Kelvane::DiskEmitter)
public:
    static constexpr const char* kScriptName = "DiskEmitter";

    DiskEmitter();
    DiskEmitter(const Math::Point2D& centre, float radius);
    explicit DiskEmitter(lua_State* state);
    DiskEmitter(const DiskEmitter& source) = default;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    const Math::Point2D& GetCentre() const { return m_Centre; }
    float GetRadius() const { return m_Radius; }

    static const LuaMethodEntry<DiskEmitter> s_ScriptMethods[];

private:
    Math::Point2D m_Centre;
    float m_Radius = 100.0f;
};

} // namespace Kelvane
