// The tutorial's camera "camera0": eases towards the tutorial character and stays inside
// the tutorial's narrow bounds. No sound, no shake.
#pragma once

#include "game/app/Camera0Class.h"

class Camera0Class_T : public Camera0Class {
    CORE_DECLARE_CLASS(Camera0Class_T)
public:
    static constexpr const char* kScriptName = "Camera0Class_T";
    static constexpr bool kHasObjectScript = false;

    Camera0Class_T() = default;
    explicit Camera0Class_T(lua_State* state) : Camera0Class(state) {}
    Camera0Class_T(const Camera0Class_T& source) : Camera0Class(source) {}
    Camera0Class_T& operator=(const Camera0Class_T&) = delete;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // Start, record and state: Camera0Class's follow point is all it keeps.
    void Update(float dt) override;

    static const LuaMethodEntry<Camera0Class_T> s_ScriptMethods[];
};
