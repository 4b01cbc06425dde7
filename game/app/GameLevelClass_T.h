// The level class of the tutorial's heads-up display: GameLevelClass's display with a hunger
// state of its own, its own player character class, and no bar drawn at the start.
#pragma once

#include "game/app/GameLevelClass.h"

class GameLevelClass_T : public GameLevelClass {
    CORE_DECLARE_CLASS(GameLevelClass_T)
public:
    static constexpr const char* kScriptName = "GameLevelClass_T";

    GameLevelClass_T() = default;
    // GameLevelClass_T.new(...): an empty level; the arguments are not read.
    explicit GameLevelClass_T(lua_State* state);

    int PushToLua(lua_State* state) override;
    void OnStart() override;
    void Update(float dt) override;

    static const LuaMethodEntry<GameLevelClass_T> s_ScriptMethods[];

    // This level's own hunger state (the base's three stay untouched).
    bool hungerRunning = false;
    float barX = 0.0f;
    float blinkStep = 0.0f;

protected:
    // The tutorial character's `dead` and its class's own `asleep`.
    Character FindCharacter() override;
};
