// The vine family "vinea": segments "vinea0" to "vinea15", built and swung as the family "vine"
// (see Vines.h).
#pragma once

#include "game/world/Vines.h"
#include "game/world/WorldObjectOverrides.h"

class Vines_a : public Vines {
    CORE_DECLARE_CLASS(Vines_a)
public:
    static constexpr const char* kScriptName = "Vines_a";
    static constexpr bool kHasObjectScript = false;
    static constexpr const char* kPrefix = "vinea";
    static constexpr std::int32_t kLastSegment = 15;

    Vines_a() = default;
    explicit Vines_a(lua_State* state) : Vines(state) {}
    Vines_a(const Vines_a& source) : Vines(source) {}
    Vines_a& operator=(const Vines_a&) = delete;

    WORLD_OBJECT_OVERRIDES;
    const char* Prefix() const override { return kPrefix; }
    std::int32_t LastSegment() const override { return kLastSegment; }

    static const LuaMethodEntry<Vines_a> s_ScriptMethods[];
};
