// The BirdSM steps that the bird and the golden bird's companion share: the start, the fall,
// the meat and the pit. Both keep their state in the bird's BirdFields; the companion runs its
// own machine, so the steps are templates over the class whose machine calls them.
#pragma once

#include "game/world/WorldObject.h"

#include <cstdint>

namespace BirdSteps {

constexpr std::uint32_t kGroundLine = 0;
constexpr std::uint32_t kPitLine = 3;
// The fall holds on this frame of the falling animation; the meat shows the next one.
constexpr std::int32_t kFallFrame = 1;
constexpr std::int32_t kMeatFrame = 2;

// The start the bird and the companion share: not meat, patrolling from where it was
// placed, its window centred.
template <class Bird>
void Start(Bird& bird) {
    bird.edible = false;
    bird.startX = static_cast<std::int32_t>(bird.GetPositionX());
    bird.startY = static_cast<std::int32_t>(bird.GetPositionY());
    bird.reach = WorldObject::kReach;
    bird.biasLeft = 0;
    bird.biasRight = 0;
}

// DROP's update: the falling animation holds on its fall frame while the bird falls.
template <class Bird>
void Fall(Bird& bird) {
    if (bird.GetCurrentFrameIndex() == kFallFrame) bird.Pause();
    WorldObject::ApplyFallForces(bird);
}

// MEAT's entry: it lies still, shown as meat, and may be eaten.
template <class Bird>
void LieAsMeat(Bird& bird) {
    bird.SetCurrentFrameIndex(kMeatFrame, false);
    bird.edible = true;
    bird.RemoveAllForces();
    bird.SetVelocity(Math::Vector2D(0.0f, 0.0f));
}

// A pit takes the bird at once: it hides and stops, and true leads it to RESPAWN.
template <class Bird>
bool FellIn(Bird& bird) {
    if (!WorldObject::IsOnLine(bird, kPitLine)) return false;
    bird.SetVisible(false);
    bird.edible = false;
    bird.RemoveAllForces();
    bird.SetVelocity(Math::Vector2D(0.0f, 0.0f));
    return true;
}

} // namespace BirdSteps
