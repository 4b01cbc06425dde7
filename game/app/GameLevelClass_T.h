// The level class of the tutorial's heads-up display: GameLevelClass's display and
// hunger state with its own player character class, and no bar drawn at the start.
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
    // Starts the hunger without drawing the bar; every frame is GameLevelClass's.
    void OnStart() override;

    static const LuaMethodEntry<GameLevelClass_T> s_ScriptMethods[];

protected:
    // The tutorial character's `dead` and its `asleep`.
    Character FindCharacter() override;
};
