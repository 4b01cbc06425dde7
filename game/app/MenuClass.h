// The main menu: highlights "play", "credit" and "exit" under the cursor or by the arrow
// keys (a button is highlighted by showing its sprite), and mutes or unmutes with the
// "vol_1" and "vol_0" icons. Clicks and Enter are acted on by the game's flow, which
// tests which button sprite is visible.
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Level.h"
#include "framework/StateFields.h"

#include <cstdint>

struct lua_State;
class LuaScript;

// The menu's keyboard choice: the level's record holds it after the level's own; OnStart
// clears it.
struct MenuClassFields {
    // The button chosen with the arrow keys: 0 none, 1 "play", 2 "credit", 3 "exit".
    std::int32_t selected = 0;
    // An arrow key has been used on this visit of the menu.
    bool keyboardUsed = false;

    KELVANE_STATE_FIELDS("the menu", selected, keyboardUsed)
};

class MenuClass : public Kelvane::Level, public MenuClassFields {
    CORE_DECLARE_CLASS(MenuClass)
public:
    static constexpr const char* kScriptName = "MenuClass";
    static constexpr bool kHasObjectScript = false;

    MenuClass() = default;
    // MenuClass.new(...): an empty level; the arguments are not read.
    explicit MenuClass(lua_State* state);

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    // The level's record, then MenuClassFields; a choice outside 0 to 3 is refused.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AddToStateHash(Kelvane::StateHash& hash) const override;
    // Hides the tutorial's loading screen and forgets the keyboard's choice.
    void OnStart() override;
    // The rectangles of the buttons' and the cursor's click boxes, which no record holds (one
    // a script removed stays removed).
    void RebuildAfterLoad() override;
    void OnEnd() override {}
    void Update(float dt) override;

    static const LuaMethodEntry<MenuClass> s_ScriptMethods[];

private:
    void StepSelection();
};
