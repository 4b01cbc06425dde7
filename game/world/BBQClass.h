// Roast food: lies where the level put it until the character squats next to it, then
// feeds the character 50 and refreshes its spear power. It has no machine. Base of the
// tutorial's pineapple and of the mushrooms, which eat with its window.
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"
#include "framework/StateFields.h"
#include "game/world/WorldObject.h"
#include "game/world/WorldObjectOverrides.h"

#include <cstdint>

struct lua_State;
class LuaScript;

// The eating window of the roast food and of the classes derived from it: their records
// and the state hash hold these; OnStart sets them to these start values.
struct BBQFields {
    std::int32_t reach = WorldObject::kReach;  // half width of the eating window, pixels
    std::int32_t biasLeft = 0;                 // window shifts toward the side the character faces (+-20)
    std::int32_t biasRight = 0;

    KELVANE_STATE_FIELDS("the roast", reach, biasLeft, biasRight)
};

class BBQClass : public Kelvane::Sprite, public BBQFields {
    CORE_DECLARE_CLASS(BBQClass)
public:
    static constexpr const char* kScriptName = "BBQClass";
    static constexpr bool kHasObjectScript = false;
    // What one piece adds to the game's food value.
    static constexpr float kFood = 50.0f;

    BBQClass() = default;
    // BBQClass.new(animation, ...): the animations in argument order.
    explicit BBQClass(lua_State* state);
    // The sprite part is copied; the window gets its start values when the copy starts.
    BBQClass(const BBQClass& source) : Kelvane::Sprite(source) {}
    BBQClass& operator=(const BBQClass&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    // Update: skipped while the game is paused; otherwise held still while the character is within reach, and
    // eaten when it squats there.
    // Save and Load: the sprite's record, then BBQFields.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnEnd() override {}

    static const LuaMethodEntry<BBQClass> s_ScriptMethods[];
};
