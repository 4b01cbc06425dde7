// The vine family "vinee": segments "vinee0" to "vinee12", built and swung as the family "vine"
// (see Vines.h).
#pragma once

#include "game/world/Vines.h"
#include "game/world/WorldObjectOverrides.h"

class Vines_e : public Vines {
    CORE_DECLARE_CLASS(Vines_e)
public:
    static constexpr const char* kScriptName = "Vines_e";
    static constexpr bool kHasObjectScript = false;
    static constexpr const char* kPrefix = "vinee";
    static constexpr std::int32_t kLastSegment = 12;

    Vines_e() = default;
    explicit Vines_e(lua_State* state) : Vines(state) {}
    Vines_e(const Vines_e& source) : Vines(source) {}
    Vines_e& operator=(const Vines_e&) = delete;

    WORLD_OBJECT_OVERRIDES;
    const char* Prefix() const override { return kPrefix; }
    std::int32_t LastSegment() const override { return kLastSegment; }

    static const LuaMethodEntry<Vines_e> s_ScriptMethods[];
};
