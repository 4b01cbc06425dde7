// Tolerances and angle factors shared by the math types. All single precision, so
// that every machine rounds the same way (replays and network sync compare results).
#pragma once

namespace Math {

// Near-parallel directions, near-zero lengths and discriminants.
constexpr float kTolerance = 0.0005f;
// Degrees to radians and back.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// Half an angle in degrees to radians (quaternion half angles).
constexpr float kHalfDegreesToRadians = 0.008726646f;
constexpr float kPi = 3.14159265f;

} // namespace Math
