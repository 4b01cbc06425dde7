// What the two falling trees share: the states of their FallingSM and the fall itself, a
// turn that speeds up by the same step every frame until the tree lies at 90 degrees.
#pragma once

#include <cstdint>

// States of FallingSM, in the machine's order (saved games keep it).
enum class FallingState : std::int32_t {
    Fell = 0,
    Stop = 1,
    Neutral = 2,
};

namespace FallingTree {

constexpr float kFallenAngle = 90.0f;        // degrees
constexpr std::int32_t kStepGrowth = 5;      // thousandths of a degree per frame, per frame
constexpr float kFellMinimumTime = 0.4f;     // seconds FELL lasts before STOP
constexpr std::int32_t kDustLastFrame = 6;   // the dust cloud is hidden when it shows this frame

// One falling frame: `fallStep` grows, `angle` turns by it (in double precision, stored as
// float). On reaching 90 degrees the tree lies flat: `angle` 90, `fallStep` 0, `landed`
// set, and the dust sprite of that name is shown and set playing.
void Step(float& angle, std::int32_t& fallStep, bool& landed, const char* dustName);

// STOP's update: the dust sprite of that name is hidden and rewound once it shows its last
// frame. Nothing when there is no such sprite.
void SettleDust(const char* dustName);

} // namespace FallingTree
