// The camera of the stage with the bull and the falling trees, the level object
// "camera0": eases towards the character, stays inside the stage's bounds, shakes when
// something heavy happens near it and sets the fire's volume by the character's distance.
// The other stages' cameras derive from it and share its helpers.
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Camera.h"
#include "framework/StateFields.h"

#include <cstdint>

struct lua_State;
class LuaScript;

namespace Kelvane {
class Sound;
}

// The camera's own state, shared by the stage variants: its record and the state hash
// hold it; OnStart puts the follow point on the character.
struct Camera0ClassFields {
    // The eased follow point; the shake never enters it.
    float followX = 0.0f;
    float followY = 0.0f;

    KELVANE_STATE_FIELDS("the camera", followX, followY)
};

class Camera0Class : public Kelvane::Camera, public Camera0ClassFields {
    CORE_DECLARE_CLASS(Camera0Class)
public:
    static constexpr const char* kScriptName = "Camera0Class";
    // Runs no script: its update is its own.
    static constexpr bool kHasObjectScript = false;

    // A field of view of 45 degrees.
    Camera0Class();
    // Camera0Class:new([field of view]): 45 degrees, or the first argument (degrees).
    // The stage variants' script constructors are this one.
    explicit Camera0Class(lua_State* state);
    // The camera part only: the follow point is set again by OnStart.
    Camera0Class(const Camera0Class& source) : Kelvane::Camera(source) {}
    Camera0Class& operator=(const Camera0Class&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The camera's record, then Camera0ClassFields. A camera read from a record is not
    // started again: it eases on from the follow point it had, wherever the shake or a
    // bound had put the view.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    // The follow point starts on the character.
    void OnStart() override;
    void OnEnd() override {}
    // One frame of camera logic; every step is per frame, dt is not used.
    void Update(float dt) override;

    static const LuaMethodEntry<Camera0Class> s_ScriptMethods[];

protected:
    // Helpers the stage variants share with this class.

    // The follow point moves by the given fractions of its distance to (x, y).
    void Ease(float x, float y, float fractionX, float fractionY);
    // Each limit on its own, in the order x upper, x lower, y upper, y lower.
    void Clamp(float maxX, float minX, float maxY, float minY);
    // The camera at a random offset of up to (kx, ky) from (baseX, baseY), the clamped
    // position truncated towards zero; y is drawn first. Every shake of a frame starts
    // from the same base, so the last one stands.
    void Shake(std::int32_t baseX, std::int32_t baseY, std::int32_t kx, std::int32_t ky);
    // 1 on the source, falling to 0 at `range` to either side, 0 beyond.
    static float DistanceVolume(float sourceX, float listenerX, float range);
    // The game's pause flag.
    static bool IsGamePaused();
    // The follow point starts on the character, or where the camera stands without one.
    void StartFollowOnCharacter();
};
