// The camera of the waterfall stage: follows the stage-1 character inside a left limit
// that moves on once the character is far enough right, sets the waterfall's volume by
// distance, and shakes on a charge and on the monkey's stomp (which takes the
// character's controls away).
#pragma once

#include "game/app/Camera0Class.h"

#include <cstdint>

class Camera0Class_S1 : public Camera0Class {
    CORE_DECLARE_CLASS(Camera0Class_S1)
public:
    static constexpr const char* kScriptName = "Camera0Class_S1";
    static constexpr bool kHasObjectScript = false;

    Camera0Class_S1() = default;
    explicit Camera0Class_S1(lua_State* state) : Camera0Class(state) {}
    Camera0Class_S1(const Camera0Class_S1& source) : Camera0Class(source) {}
    Camera0Class_S1& operator=(const Camera0Class_S1&) = delete;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void OnStart() override;
    void Update(float dt) override;

    static const LuaMethodEntry<Camera0Class_S1> s_ScriptMethods[];

    // The moving left limit of the camera's x.
    std::int32_t leftBound = -624;
    // This class's own follow point.
    float followX = 0.0f;
    float followY = 0.0f;

protected:
    void SetFollowPoint(float x, float y) override {
        followX = x;
        followY = y;
    }
};
