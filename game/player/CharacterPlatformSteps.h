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

// Standing on ground and not rising, a character whose jump is spent gets it back, as a
// landing would give it. A take-off is only seen as one once the ground has been missing
// for a while: a take-off whose head met something just above it (a vine's lowest link)
// never rose, or came back down before that; the machine never left the ground, no
// landing came, and the spent jump left the character unable to jump again, for good. Rising, the frames just
// after a take-off still touch the ground: the jump is kept, so none is given in the air.
template <class Character>
void RegainJumpOnGround(Character& self) {
    if (self.jumpsDone == 0 || !self.TouchesGround(0.0f)) return;
    Math::Vector2D velocity;
    self.GetVelocity(velocity);
    if (velocity.y <= 0.0f) self.jumpsDone = 0;
}

// On the ground: the spent jump back where it was never landed, the light hold down, then
// this frame's move force.
template <class Character>
void HoldOnGround(Character& self) {
    RegainJumpOnGround(self);
    self.RemoveAllForces();
    std::uint32_t index = 0;
    self.AddForce(Core::SmartPointer<Physics2D::Force>(
                      ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), kGroundGravity)),
                  index);
    self.ApplyMoveForce();
}

} // namespace CharacterSteps
