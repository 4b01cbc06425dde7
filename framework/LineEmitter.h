// An emitter along a segment, sending particles along the segment's left-hand normal.
#pragma once

#include "framework/ParticleEmitter.h"

namespace Kelvane {

// Holds the two ends of a segment and overrides GetPositionAndDirection to give a random point
// between them and the unit normal: a segment from (0, 0) to (2, 0) sends particles toward (0, 1).
class LineEmitter : public ParticleEmitter {
    CORE_DECLARE_CLASS(Kelvane::LineEmitter)
public:
    static constexpr const char* kScriptName = "LineEmitter";

    LineEmitter();
    LineEmitter(const Math::Point2D& start, const Math::Point2D& end);
    explicit LineEmitter(lua_State* state);
    LineEmitter(const LineEmitter& source) = default;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    const Math::Point2D& GetStart() const { return m_Start; }
    const Math::Point2D& GetEnd() const { return m_End; }

    static const LuaMethodEntry<LineEmitter> s_ScriptMethods[];

private:
    // Save writes the start before the end; Load replaces both or, when reading fails, neither.
    Math::Point2D m_Start;
    Math::Point2D m_End;
};

} // namespace Kelvane
