// The last stage's camera: follows the character (y faster, the view 200 higher), lets
// the sun climb while the character lies on the goal, pushes its left limit along once the
// character, at power level 4, passes the cliff's edge, keeps the view above -200 until
// then, and sets the golden bird's call by the character's distance.
#pragma once

#include "framework/StateFields.h"
#include "game/app/Camera0Class.h"

#include <cstdint>

// The last stage camera's own state, after Camera0Class's; OnStart sets it to these start
// values.
struct Camera0Class_S2Fields {
    // The moving left limit; above 0 once the view moves on.
    std::int32_t minX = 0;
    // The lower limit of y, recomputed every frame while there is a character.
    std::int32_t minY = -200;
    // The upper limit of y.
    std::int32_t maxY = 724;
    // How far the sun has climbed from behind the mountains, at most 400 (y grows upwards).
    float sunOffset = 0.0f;

    KELVANE_STATE_FIELDS("the summit's camera", minX, minY, maxY, sunOffset)
};

class Camera0Class_S2 : public Camera0Class, public Camera0Class_S2Fields {
    CORE_DECLARE_CLASS(Camera0Class_S2)
public:
    static constexpr const char* kScriptName = "Camera0Class_S2";

    Camera0Class_S2() = default;
    explicit Camera0Class_S2(lua_State* state) : Camera0Class(state) {}
    Camera0Class_S2(const Camera0Class_S2& source) : Camera0Class(source) {}

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // Camera0Class's record, then Camera0Class_S2Fields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    // The limits and the sun at rest; the golden bird's call starts.
    void OnStart() override;
    void Update(float dt) override;

    static const LuaMethodEntry<Camera0Class_S2> s_ScriptMethods[];
};
