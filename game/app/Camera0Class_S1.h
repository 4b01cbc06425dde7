// The camera of the waterfall stage: follows the stage-1 character inside a left limit
// that moves on once the character is far enough right, sets the waterfall's volume by
// distance, and shakes on a charge and on the monkey's stomp (which takes the
// character's controls away).
#pragma once

#include "framework/StateFields.h"
#include "game/app/Camera0Class.h"

#include <cstdint>

// The waterfall camera's own state, after Camera0Class's; OnStart sets it to these start
// values.
struct Camera0Class_S1Fields {
    // The moving left limit of the camera's x.
    std::int32_t leftBound = -624;

    KELVANE_STATE_FIELDS("the waterfall's camera", leftBound)
};

class Camera0Class_S1 : public Camera0Class, public Camera0Class_S1Fields {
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
    // Camera0Class's record, then Camera0Class_S1Fields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    void OnStart() override;
    void Update(float dt) override;

    static const LuaMethodEntry<Camera0Class_S1> s_ScriptMethods[];
};
