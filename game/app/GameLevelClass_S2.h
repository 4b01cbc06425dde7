// The level class of the last stage's heads-up display: GameLevelClass's display and
// hunger state with its own player character class, and no bar drawn at the start.
#pragma once

#include "game/app/GameLevelClass.h"

class GameLevelClass_S2 : public GameLevelClass {
    CORE_DECLARE_CLASS(GameLevelClass_S2)
public:
    static constexpr const char* kScriptName = "GameLevelClass_S2";

    GameLevelClass_S2() = default;
    // GameLevelClass_S2.new(...): an empty level; the arguments are not read.
    explicit GameLevelClass_S2(lua_State* state);

    int PushToLua(lua_State* state) override;
    void OnStart() override;
    void Update(float dt) override;

    static const LuaMethodEntry<GameLevelClass_S2> s_ScriptMethods[];

protected:
    // The stage's own character class: its `dead` and its `asleep`.
    Character FindCharacter() override;

private:
    // Once the stage's camera has begun to push its left limit (the closing part of the
    // stage), hunger stops for good. False while the level has no such camera.
    static bool CameraPushesLeftLimit();
};
