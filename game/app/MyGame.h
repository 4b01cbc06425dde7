// The game's application: the framework game with the values the whole game shares, the
// levels-management state machine that runs the logo, menu, about screen, tutorial and
// stages, the per-frame game hook and the contact filter.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "framework/Game.h"
#include "framework/StateFields.h"
#include "framework/StateMachine.h"

#include <cstdint>
#include <vector>

struct lua_State;
class LuaScript;

namespace Kelvane {
class GameObject;
}

// The shared values that are the game's state: a saved game keeps them and the state
// hash covers them.
struct MyGameFields {
    float food = 0.0f;               // hunger: 100 full, at or below 1 game over, -100 and below the ending
    bool levelComplete = false;      // the player finished the level
    std::int32_t menuChoice = 0;     // keyboard choice: 0 none, 1 play, 2 credits, 3 back to the menu
    std::int32_t logoPhase = 0;      // logo sequence: negative waiting, 0 fade in and hold, 1 fade out
    std::int32_t logoCounter = 0;    // frames counted by the logo sequence
    bool pause = false;              // the yes/no dialog is on screen

    KELVANE_STATE_FIELDS("the game", food, levelComplete, menuChoice, logoPhase, logoCounter, pause)
};

class MyGame : public Kelvane::Game, public MyGameFields {
public:
    static constexpr const char* kScriptName = "MyGame";
    // The level the game starts on: the logo.
    static constexpr std::uint32_t kStartingLevel = 6;
    // The window's title while the game loads and its logo runs, and from the menu on.
    static constexpr const char* kLoadingTitle = "(Loading Game) VARDELUNE";
    static constexpr const char* kTitle = "VARDELUNE v3.0";

    // Builds the framework game over `factory` (counted from then on), paces frames at 60
    // per second, sets the volume, the physics scale and accuracy, the title and icon, and
    // builds the levels-management machine. The shared values are set by OnStart.
    MyGame(Kelvane::LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startingLevel);
    // Closes the script engine: every script goes with the game.
    ~MyGame() override;

    int PushToLua(lua_State* state) override;

    // At the first frame, before the starting level's own start: the shared values'
    // start values.
    void OnStart() override;
    // The per-frame game hook: pause, the levels-management machine, music, the game-over
    // fade, the dialog, the master volume and the global keys.
    void PreLevelUpdate(float dt) override;
    // Picks the rule set of the current level (MyGameContactRules.cpp).
    bool ContactFilter(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) override;
    bool ContactRulesLevel0(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction);
    bool ContactRulesLevel1(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction);
    bool ContactRulesLevel2(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction);
    bool ContactRulesLevel5(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction);

    // True when the current level's sprite "cursor" overlaps (bounding rectangles) the
    // object named `name` in this frame's collision results and the left mouse button
    // went down this frame.
    bool IsClicked(Core::String name);

    Kelvane::StateMachine<MyGame>* GetLevelsManagementSM() const { return levelsManagementSM.Get(); }

    // The levels-management machine's steps (MyGameLevelsManagementSM.cpp), in the
    // order of its states.
    void LogoStart(float dt);
    void LogoUpdate(float dt);
    void AboutStart(float dt);
    void AboutUpdate(float dt);
    void Level1Start(float dt);
    void Level2Start(float dt);
    void Level0Start(float dt);
    void StageUpdate(float dt);
    void MenuStart(float dt);
    void MenuUpdate(float dt);
    void TutorialStart(float dt);
    void TutorialUpdate(float dt);
    bool LogoFinishedOrSkipped(float dt);
    bool BackToMainMenu(float dt);
    bool PlayChosen(float dt);
    bool CreditsChosen(float dt);
    bool GameOverOrYes(float dt);
    bool EndOfStage2(float dt);
    bool LevelCompleted(float dt);

    // ObjectFunction(name, results, ...) of scripts: calls the global function `name` of
    // `script` with the arguments from the third on and hands back `results` values.
    // Nothing without a script; a failed call hands back nothing and leaves the script's
    // stack as it was.
    static int CallScriptFunction(LuaScript* script, lua_State* state);
    int ScriptObjectFunction(lua_State* state);
    static const LuaMethodEntry<MyGame> s_ScriptMethods[];

    // The shared values, read and written by the game's classes through GetMyGame.
    // The player's sound settings; a load keeps the ones in use.
    float volume = 0.0f;             // the volume setting, 0 to 1
    bool mute = false;
    float sliderX = 0.0f;            // x of the volume slider's handle "barhandle"
    Core::SmartPointer<Kelvane::StateMachine<MyGame>> levelsManagementSM;

protected:
    // The saved game ends with the levels-management machine's record and the shared
    // values of MyGameFields. A load reads them into copies and takes them over only once
    // the whole save was sound and has replaced the running game.
    void SaveApplicationRecord(Core::File& file) override;
    bool LoadApplicationRecord(Core::File& file) override;
    void CommitApplicationRecord() override;
    void AddApplicationToStateHash(Kelvane::StateHash& hash) const override;
    // A load restarts the script engine and builds the script API again before the
    // framework game's record is read, then reads the machine's: every script and binding
    // is the saved game's, not what the running game's scripts left. The file is read whole
    // and checked first, and the running scripts come back untouched when it is refused.
    bool RestartsScriptsOnLoad() const override { return true; }
    void PrepareRestartedScripts() override;

private:
    // The machine's record of a load under way, applied at its commit.
    std::vector<std::uint8_t> m_LoadedMachineRecord;
    // The shared values of a load under way; a save from before they were kept leaves
    // the running ones.
    MyGameFields m_LoadedState;
    bool m_LoadedStateRead = false;
    void UpdatePause();
    void KeepMusicAlive();
    void RunGameOverFade();
    void OpenDialog();
    void ApplyMasterVolume();
    void CloseDialogOnNo();
};

// The running application; null while none exists. The game's classes use it every frame.
MyGame* GetMyGame();
