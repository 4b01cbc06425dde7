// The vine family "vinec": segments "vinec0" to "vinec6", built and swung as the family "vine"
// (see Vines.h), with their own joints and numbers.
#pragma once

#include "game/world/Vines.h"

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

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void OnStart() override;
    void Update(float dt) override;

    static const LuaMethodEntry<Vines_c> s_ScriptMethods[];

    Physics2D::Joint* nail = nullptr;
    Physics2D::Joint* spring = nullptr;
    std::int32_t lastSegment = 0;
    std::int32_t segmentNumber = 0;
};
