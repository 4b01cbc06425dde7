// The vine family "vined": segments "vined0" to "vined7", built and swung as the family "vine"
// (see Vines.h).
#pragma once

#include "game/world/Vines.h"
#include "game/world/WorldObjectOverrides.h"

class Vines_d : public Vines {
    CORE_DECLARE_CLASS(Vines_d)
public:
    static constexpr const char* kScriptName = "Vines_d";
    static constexpr bool kHasObjectScript = false;
    static constexpr const char* kPrefix = "vined";
    static constexpr std::int32_t kLastSegment = 7;

    Vines_d() = default;
    explicit Vines_d(lua_State* state) : Vines(state) {}
    Vines_d(const Vines_d& source) : Vines(source) {}
    Vines_d& operator=(const Vines_d&) = delete;

    WORLD_OBJECT_OVERRIDES;
    const char* Prefix() const override { return kPrefix; }
    std::int32_t LastSegment() const override { return kLastSegment; }

    static const LuaMethodEntry<Vines_d> s_ScriptMethods[];
};
