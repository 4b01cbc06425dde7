// What the two falling trees share: the states of their FallingSM, their fall state and
// the fall itself, a turn that speeds up by the same step every frame until the tree lies
// at 90 degrees.
#pragma once

#include "framework/StateFields.h"

#include <cstdint>

namespace Core {
class File;
}

// States of FallingSM, in the machine's order (saved games keep it).
enum class FallingState : std::int32_t {
    Fell = 0,
    Stop = 1,
    Neutral = 2,
};

// A falling tree's own state, the same for both tree classes: their records and the state
// hash hold these; OnStart sets them to these start values (the bull's trees then take
// their placed rotation as the angle).
struct FallingTreeFields {
    // The fall angle in degrees.
    float angle = 0.0f;
    // The fall has begun; cleared when FallingSM enters STOP.
    bool falling = false;
    // Thousandths of a degree added to `angle` per frame; grows by 5 each frame.
    std::int32_t fallStep = 0;
    // The tree lies at 90 degrees; cleared only on entering NEUTRAL.
    bool landed = false;

    KELVANE_STATE_FIELDS("the falling tree", angle, falling, fallStep, landed)
};

namespace FallingTree {

constexpr float kFallenAngle = 90.0f;        // degrees
constexpr std::int32_t kStepGrowth = 5;      // thousandths of a degree per frame, per frame
constexpr float kFellMinimumTime = 0.4f;     // seconds FELL lasts before STOP
constexpr std::int32_t kDustLastFrame = 6;   // the dust cloud is hidden when it shows this frame

// One falling frame: `fallStep` grows, `angle` turns by it (in double precision, stored as
// float). On reaching 90 degrees the tree lies flat: `angle` 90, `fallStep` 0, `landed`
// set, and the dust sprite of that name is shown and set playing.
void Step(FallingTreeFields& fall, const char* dustName);

// STOP's update: the dust sprite of that name is hidden and rewound once it shows its last
// frame. Nothing when there is no such sprite.
void SettleDust(const char* dustName);

// Refuses a fall read from a record that could not be played on: the angle must be a
// number no further than 100000 degrees from upright and the step from 0 to 2^20. From
// such an angle the step brings the tree down long before it could overflow; a placed
// tree stands within a turn.
void CheckRecord(Core::File& file, const FallingTreeFields& fall);

} // namespace FallingTree
