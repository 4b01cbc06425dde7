// The bounds the game's record readers hold values to (core/RecordCheck.h applies them):
// each is far beyond what play gives, and near enough that a value within it cannot
// overflow a count or send a body out of the world in one step.
#pragma once

#include "core/RecordCheck.h"
#include "game/world/WorldObject.h"

#include <cstdint>
#include <string>

namespace RecordBounds {

// Frames counted up every frame: 2^30 frames are over 200 days, and leave room to count on.
constexpr std::int32_t kLargestCount = 1 << 30;
// A place in a stage, in world units; the stages span a few thousand.
constexpr float kLargestCoordinate = 1.0e6f;
// The same bound for a place or a distance kept in whole pixels.
constexpr std::int32_t kLargestWholeCoordinate = static_cast<std::int32_t>(kLargestCoordinate);
// A body's speed, in world units per second; a thrown spear or a fall reaches thousands.
constexpr float kLargestSpeed = 1.0e5f;
// A fade's opacity.
constexpr float kLowestOpacity = 0.0f;
constexpr float kHighestOpacity = 1.5f;

// The pause fields every held object keeps: the velocity to give back, a number.
template <class XY>
void CheckSavedVelocity(Core::RecordCheck& check, const XY& savedVelocity) {
    check.Within("saved velocity", savedVelocity, kLargestSpeed);
}

// A place given in whole pixels, as where a creature starts.
inline void CheckPlace(Core::RecordCheck& check, const std::string& name, std::int32_t x, std::int32_t y) {
    check.Within((name + "'s x").c_str(), x, -kLargestWholeCoordinate, kLargestWholeCoordinate)
        .Within((name + "'s y").c_str(), y, -kLargestWholeCoordinate, kLargestWholeCoordinate);
}

// An eating or catching window: its half width is the shared reach (0 before the start
// gives it), and each side leans by the shared bias at most.
inline void CheckReachWindow(Core::RecordCheck& check, std::int32_t reach, std::int32_t biasLeft,
                             std::int32_t biasRight) {
    check.Within("reach", reach, 0, WorldObject::kReach)
        .Within("left bias", biasLeft, -WorldObject::kReachBias, WorldObject::kReachBias)
        .Within("right bias", biasRight, -WorldObject::kReachBias, WorldObject::kReachBias);
}

} // namespace RecordBounds
