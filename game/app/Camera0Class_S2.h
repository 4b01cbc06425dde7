// The last stage's camera: follows the character (y faster, the view 200 higher), lets
// the sun climb while the character lies on the goal, pushes its left limit along once the
// character, at power level 4, passes the cliff's edge, keeps the view above -200 until
// then, and sets the golden bird's call by the character's distance.
#pragma once

#include "game/app/Camera0Class.h"

class Camera0Class_S2 : public Camera0Class {
    CORE_DECLARE_CLASS(Camera0Class_S2)
public:
    static constexpr const char* kScriptName = "Camera0Class_S2";

    Camera0Class_S2() = default;
    explicit Camera0Class_S2(lua_State* state) : Camera0Class(state) {}
    Camera0Class_S2(const Camera0Class_S2& source) : Camera0Class(source) {}

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void OnStart() override;
    void Update(float dt) override;

    static const LuaMethodEntry<Camera0Class_S2> s_ScriptMethods[];

    std::int32_t minY = -200;   // lower limit of y, recomputed every frame
    std::int32_t maxY = 724;
    float followX = 0.0f;
    float followY = 0.0f;
    std::int32_t minX = 0;      // moving left limit; above 0 once the view moves on
    float sunOffset = 0.0f;     // how far the sun has climbed from behind the mountains, at most 400 (y grows upwards)

protected:
    void SetFollowPoint(float x, float y) override {
        followX = x;
        followY = y;
    }
};
