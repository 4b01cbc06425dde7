// The about screen's level: its one button "backToMain" is highlighted (its sprite shown)
// under the cursor, or for good once the left arrow has chosen it, until the right arrow.
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Level.h"

struct lua_State;
class LuaScript;

class CommonLevelsClass : public Kelvane::Level {
    CORE_DECLARE_CLASS(CommonLevelsClass)
public:
    static constexpr const char* kScriptName = "CommonLevelsClass";
    static constexpr bool kHasObjectScript = false;

    CommonLevelsClass() = default;
    // CommonLevelsClass.new(...): an empty level; the arguments are not read.
    explicit CommonLevelsClass(lua_State* state);

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    void OnStart() override;
    void OnEnd() override {}
    void Update(float dt) override;

    static const LuaMethodEntry<CommonLevelsClass> s_ScriptMethods[];

    // "backToMain" is chosen with the arrow keys.
    bool keySelected = false;
};
