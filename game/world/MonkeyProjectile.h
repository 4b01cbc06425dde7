// What the monkey throws: a copy of the template "rfruit" flying straight at the character
// with a spin. Animation 0 is a fruit, harmless on contact, eaten by the squatting character
// for 10 food once it lies still; animation 1 is harmful: it kills the character it touches
// and bursts into 16 pieces of debris where it lands. The spear or a line of user id 4
// knocks either kind down under gravity. It carries a monkey's machine, cloned and saved
// with it, that never runs.
#pragma once

#include "framework/StateFields.h"
#include "game/world/MonkeyClass.h"
#include "game/world/WorldObjectOverrides.h"

// The projectile's own state beyond the monkey's MonkeyFields (whose pause fields it uses):
// its record and the state hash hold these.
struct MonkeyProjectileFields {
    bool falling = false;               // knocked down: falls under gravity
    float savedAngularVelocity = 0.0f;  // spin of the last unpaused frame

    KELVANE_STATE_FIELDS("the monkey's projectile", falling, savedAngularVelocity)
};

class MonkeyProjectile : public MonkeyClass, public MonkeyProjectileFields {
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

    // Save and Load: the monkey's record, then MonkeyProjectileFields.
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    // Nothing to rebuild after a load: every update gives its collision settings anew
    // before the collision step reads them, and the physics record keeps a knocked-down
    // projectile's gravity. The monkey's machine never runs in a projectile: the monkey's
    // rebuild leaves it alone.

    static const LuaMethodEntry<MonkeyProjectile> s_ScriptMethods[];

private:
    // The pause, with the spin and a knocked-down projectile's gravity given back after it.
    bool HoldWhilePaused();
    // Its collision Z and what it may hit, renewed every frame.
    void SetUpCollision(std::int32_t kind);
};
