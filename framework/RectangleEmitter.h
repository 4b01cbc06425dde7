// An emitter on the outline of a rectangle, sending particles out of the side they start
// on. Corners c0 = (x, y), c1 = (x + w, y), c2 = (x + w, y + h), c3 = (x, y + h).
#pragma once

#include "framework/ParticleEmitter.h"

namespace Kelvane {

class RectangleEmitter : public ParticleEmitter {
    CORE_DECLARE_CLASS(Kelvane::RectangleEmitter)
public:
    static constexpr const char* kScriptName = "RectangleEmitter";

    RectangleEmitter();
    RectangleEmitter(float x, float y, float width, float height);
    explicit RectangleEmitter(lua_State* state);
    RectangleEmitter(const RectangleEmitter& source) = default;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    const Math::Point2D& GetCorner(int index) const { return m_Corners[index]; }

    static const LuaMethodEntry<RectangleEmitter> s_ScriptMethods[];

private:
    Math::Point2D m_Corners[4];
};

} // namespace Kelvane
