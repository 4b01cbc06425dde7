// The handle of the in-game dialog's volume slider: pressed while under the cursor, it
// follows the cursor along its track "barslider" until the button is let go, and its place
// on the track is the game's volume (0 at the left end, 1 at the right end).
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Sprite.h"
#include "framework/StateFields.h"

#include <cstdint>

struct lua_State;
class LuaScript;

// The handle's own state: its record and the state hash hold it; OnStart clears it.
struct VolSliderFields {
    // The handle is being dragged.
    bool dragging = false;

    KELVANE_STATE_FIELDS("the volume slider", dragging)
};

class VolSlider : public Kelvane::Sprite, public VolSliderFields {
    CORE_DECLARE_CLASS(VolSlider)
public:
    static constexpr const char* kScriptName = "VolSlider";
    static constexpr bool kHasObjectScript = false;

    VolSlider() = default;
    // VolSlider.new(animation, ...): the animations in argument order.
    explicit VolSlider(lua_State* state);
    // The sprite part is copied; the copy starts undragged.
    VolSlider(const VolSlider& source) : Kelvane::Sprite(source) {}
    VolSlider& operator=(const VolSlider&) = delete;

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    // The sprite's record, then VolSliderFields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AddToStateHash(Kelvane::StateHash& hash) override;
    // Takes its place on the track from the game's volume.
    void OnStart() override;
    // The place of the volume in use becomes the one the handle keeps to from the next
    // frame: a load keeps the player's setting, and the handle where it was saved.
    void RebuildAfterLoad() override;
    void OnEnd() override {}
    void Update(float dt) override;

    static const LuaMethodEntry<VolSlider> s_ScriptMethods[];

    // Derived: a constant, set by the constructor and again by OnStart. Half the track's
    // length: the handle moves from the track's x - halfRange to x + halfRange.
    std::int32_t halfRange = 100;

private:
    void PlaceOnVolume();
    // The x on the track that shows the game's volume; `otherwise` without a track.
    float PlaceOfVolume(float otherwise) const;
};
