// The vine family "vined": segments "vined0" to "vined7", built and swung as the family "vine"
// (see Vines.h), with their own joints and numbers.
#pragma once

#include "game/world/Vines.h"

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

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void OnStart() override;
    void Update(float dt) override;

    static const LuaMethodEntry<Vines_d> s_ScriptMethods[];

    Physics2D::Joint* nail = nullptr;
    Physics2D::Joint* spring = nullptr;
    std::int32_t lastSegment = 0;
    std::int32_t segmentNumber = 0;
};
