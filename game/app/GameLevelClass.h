// The level class of a stage: its heads-up display. The hunger bar "innerbar" shrinks as
// the game's food runs down and blinks when it is low, the mute icons switch the sound,
// the dialog's "yes" and "no" light up under the cursor, and hunger kills the player
// character. The tutorial and the two later stages use the variants, which differ in the
// character class they look for and in small steps (GameLevelClass_S1.h ...).
#pragma once

#include "core/LuaMethodEntry.h"
#include "framework/Level.h"
#include "framework/StateFields.h"

#include <cstdint>

struct lua_State;
class LuaScript;

namespace Kelvane {
class Sprite;
}

// The hunger display's state, shared by the stage variants: the level's record holds it
// after the level's own; OnStart sets it (the bar's place from the gauge).
struct GameLevelClassFields {
    // The hunger clock runs: food falls every unpaused frame.
    bool hungerRunning = false;
    // The x of the full hunger bar.
    float barX = 0.0f;
    // Opacity change per frame of the low-hunger blink.
    float blinkStep = 0.0f;

    KELVANE_STATE_FIELDS("the level's hunger bar", hungerRunning, barX, blinkStep)
};

class GameLevelClass : public Kelvane::Level, public GameLevelClassFields {
    CORE_DECLARE_CLASS(GameLevelClass)
public:
    static constexpr const char* kScriptName = "GameLevelClass";
    static constexpr bool kHasObjectScript = false;

    GameLevelClass() = default;
    // GameLevelClass.new(...): an empty level; the arguments are not read.
    explicit GameLevelClass(lua_State* state);

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    // The level's record, then GameLevelClassFields. A level read from a saved game is
    // not started again: the hunger goes on from the fields read, with the game's food.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AddToStateHash(Kelvane::StateHash& hash) const override;
    void OnStart() override;
    // The rectangles of the dialog's, the mute icons' and the cursor's click boxes, which no
    // record holds (one a script removed stays removed);
    // for a record of the first version, which holds no fields, the hunger too (below).
    void RebuildAfterLoad() override;
    void OnEnd() override {}
    void Update(float dt) override;

    static const LuaMethodEntry<GameLevelClass> s_ScriptMethods[];

    // The bar step: "innerbar" scaled and moved for `food`, its full place at `barX`.
    static void DrawBar(Kelvane::Sprite& bar, float barX, float food);

    // Where each start of a level seeds the creatures' whims from: the clock, so that each
    // visit plays differently. A test that plays levels by script gives its own, so that
    // every run meets the same throws and flights; null gives the clock back.
    using WhimSeedSource = std::uint32_t (*)();
    static void SetWhimSeedSource(WhimSeedSource source);

protected:
    // The player character of the level, as far as hunger is concerned, found again on
    // every use.
    struct Character {
        // Derived: looked up each frame. Null: the level holds no character of its class.
        bool* dead = nullptr;
        // Derived: looked up each frame. The character sleeps.
        bool asleep = false;
    };

    // Start: the food full, the bar at its full place (drawn when `drawBar`), the cursor
    // at its first frame, and the volume handle moved to the game's slider place.
    void StartHunger(bool drawBar);
    // Step 1 of every frame: the mute icons and the dialog's highlights.
    void UpdateButtons();
    // Steps 2 to 5: nothing while paused; the hunger clock, the bar and its blink.
    void UpdateHunger();
    // A game of the first record version holds neither the fields nor the food: the food
    // is read off the bar's width (a bar at its thinnest keeps the running game's), the
    // bar's full place worked back from where the bar step put it, the blink begun when
    // the food is low, and the clock runs when the character is up.
    void ResumeHungerFromBar();

    // "character" of the class that goes with this level class (the stage character here;
    // each variant looks for its own). A level without it neither dies of hunger nor stops
    // the clock.
    virtual Character FindCharacter();

private:
    // Derived: set by every load from the record's version, and cleared by the rebuild
    // after it. The record was of the first version: the rebuild resumes the hunger from
    // the bar.
    bool m_FirstVersionRecord = false;
};
