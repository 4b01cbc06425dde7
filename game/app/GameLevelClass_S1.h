// The level class of the waterfall stage's heads-up display: GameLevelClass's display and
// hunger state with its own player character class, and no bar drawn at the start.
#pragma once

#include "game/app/GameLevelClass.h"

class GameLevelClass_S1 : public GameLevelClass {
    CORE_DECLARE_CLASS(GameLevelClass_S1)
public:
    static constexpr const char* kScriptName = "GameLevelClass_S1";

    GameLevelClass_S1() = default;
    // GameLevelClass_S1.new(...): an empty level; the arguments are not read.
    explicit GameLevelClass_S1(lua_State* state);

    int PushToLua(lua_State* state) override;
    // Starts the hunger without drawing the bar; every frame is GameLevelClass's.
    void OnStart() override;

    static const LuaMethodEntry<GameLevelClass_S1> s_ScriptMethods[];

protected:
    // The stage-1 character: its `dead` and its `asleep`.
    Character FindCharacter() override;
};
