// The vine family "vineb": segments "vineb0" to "vineb16", built and swung as the family "vine"
// (see Vines.h).
#pragma once

#include "game/world/Vines.h"
#include "game/world/WorldObjectOverrides.h"

class Vines_b : public Vines {
    CORE_DECLARE_CLASS(Vines_b)
public:
    static constexpr const char* kScriptName = "Vines_b";
    static constexpr bool kHasObjectScript = false;
    static constexpr const char* kPrefix = "vineb";
    static constexpr std::int32_t kLastSegment = 16;

    Vines_b() = default;
    explicit Vines_b(lua_State* state) : Vines(state) {}
    Vines_b(const Vines_b& source) : Vines(source) {}
    Vines_b& operator=(const Vines_b&) = delete;

    WORLD_OBJECT_OVERRIDES;
    const char* Prefix() const override { return kPrefix; }
    std::int32_t LastSegment() const override { return kLastSegment; }

    static const LuaMethodEntry<Vines_b> s_ScriptMethods[];
};
