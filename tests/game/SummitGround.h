// The summit stage's ground as its level script lays it, for tests that place the hunter or
// judge heights over it: the camp's floor at -393, rising to the plain at -309 by x -160,
// flat to x 700, rising to -250 at 900 and flat on to the barrier at 1620.
#pragma once

namespace GameTest {

inline float SummitGroundAt(float x) {
    if (x <= -420.0f) return -393.0f;
    if (x <= -160.0f) return -393.0f + 84.0f * (x + 420.0f) / 260.0f;
    if (x <= 700.0f) return -309.0f;
    if (x >= 900.0f) return -250.0f;
    return -309.0f + 59.0f * (x - 700.0f) / 200.0f;
}

} // namespace GameTest
