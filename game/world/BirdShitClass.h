// A bird dropping: copies of the template "birdshit" are thrown at the character; one
// that hits it kills it, and a dropping vanishes on the ground, walls, pits and the
// visible spear.
#pragma once

#include "game/world/BirdClass.h"

class BirdShitClass : public BirdClass {
    CORE_DECLARE_CLASS(BirdShitClass)
public:
    static constexpr const char* kScriptName = "BirdShitClass";
    static constexpr bool kHasObjectScript = false;

    BirdShitClass() = default;
    explicit BirdShitClass(lua_State* state);
    BirdShitClass(const BirdShitClass& source) : BirdClass(source) {}
    BirdShitClass& operator=(const BirdShitClass&) = delete;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // Gives no defaults: a copy keeps the velocity it was thrown with.
    void OnStart() override {}
    void Update(float dt) override;

    static const LuaMethodEntry<BirdShitClass> s_ScriptMethods[];
};
