// A rock in the character's way: the charging character (walk force 480) breaks it once.
// It plays "rock", disappears, stops colliding with collision Z 0 and scatters 32 pieces
// of debris. Base of the water.
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"

struct lua_State;
class LuaScript;

class Rock_S1 : public Kelvane::Sprite {
    CORE_DECLARE_CLASS(Rock_S1)
public:
    static constexpr const char* kScriptName = "Rock_S1";
    static constexpr bool kHasObjectScript = false;
    // The character's walk force while it charges: only a charge breaks the rock.
    static constexpr std::int32_t kChargeForce = 480;

    Rock_S1() = default;
    // Rock_S1.new(animation, ...): the animations in argument order.
    explicit Rock_S1(lua_State* state);
    Rock_S1(const Rock_S1& source) : Kelvane::Sprite(source) {}
    Rock_S1& operator=(const Rock_S1&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float dt) override;

    static const LuaMethodEntry<Rock_S1> s_ScriptMethods[];
};
