// The player's spear: lies in the level until the character picks it up, is hidden in
// the hand, flies under gravity and drag towards the point under the mouse cursor when
// thrown, sticks into the ground with a small burst and a sound, and lies there marked by
// an arrow, with hints at the screen edges while it is out of view. MovingSM
// (SpearClassMovingSM.cpp) runs the hold, throw, landing and lying states. The stage
// variants (SpearClass_T, _S1, _S2) share this class's state, its machine's place
// included: one copy of each member.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/SmartPointer.h"
#include "framework/Sprite.h"
#include "framework/StateFields.h"
#include "framework/StateHash.h"
#include "framework/StateMachine.h"
#include "math/Vector2D.h"

#include <cstdint>

struct lua_State;
class LuaScript;

namespace Kelvane {
class GameObject;
}

// The spear's state, the stage variants' too: the record and the state hash hold these.
// OnStart sets them to these start values, except flightAngle, throwFrames and
// savedVelocity, which it leaves as they are.
struct SpearClassFields {
    // The character holds the spear and has not released it yet.
    bool inHand = false;
    // The throw velocity has been given.
    bool flying = false;
    // Degrees, atan(vy / vx), of the last flying frame.
    float flightAngle = 0.0f;
    // 0 thrown facing right, -180 facing left.
    float angleOffset = 0.0f;
    // Half-width of the character's pick-up box.
    std::int32_t pickUpReach = 48;
    // Held or thrown; false while it lies free.
    bool owned = true;
    // The spear met the ground tail first (inside the landing only).
    bool badLanding = false;
    // Frames in THROWING since the throw or the last respawn.
    std::int32_t throwFrames = 0;
    // Velocity at the start of the last unpaused frame.
    Math::Vector2D savedVelocity;
    // The game was paused on the previous frame.
    bool paused = false;

    KELVANE_STATE_FIELDS("the spear", inHand, flying, flightAngle, angleOffset, pickUpReach, owned, badLanding,
                         throwFrames, savedVelocity, paused)
};

class SpearClass : public Kelvane::Sprite, public SpearClassFields {
    CORE_DECLARE_CLASS(SpearClass)
    // The MovingSM steps shared with the stage variants (SpearSteps.h) use the helpers below.
    friend struct SpearSteps;

public:
    using Machine = Kelvane::StateMachine<SpearClass>;

    static constexpr const char* kScriptName = "SpearClass";
    // Runs no script: its update is its own.
    static constexpr bool kHasObjectScript = false;

    // MovingSM's states, in the machine's order (saved games keep it).
    static constexpr std::int32_t kHolding = 0;
    static constexpr std::int32_t kThrowing = 1;
    static constexpr std::int32_t kParticleEffect = 2;
    static constexpr std::int32_t kNotHolding = 3;

    // The registry's creator: no animations; the machine.
    SpearClass();
    // SpearClass:new(animation, ...): the animations in argument order, then the machine,
    // also without animations (its update and records need it).
    explicit SpearClass(lua_State* state);
    // The sprite part and a deep copy of the machine, owned by the copy. SpearClassFields
    // is not copied: OnStart sets it when the copy enters a level.
    SpearClass(const SpearClass& source);
    SpearClass& operator=(const SpearClass&) = delete;
    ~SpearClass() override;

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The sprite part, then MovingSM, then SpearClassFields. A record read refuses values
    // play cannot give: throwFrames outside 0..kLongestThrowFrames + 1, a flight angle,
    // angle offset, pick-up reach or saved velocity that is no number or out of bounds.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    // SpearClassFields and MovingSM.
    void AddToStateHash(Kelvane::StateHash& hash) override;
    // SpearClassFields to its start values (the variants' OnStart begins with this).
    void OnStart() override;
    void OnEnd() override {}
    void Update(float dt) override;

    // Puts the spear back in play at (x, y), or at the stage's default point for (0, 0):
    // forces removed, rotation 230, no sweep from the old place, the arrow shown above it.
    // The velocity is kept. Each stage puts it back its own way; the bull and the monkey
    // call it through this class.
    virtual void Respawn(std::int32_t x, std::int32_t y);

    // Neither in the hand nor in flight: landed, lying where its arrow marks it.
    bool LiesFree() const { return !inHand && !flying; }

    // MovingSM's steps (SpearClassMovingSM.cpp). A stage variant's machine takes the
    // touch, pick-up, lying and always-true steps from here unless it declares its own;
    // the tutorial's takes the hold and the lying entry too.
    void HoldingEnter(float dt);
    void ThrowingEnter(float dt);
    void ThrowingUpdate(float dt);
    void ParticleEffectEnter(float dt);
    void NotHoldingEnter(float dt);
    bool AimCondition(float dt);
    bool CancelCondition(float dt);
    bool TouchCondition(float dt);
    void NotHoldingUpdate(float dt);
    bool PickUpCondition(float dt);
    bool Always(float dt);

