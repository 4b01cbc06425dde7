// The about screen's level: its one button "backToMain" is highlighted (its sprite shown)
// under the cursor, or for good once the left arrow has chosen it, until the right arrow.
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Level.h"
#include "framework/StateFields.h"

struct lua_State;
class LuaScript;

// The about screen's keyboard choice: the level's record holds it after the level's own;
// OnStart clears it.
struct CommonLevelsClassFields {
    // "backToMain" is chosen with the arrow keys.
    bool keySelected = false;

    KELVANE_STATE_FIELDS("the level", keySelected)
};

class CommonLevelsClass : public Kelvane::Level, public CommonLevelsClassFields {
    CORE_DECLARE_CLASS(CommonLevelsClass)
public:
    static constexpr const char* kScriptName = "CommonLevelsClass";
    static constexpr bool kHasObjectScript = false;

    CommonLevelsClass() = default;
    // CommonLevelsClass.new(...): an empty level; the arguments are not read.
    explicit CommonLevelsClass(lua_State* state);

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    // The level's record, then CommonLevelsClassFields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AddToStateHash(Kelvane::StateHash& hash) const override;
    void OnStart() override;
    // The rectangles of the "back" button's and the cursor's click boxes, which no record
    // holds (one a script removed stays removed).
    void RebuildAfterLoad() override;
    void OnEnd() override {}
    void Update(float dt) override;

    static const LuaMethodEntry<CommonLevelsClass> s_ScriptMethods[];
};
