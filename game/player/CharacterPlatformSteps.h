// The platform machine's steps that the character classes share: the landing and the
// light hold on the ground. Each variant has its own ApplyMoveForce and animation indices,
// so a step is a template over the owning class, called from that class's member function.
#pragma once

#include "core/Memory.h"
#include "core/SmartPointer.h"
#include "math/Vector2D.h"
#include "physics/Forces.h"

#include <cstdint>

namespace CharacterSteps {

// On the ground the body is only held down lightly.
constexpr float kGroundGravity = 1.0f;
// The jump animation's frames in the air, and the first landing frame.
constexpr std::int32_t kFirstAirFrame = 5;
constexpr std::int32_t kLastAirFrame = 10;
constexpr std::int32_t kLandingFrame = 11;

// Landing: the body stops, the jumps count again, a jump in the air skips to its landing
// frames and a slide ends standing.
template <class Character>
void Land(Character& self) {
    self.inAir = false;
    self.RemoveAllForces();
    self.SetVelocity(Math::Vector2D(0.0f, 0.0f));
    self.jumpsDone = 0;
    const std::int32_t frame = self.GetCurrentFrameIndex();
    if (self.GetCurrentAnimationIndex() == Character::kJumpAnimation && frame >= kFirstAirFrame &&
        frame <= kLastAirFrame)
        self.SetCurrentFrameIndex(kLandingFrame, false);
    if (!self.dead && self.GetCurrentAnimationIndex() == Character::kSlideAnimation)
        self.SetCurrentAnimationIndex(Character::kStandAnimation, false);
}

// On the ground: the light hold down, then this frame's move force.
template <class Character>
void HoldOnGround(Character& self) {
    self.RemoveAllForces();
    std::uint32_t index = 0;
    self.AddForce(Core::SmartPointer<Physics2D::Force>(
                      ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), kGroundGravity)),
                  index);
    self.ApplyMoveForce();
}

} // namespace CharacterSteps
