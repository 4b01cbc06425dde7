// An emitter anywhere inside a rectangle, sending particles out of a side drawn at
// random. Corners as the rectangle emitter's.
#pragma once

#include "framework/ParticleEmitter.h"

namespace Kelvane {

class FilledRectangleEmitter : public ParticleEmitter {
    CORE_DECLARE_CLASS(Kelvane::FilledRectangleEmitter)
public:
    static constexpr const char* kScriptName = "FilledRectangleEmitter";

    FilledRectangleEmitter();
    FilledRectangleEmitter(float x, float y, float width, float height);
    explicit FilledRectangleEmitter(lua_State* state);
    FilledRectangleEmitter(const FilledRectangleEmitter& source) = default;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    const Math::Point2D& GetCorner(int index) const { return m_Corners[index]; }

    static const LuaMethodEntry<FilledRectangleEmitter> s_ScriptMethods[];

private:
    Math::Point2D m_Corners[4];
};

} // namespace Kelvane
