// The game's mouse cursor: a sprite named "cursor" that follows the mouse in place of the
// GUI's own cursor. Every click of the game is this sprite overlapping a button sprite
// when the left button goes down. The screen classes choose its frame; frame 3 is never
// kept (it shows as frame 1).
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"

struct lua_State;
class LuaScript;

class cursorClass : public Kelvane::Sprite {
    CORE_DECLARE_CLASS(cursorClass)
public:
    static constexpr const char* kScriptName = "cursorClass";
    // Runs no script: its update is its own.
    static constexpr bool kHasObjectScript = false;

    cursorClass() = default;
    // cursorClass.new(animation, ...): the animations in argument order.
    explicit cursorClass(lua_State* state);
    // The sprite part is copied.
    cursorClass(const cursorClass& source) = default;
    cursorClass& operator=(const cursorClass&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void OnStart() override {}
    void OnEnd() override {}
    // Hides the GUI's cursor and puts this one under the mouse, with the middle of the
    // level's first viewport at (0, 0).
    void Update(float dt) override;

    static const LuaMethodEntry<cursorClass> s_ScriptMethods[];
};
