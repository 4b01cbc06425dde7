// What the monkey throws: a copy of the template "rfruit" flying straight at the character
// with a spin. Animation 0 is a fruit, harmless on contact, eaten by the squatting character
// for 10 food once it lies still; animation 1 is harmful: it kills the character it touches
// and bursts into 16 pieces of debris where it lands. The spear or a line of user id 4
// knocks either kind down under gravity. It carries a monkey's machine, cloned and saved
// with it, that never runs.
#pragma once

#include "game/world/MonkeyClass.h"

class MonkeyProjectile : public MonkeyClass {
    CORE_DECLARE_CLASS(MonkeyProjectile)
public:
    static constexpr const char* kScriptName = "MonkeyProjectile";
    static constexpr bool kHasObjectScript = false;
    static constexpr float kFood = 10.0f;
    // Below this height a fruit takes the lying collision Z; below kLandingY a projectile
    // touching the ground has landed.
    static constexpr double kLyingY = -50.0;
    static constexpr double kLandingY = -40.0;

    enum Animation : std::int32_t { kFruit = 0, kHarmful = 1 };

    MonkeyProjectile() = default;
    // MonkeyProjectile.new(animation, ...): as the monkey's.
    explicit MonkeyProjectile(lua_State* state);
    MonkeyProjectile(const MonkeyProjectile& source) : MonkeyClass(source) {}
    MonkeyProjectile& operator=(const MonkeyProjectile&) = delete;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void OnStart() override;
    void Update(float dt) override;

    static const LuaMethodEntry<MonkeyProjectile> s_ScriptMethods[];

    // Its own; the monkey's members of the same names stay unused in a projectile.
    Math::Vector2D savedVelocity;       // velocity of the last unpaused frame
    bool paused = false;
    bool wasPlaying = false;
    bool falling = false;               // knocked down: falls under gravity
    float savedAngularVelocity = 0.0f;  // spin of the last unpaused frame

private:
    // The pause, with the spin and a knocked-down projectile's gravity given back after it.
    bool HoldWhilePaused();
    // Its collision Z and what it may hit, renewed every frame.
    void SetUpCollision(std::int32_t kind);
};
