// A stretch of water: in every frame the character touches it, it plays "drowned" from
// the start and throws up 64 droplets around the character. The character drowns itself
// on touching a sprite named "water"; the water never breaks like the rock.
#pragma once

#include "game/world/Rock_S1.h"

class Water_S1 : public Rock_S1 {
    CORE_DECLARE_CLASS(Water_S1)
public:
    static constexpr const char* kScriptName = "Water_S1";
    static constexpr bool kHasObjectScript = false;

    Water_S1() = default;
    explicit Water_S1(lua_State* state);
    Water_S1(const Water_S1& source) : Rock_S1(source) {}
    Water_S1& operator=(const Water_S1&) = delete;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Update(float dt) override;

    static const LuaMethodEntry<Water_S1> s_ScriptMethods[];
};
