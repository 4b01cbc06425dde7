// The vine family "vinec": segments "vinec0" to "vinec6", built and swung as the family "vine"
// (see Vines.h).
#pragma once

#include "game/world/Vines.h"
#include "game/world/WorldObjectOverrides.h"

class Vines_c : public Vines {
    CORE_DECLARE_CLASS(Vines_c)
public:
    static constexpr const char* kScriptName = "Vines_c";
    static constexpr bool kHasObjectScript = false;
    static constexpr const char* kPrefix = "vinec";
    static constexpr std::int32_t kLastSegment = 6;

    Vines_c() = default;
    explicit Vines_c(lua_State* state) : Vines(state) {}
    Vines_c(const Vines_c& source) : Vines(source) {}
    Vines_c& operator=(const Vines_c&) = delete;

    WORLD_OBJECT_OVERRIDES;
    const char* Prefix() const override { return kPrefix; }
    std::int32_t LastSegment() const override { return kLastSegment; }

    static const LuaMethodEntry<Vines_c> s_ScriptMethods[];
};
