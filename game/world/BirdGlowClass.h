// A glow that shrinks to nothing: the level keeps a template "birdcharge" out of sight
// (x at or left of -500, where it never shrinks), and copies of it placed in view shrink
// by 0.04 a frame until they are gone.
#pragma once

#include "game/world/BirdClass.h"

class BirdGlowClass : public BirdClass {
    CORE_DECLARE_CLASS(BirdGlowClass)
public:
    static constexpr const char* kScriptName = "BirdGlowClass";
    static constexpr bool kHasObjectScript = false;

    BirdGlowClass() = default;
    explicit BirdGlowClass(lua_State* state);
    BirdGlowClass(const BirdGlowClass& source) : BirdClass(source) {}
    BirdGlowClass& operator=(const BirdGlowClass&) = delete;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // Gives no defaults: the glow uses none of the bird's members.
    void OnStart() override {}
    void Update(float dt) override;

    static const LuaMethodEntry<BirdGlowClass> s_ScriptMethods[];
};
