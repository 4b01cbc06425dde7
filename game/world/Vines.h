// A climbable vine: a chain of segment sprites named by a family prefix and their number
// ("vine0", "vine1", ... "vine15"). The top segment, number 0, builds the chain when it
// starts: it nails itself to the world, numbers every segment, joins each one to the next
// with a stiff damped spring and gives every segment gravity and a light drag; from then on
// the physics swings the vine. The stage character climbs it, reading the top segment's
// `lastSegment` and every segment's `segmentNumber` and position.
//
// `Vines_a` to `Vines_e` are the other families. Each keeps its own `nail`, `spring`,
// `lastSegment` and `segmentNumber` (only `paused` is shared with this part), so a family's
// segments are looked up with the family's own class: FindObject<Vines_c>("vinec0").
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"

#include <cstdint>

struct lua_State;
class LuaScript;

namespace Physics2D {
class Joint;
}

class Vines : public Kelvane::Sprite {
    CORE_DECLARE_CLASS(Vines)
public:
    static constexpr const char* kScriptName = "Vines";
    static constexpr bool kHasObjectScript = false;
    // The family: segment name prefix and the number of its lowest segment.
    static constexpr const char* kPrefix = "vine";
    static constexpr std::int32_t kLastSegment = 15;

    Vines() = default;
    // Vines.new(animation, ...): the animations in argument order; no joints yet.
    explicit Vines(lua_State* state);
    // The sprite part only: a copy has no joints and is numbered when a top segment starts.
    Vines(const Vines& source) : Kelvane::Sprite(source) {}
    Vines& operator=(const Vines&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // Sets `lastSegment`; the top segment also builds the chain.
    void OnStart() override;
    void OnEnd() override {}
    // Keeps the top segment upright and holds every segment still while the game pauses.
    void Update(float dt) override;

    static const LuaMethodEntry<Vines> s_ScriptMethods[];

    // The joints belong to the physics engine; these only record that they were made.
    Physics2D::Joint* nail = nullptr;     // the top segment's pin to the world
    Physics2D::Joint* spring = nullptr;   // the spring to the next segment; none on the lowest
    std::int32_t lastSegment = 0;         // number of the family's lowest segment
    std::int32_t segmentNumber = 0;       // this segment's place, 0 at the top
    bool paused = false;                  // the game pause holds this segment
};