    static const LuaMethodEntry<SpearClass> s_ScriptMethods[];

    // The one machine that runs: this class's, or a stage variant's built from its own
    // steps (SpearSteps::BuildMachine) in its place.
    Core::SmartPointer<Machine> MovingSM;

protected:
    // The SpearClass part of a stage variant's record. That record has always held, after
    // the sprite part, this class's machine as built (it never ran in a variant), then
    // SpearClassFields; the variant's own machine follows. These write that place from a
    // machine built afresh, and read it into such a machine, checked and then dropped.
    void SaveVariantBasePart(Core::File& file);
    void LoadVariantBasePart(Core::File& file);

    // Helpers the stage variants share with this class.

    // A throw that has not landed after this many frames is put back.
    static constexpr std::int32_t kLongestThrowFrames = 300;
    // Character animations and frames the spear watches.
    static constexpr std::int32_t kCharacterStand = 0;
    static constexpr std::int32_t kCharacterAttack = 5;
    static constexpr std::int32_t kCharacterPickUp = 6;
    static constexpr std::int32_t kReleaseFrame = 3;
    // Cursor frames: idle, aiming (its animation starts here), no throw possible.
    static constexpr std::int32_t kCursorIdle = 0;
    static constexpr std::int32_t kCursorAimStart = 1;
    static constexpr std::int32_t kCursorNoThrow = 4;
    // The yes/no dialog is on its way in at this y or below: no aiming.
    static constexpr float kDialogClosedAbove = 400.0f;
    // Degrees: held and thrown facing right the sprite points along +x at this rotation.
    static constexpr float kHoldRotation = 270.0f;
    // ShowHints with no limit on the left hints.
    static constexpr float kNoHintLimit = 3.0e38f;

    // What the aim asks of the character (its stage's class holds these).
    struct AimInputs {
        bool asleep = false;
        bool squatRequested = false;
        bool dead = false;
        bool controlsEnabled = true;
        bool inAir = false;
        bool moving = false;
    };

    // The pause: true when this frame is paused (velocity 0, forces removed); on the first
    // frame after it the velocity of the last unpaused frame comes back. Then the
    // velocity is noted for the next pause.
    bool HoldForPause();
    // Where the mouse points, in world units relative to `reference`, through the view
    // of `camera` on the game's screen (integer, truncated towards zero).
    static void AimVector(const Kelvane::GameObject* camera, const Kelvane::GameObject& reference,
                          std::int32_t& dx, std::int32_t& dy);
    // The aim condition with its cursor: refused while the dialog comes in or the
    // character cannot throw; otherwise the cursor plays, and a left click while the
    // character stands still with the aim `dx` ahead of it starts a throw.
    static bool Aim(Kelvane::Sprite& character, const AimInputs& inputs, Kelvane::Sprite& cursor,
                    const Kelvane::Sprite& dialog, std::int32_t dx, bool spearFlying);
    // The screen-edge hints towards a `lying` spear out of view of `camera`; the left
    // ones only while the camera's x is below `leftHintsBelowX`.
    void ShowHints(const Kelvane::GameObject* camera, bool lying, float leftHintsBelowX) const;
    static void HideHints();
    // The arrow above the spear, at its first frame.
    void ShowArrow() const;
    // A copy of "spearTouch" named "spearTouchCopy" bursting where the template stands,
    // for 0.4 s, in layer 1 of the current level.
    static void MakeTouchBurst();
    // The velocity set to the direction (dx, dy) at the throw speed.
    void Launch(std::int32_t dx, std::int32_t dy);
    // Gravity and drag of a flying spear, in place of any other force.
    void ApplyFlightForces();
    // The rotation follows the flight direction; returns the flight angle (degrees,
    // atan(vy / vx)), or `previousAngle` while the spear does not move.
    float TurnWithFlight(float previousAngle, float offset);
    // A wall pushes the spear back for one short moment.
    void PushBackFromWall();
    // Velocity (0, 0) and no forces.
    void Stop();
    // Put at `place` without a sweep from the old one, at the respawn rotation, with the
    // arrow above it.
    void PlaceAt(const Math::Point2D& place);

private:
    // The SpearClass part's record with `machine` in the machine's place.
    void SavePart(Core::File& file, const Core::SmartPointer<Machine>& machine);
    void LoadPart(Core::File& file, const Core::SmartPointer<Machine>& machine);
};

// MovingSM over its four states, starting at NOTHOLDING, owned by `owner`.
Core::SmartPointer<SpearClass::Machine> BuildSpearMovingSM(SpearClass* owner);
