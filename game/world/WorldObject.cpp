// The shared routines of the game's creatures and world objects.
#include "game/world/WorldObject.h"

#include "core/Memory.h"
#include "core/ScriptUserdata.h"
#include "framework/CurrentLevel.h"
#include "framework/FindObject.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "game/app/MyGame.h"
#include "physics/Forces.h"

#include "lua.hpp"

#include <vector>

namespace WorldObject {

// Creatures and level objects call these functions for pausing, reach tests, forces, fading,
// contacts, sounds and cloning. The functions keep no state: pause flags, reach biases and
// opacities belong to the caller, who passes them by reference and holds them between frames. The
// character, sounds and templates are looked up by name on every call, and a missing one leads to
// no action, false or null. Without a game object the game counts as running.
bool IsGamePaused() {
    const MyGame* game = GetMyGame();
    return game != nullptr && game->pause;
}

Math::Vector2D CurrentVelocity(const Kelvane::GameObject& object) {
    Math::Vector2D velocity(0.0f, 0.0f);
    object.GetVelocity(velocity);
    return velocity;
}

namespace {

void Stop(Kelvane::GameObject& object) {
    object.SetVelocity(Math::Vector2D(0.0f, 0.0f));
    object.RemoveAllForces();
}

} // namespace

// `savedVelocity` must date from before the pause, because the object is stopped in every paused
// frame and its own velocity is lost. The forces are removed too and are not given back here, so
// the caller has to add them again. The frame that ends the pause returns false, and the caller's
// update goes on at once.
bool HoldWhilePaused(Kelvane::GameObject& object, const Math::Vector2D& savedVelocity, bool& paused) {
    if (IsGamePaused()) {
        Stop(object);
        paused = true;
        return true;
    }
    if (paused) {
        object.SetVelocity(savedVelocity);
        paused = false;
    }
    return false;
}

bool HoldAndFreezeWhilePaused(Kelvane::Sprite& sprite, const Math::Vector2D& savedVelocity, bool& paused,
                              bool& wasPlaying) {
    if (IsGamePaused()) {
        Stop(sprite);
        // Only the first paused frame records whether the sprite was playing; a later one would
        // read the state after Pause and lose the answer.
        if (!paused) {
            wasPlaying = sprite.IsPlaying();
            sprite.Pause();
        }
        paused = true;
        return true;
    }
    if (paused) {
        if (wasPlaying) sprite.Play(true);
        sprite.SetVelocity(savedVelocity);
        paused = false;
    }
    return false;
}

Kelvane::Sprite* FindCharacterSprite() { return Kelvane::FindObject<Kelvane::Sprite>(kCharacterName); }

// The two biases move the whole reach window sideways without changing its width: to the right
// when the character is flipped, to the left when not. Without a character they keep their last
// values.
void UpdateReachBias(std::int32_t& biasLeft, std::int32_t& biasRight) {
    const Kelvane::Sprite* character = FindCharacterSprite();
    if (character == nullptr) return;
    const bool flipped = character->GetFlipHorizontal();
    biasLeft = flipped ? kReachBias : -kReachBias;
    biasRight = flipped ? -kReachBias : kReachBias;
}

// Both edges are inclusive. With x 100, reach 50, biasLeft -10 and biasRight 10, the character is
// within reach from 40 to 140; with both biases 0, from 50 to 150.
bool IsWithinReachX(double x, double cx, std::int32_t reach, std::int32_t biasLeft, std::int32_t biasRight) {
    return x - reach + biasLeft <= cx && x + reach - biasRight >= cx;
}

bool IsWithinReachY(double y, double cy, std::int32_t reach) { return y + reach >= cy && y - reach <= cy; }

bool IsCharacterWithinReach(const Kelvane::GameObject& object, std::int32_t reach, std::int32_t biasLeft,
                            std::int32_t biasRight, bool testHeight) {
    const Kelvane::Sprite* character = FindCharacterSprite();
    if (character == nullptr) return false;
    if (!IsWithinReachX(object.GetPositionX(), character->GetPositionX(), reach, biasLeft, biasRight)) return false;
    // The biases apply to X only; the height test is symmetric around the object.
    return !testHeight || IsWithinReachY(object.GetPositionY(), character->GetPositionY(), reach);
}

bool IsCharacterSquatting() {
    const Kelvane::Sprite* character = FindCharacterSprite();
    return character != nullptr && character->GetCurrentAnimationIndex() == kSquatAnimation;
}

// Clears the old forces first, so repeated calls do not pile up gravity and drag.
void ApplyFallForces(Kelvane::GameObject& object) {
    object.RemoveAllForces();
    std::uint32_t index = 0;
    object.AddForce(Core::SmartPointer<Physics2D::Force>(
                        ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), kFallGravity)),
                    index);
    object.AddForce(Core::SmartPointer<Physics2D::Force>(ENGINE_NEW Physics2D::DragForce(kFallDrag, 0.0f)), index);
}

