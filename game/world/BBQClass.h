// Roast food: lies where the level put it until the character squats next to it, then
// feeds the character 50 and refreshes its spear power. It has no machine.
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"
#include "game/world/WorldObjectOverrides.h"

#include <cstdint>

struct lua_State;
class LuaScript;

class BBQClass : public Kelvane::Sprite {
    CORE_DECLARE_CLASS(BBQClass)
public:
    static constexpr const char* kScriptName = "BBQClass";
    static constexpr bool kHasObjectScript = false;
    // What one piece adds to the game's food value.
    static constexpr float kFood = 50.0f;

    BBQClass() = default;
    // BBQClass.new(animation, ...): the animations in argument order.
    explicit BBQClass(lua_State* state);
    // The sprite part is copied; the members get their defaults when the copy starts.
    BBQClass(const BBQClass& source) : Kelvane::Sprite(source) {}
    BBQClass& operator=(const BBQClass&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    // Update: skipped while the game is paused; otherwise held still while the character is within reach, and
    // eaten when it squats there.
    WORLD_OBJECT_OVERRIDES;
    void OnEnd() override {}

    static const LuaMethodEntry<BBQClass> s_ScriptMethods[];

    std::int32_t reach = 0;      // half width of the eating window, pixels
    std::int32_t biasLeft = 0;   // window shifts toward the side the character faces (+-20)
    std::int32_t biasRight = 0;
};
