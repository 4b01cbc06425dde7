// A climbable vine: a chain of segment sprites named by a family prefix and their number
// ("vine0", "vine1", ... "vine15"). The top segment, number 0, builds the chain when it
// starts: it nails itself to the world, numbers every segment, joins each one to the next
// with a stiff damped spring and gives every segment gravity and a light drag; from then on
// the physics swings the vine. The stage character climbs it, reading the top segment's
// `lastIndex` and every segment's `index` and position.
//
// `Vines_a` to `Vines_e` are the other families, with this class's members and their own
// prefix and length; a family's segments are looked up with the family's own class:
// FindObject<Vines_c>("vinec0").
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"
#include "framework/StateFields.h"
#include "game/world/WorldObjectOverrides.h"

#include <cstdint>

struct lua_State;
class LuaScript;

namespace Physics2D {
class Joint;
}

// A segment's own state, the same in every family: its record and the state hash hold
// these. The top segment numbers the others at its start, so a segment's start leaves its
// `index` as it is.
struct VinesFields {
    std::int32_t lastIndex = 0;  // number of the family's lowest segment
    std::int32_t index = 0;      // this segment's place, 0 at the top
    bool paused = false;         // the game pause holds this segment

    KELVANE_STATE_FIELDS("the vine", lastIndex, index, paused)
};

class Vines : public Kelvane::Sprite, public VinesFields {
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
    // OnStart: sets `lastIndex`; the top segment also builds the chain.
    // Update: keeps the top segment upright and holds every segment still while the game pauses.
    // Save and Load: the sprite part, then VinesFields (the physics record keeps the joints
    // and forces).
    WORLD_OBJECT_OVERRIDES;
    WORLD_OBJECT_RECORD_OVERRIDES;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    // The top segment's refusal of the climber, which its start gave.
    void RebuildAfterLoad() override;
    void OnEnd() override {}

    // The family's segment name prefix and the number of its lowest segment.
    virtual const char* Prefix() const { return kPrefix; }
    virtual std::int32_t LastSegment() const { return kLastSegment; }

    static const LuaMethodEntry<Vines> s_ScriptMethods[];

    // The joints belong to the physics engine, whose record keeps them. These only mark,
    // while the top segment builds the chain at its start, that they were made; a loaded
    // segment is never started again, and a copy has none.
    Physics2D::Joint* nail = nullptr;    // Derived: the top segment's pin to the world, see above
    Physics2D::Joint* spring = nullptr;  // Derived: the spring to the next segment (none on the lowest)
};