// Adds to the forces already there: two calls with 60 pull with 120 unless the caller removes the
// forces in between.
void AddGravity(Kelvane::GameObject& object, float acceleration) {
    std::uint32_t index = 0;
    object.AddForce(Core::SmartPointer<Physics2D::Force>(
                        ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), acceleration)),
                    index);
}

// The result is not clamped: 0.995 becomes 1.005, and from then on the value is returned
// unchanged.
float FadeInStep(float opacity) {
    constexpr float kStep = 0.01f;
    return opacity < 1.0f ? opacity + kStep : opacity;
}

// The caller's `opacity` drives the fade and the object's own value is not read. Once it reaches 1
// the object is left alone, so an opacity set elsewhere stays.
void FadeIn(Kelvane::GameObject& object, float& opacity) {
    if (opacity >= 1.0f) return;
    opacity = FadeInStep(opacity);
    object.SetOpacity(opacity);
}

void FadeIn(Kelvane::GameObject& object) {
    if (object.GetOpacity() < 1.0f) object.SetOpacity(FadeInStep(object.GetOpacity()));
}

bool IsHitBySpear(const Kelvane::GameObject& object) { return IsTouching(object, kSpearName); }

bool IsOnLine(const Kelvane::GameObject& object, std::uint32_t userId) {
    return object.GetCollisionData().IsCollidedWithLineSegment(userId);
}

bool IsTouching(const Kelvane::GameObject& object, const char* name) {
    return object.GetCollisionData().IsCollidedWithSprite(name, true);
}

bool IsHidden(const Kelvane::GameObject& object) { return !object.GetVisible(); }

// Each call plays the sound from its start, so calling it in every frame of contact keeps
// restarting it.
void PlaySound(const char* name) {
    if (Kelvane::Sound* sound = Kelvane::FindObject<Kelvane::Sound>(name)) sound->Play(true);
}

void StopSound(const char* name) {
    if (Kelvane::Sound* sound = Kelvane::FindObject<Kelvane::Sound>(name)) sound->Stop();
}

void PauseSound(const char* name) {
    if (Kelvane::Sound* sound = Kelvane::FindObject<Kelvane::Sound>(name)) sound->Pause();
}

// The returned pointer is not the caller's to free, as the layer holds the clone. Null means that
// the template or layer is missing, the copy is no GameObject, or the layer refused it.
Kelvane::GameObject* CloneTemplate(const Core::String& templateName, const Core::String& cloneName,
                                   const std::function<void(Kelvane::GameObject&)>& setUp) {
    Kelvane::GameObject* source = Kelvane::FindObject<Kelvane::GameObject>(templateName);
    const Kelvane::Level* level = Kelvane::GetCurrentLevel();
    Kelvane::Layer* layer = level != nullptr ? level->GetLayer(kCloneLayer) : nullptr;
    if (source == nullptr || layer == nullptr) return nullptr;
    // Held while it is set up, so that a refused addition frees it.
    Core::SmartPointer<Core::Object> held(source->Clone());
    auto* clone = dynamic_cast<Kelvane::GameObject*>(held.Get());
    if (clone == nullptr) return nullptr;
    clone->SetName(cloneName);
    // Runs before the clone joins the layer, so `setUp` must not rely on it being in the level
    // yet.
    if (setUp) setUp(*clone);
    return layer->AddGameObject(clone, false, nullptr) ? clone : nullptr;
}

void TakeScriptAnimations(Kelvane::Sprite& sprite, lua_State* state) {
    const int count = lua_gettop(state);
    // Without arguments the sprite keeps the animations it has.
    if (count == 0) return;
    // Not counted here: the sprite keeps the engine animations, and a count taken and
    // dropped again would free an animation that only the script holds.
    std::vector<Kelvane::SpriteAnimation*> animations;
    // Lua counts arguments from 1. One that yields no animation is skipped and the later ones move
    // up: with a valid first and third argument, the third becomes animation 1, counted from 0.
    for (int index = 1; index <= count; ++index) {
        void* object = Core::ToScriptObject(state, index, Kelvane::SpriteAnimation::kScriptName);
        auto* animation = object != nullptr
                              ? dynamic_cast<Kelvane::SpriteAnimation*>(static_cast<Core::Object*>(object))
                              : nullptr;
        if (animation != nullptr) animations.push_back(animation);
    }
    sprite.SetAnimations(animations);
}

} // namespace WorldObject
