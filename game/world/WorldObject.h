// The routines that every creature and world object of the game repeats: the pause forms,
// the reach test against the player character, the fall forces, the fade-in, the standard
// machine conditions, cloning a template object into layer 1, sounds by name, and the
// plumbing of the classes' own state machines (clone, save, load) and script constructors.
// Each class keeps its own members (`paused`, `savedVelocity`, `reach`, ...) and hands them
// to these routines, so a class's data stays a plain list of members.
#pragma once

#include "core/File.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "framework/StateFields.h"
#include "framework/StateHash.h"
#include "framework/StateMachine.h"
#include "math/Vector2D.h"

#include <cstdint>
#include <functional>

struct lua_State;

namespace Kelvane {
class GameObject;
class Sprite;
} // namespace Kelvane

namespace WorldObject {

// ---------------------------------------------------------------------------------------
// Names and values the classes share

constexpr const char* kCharacterName = "character";
constexpr const char* kSpearName = "spear";
// The character's squat animation: food is eaten only while it shows.
constexpr std::int32_t kSquatAnimation = 3;
// `reach` of every class that declares it, in pixels.
constexpr std::int32_t kReach = 30;
// How far the reach window leans towards the side the character faces, in pixels.
constexpr std::int32_t kReachBias = 20;
// The layer that template clones (effects, droppings, projectiles) are added to.
constexpr std::uint32_t kCloneLayer = 1;

// ---------------------------------------------------------------------------------------
// Pause: the game's pause flag is read every frame. Each class uses one of three forms.

// The game's pause flag; false without a running game.
bool IsGamePaused();

// The object's body velocity, or (0, 0) without a body.
Math::Vector2D CurrentVelocity(const Kelvane::GameObject& object);

// Skip: true while the game is paused; Update then returns at once.
inline bool SkipWhilePaused() { return IsGamePaused(); }

// Hold: while the game is paused the object is stopped (velocity (0, 0), no forces),
// `paused` is set and true is returned (Update returns). On the first unpaused frame after a
// pause the velocity goes back to `savedVelocity`, `paused` is cleared and false is returned.
bool HoldWhilePaused(Kelvane::GameObject& object, const Math::Vector2D& savedVelocity, bool& paused);

// Hold and freeze: as Hold, and the animation is frozen too: on the first paused frame
// `wasPlaying` takes whether it was playing and it is paused; on resuming it plays again
// when it was playing, before the velocity is restored.
bool HoldAndFreezeWhilePaused(Kelvane::Sprite& sprite, const Math::Vector2D& savedVelocity, bool& paused,
                              bool& wasPlaying);

// ---------------------------------------------------------------------------------------
// Reach: whether the character stands within reach of the object.

// The "character" sprite of the current level (null when there is none).
Kelvane::Sprite* FindCharacterSprite();

// Leans the reach window towards where the character faces: (20, -20) while the character
// is flipped, (-20, 20) otherwise. Unchanged without a character.
void UpdateReachBias(std::int32_t& biasLeft, std::int32_t& biasRight);

// x - reach + biasLeft <= cx <= x + reach - biasRight, both inclusive, in double precision.
bool IsWithinReachX(double x, double cx, std::int32_t reach, std::int32_t biasLeft, std::int32_t biasRight);
// |y - cy| <= reach, both inclusive.
bool IsWithinReachY(double y, double cy, std::int32_t reach);

// The character against the object's position, horizontally and, with `testHeight`, also
// vertically. False without a character. The bias is not brought up to date here.
bool IsCharacterWithinReach(const Kelvane::GameObject& object, std::int32_t reach, std::int32_t biasLeft,
                            std::int32_t biasRight, bool testHeight);

// Whether the character shows its squat animation; the eating test adds the character
// class's own squat request, which each class reads from its character variant.
bool IsCharacterSquatting();

// ---------------------------------------------------------------------------------------
// Motion and look

// Downward pull of a dropping object, in game units per second squared.
constexpr float kFallGravity = 64.0f;
constexpr float kFallDrag = 0.04f;
// Replaces every force of the object by gravity (0, -1) x 64 and a linear drag of 0.04;
// done every frame, it keeps exactly these two forces on a falling object.
void ApplyFallForces(Kelvane::GameObject& object);

// Adds a gravity force of `acceleration` pointing down (one more each call).
void AddGravity(Kelvane::GameObject& object, float acceleration);

// One fade-in step: below 1.0 the opacity rises by 0.01 (in float). Returns the new value.
float FadeInStep(float opacity);
// The step on a member (`opacity`) that is then set on the object.
void FadeIn(Kelvane::GameObject& object, float& opacity);
// The step on the object's own opacity.
void FadeIn(Kelvane::GameObject& object);

// ---------------------------------------------------------------------------------------
// Standard conditions

// This frame's precise collision results hold the sprite named "spear".
bool IsHitBySpear(const Kelvane::GameObject& object);
// This frame's results hold a static line segment of that user id.
bool IsOnLine(const Kelvane::GameObject& object, std::uint32_t userId);
// This frame's precise results hold a sprite of that name.
bool IsTouching(const Kelvane::GameObject& object, const char* name);
// The object is not visible.
bool IsHidden(const Kelvane::GameObject& object);

// ---------------------------------------------------------------------------------------
// Other objects by name

// Plays the sound object of that name from its start; nothing when there is none.
void PlaySound(const char* name);
void StopSound(const char* name);
void PauseSound(const char* name);

// Clones the template object named `templateName`, names the clone `cloneName`, lets
// `setUp` place it, and adds it to layer 1 of the current level (not networked, no owner);
// it starts at that layer's next update. Null, and nothing added, when the template or the
// layer is missing.
Kelvane::GameObject* CloneTemplate(const Core::String& templateName, const Core::String& cloneName,
                                   const std::function<void(Kelvane::GameObject&)>& setUp);

// ---------------------------------------------------------------------------------------
// The classes' own machines and constructors

template <class T>
using Machine = Core::SmartPointer<Kelvane::StateMachine<T>>;

// A copy of `source` (current state, times, pending and initial index, entering flag and
// every transition's accumulated time) owned, with its nested machines, by `owner`.
template <class T>
Machine<T> CloneMachine(const Machine<T>& source, T* owner) {
    if (!source) return Machine<T>();
    Machine<T> copy(static_cast<Kelvane::StateMachine<T>*>(source->Clone()));
    copy->SetOwner(owner);
    return copy;
}

template <class T>
void UpdateMachine(const Machine<T>& machine, float dt) {
    if (machine) machine->UpdateWithOwner(dt);
}

// The machines' records in the order given (after the base's record).
template <class... Machines>
void SaveMachines(Core::File& file, const Machines&... machines) {
    (machines->Save(file), ...);
}
// Each machine's record in turn; once the stream has failed nothing more is read, and a
// machine whose record is damaged stays as it was.
template <class... Machines>
void LoadMachines(Core::File& file, const Machines&... machines) {
    ((file.HasFailed() ? void() : machines->Load(file)), ...);
}

// A class's own part of its record, after its base's: its machines, then its state
// fields (StateFields.h). The state hash takes the same two.
template <class State, class... Machines>
void SaveOwnRecord(Core::File& file, State& state, const Machines&... machines) {
    SaveMachines(file, machines...);
    Kelvane::SaveFields(file, state);
}
template <class State, class... Machines>
void LoadOwnRecord(Core::File& file, State& state, const Machines&... machines) {
    LoadMachines(file, machines...);
    Kelvane::LoadFields(file, state);
}
template <class State, class... Machines>
void HashOwnState(Kelvane::StateHash& hash, const State& state, const Machines&... machines) {
    Kelvane::HashFields(hash, state);
    ((machines ? hash.AddRecord(*machines) : hash.AddBool(false)), ...);
}

// The script constructor's animations: every argument that holds a sprite animation, in
// argument order (the first is animation 0), given to the sprite when there is at least
// one argument. Arguments of another kind are passed over.
void TakeScriptAnimations(Kelvane::Sprite& sprite, lua_State* state);

} // namespace WorldObject
