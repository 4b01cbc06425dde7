// The declarations every spear class repeats. A stage variant keeps its own copies of the
// spear's members (the base class's functions go on using the base's), and its own
// MovingSM steps over them; these lists keep the four classes' copies the same.
#pragma once

#include <cstdint>

// The spear's own members, declared again by each variant:
//   inHand      the character holds the spear and has not released it yet
//   flying      the throw velocity has been given
//   flightAngle degrees, atan(vy / vx), of the last flying frame
//   angleOffset 0 thrown facing right, -180 facing left
//   pickUpReach half-width of the character's pick-up box
//   owned       held or thrown; false while it lies free
//   badLanding  the spear met the ground tail first (inside the landing only)
//   throwFrames frames in THROWING since the throw or the last respawn
#define SPEAR_OWN_MEMBERS          \
    bool inHand = false;           \
    bool flying = false;           \
    float flightAngle = 0.0f;      \
    float angleOffset = 0.0f;      \
    std::int32_t pickUpReach = 48; \
    bool owned = true;             \
    bool badLanding = false;       \
    std::int32_t throwFrames = 0;

// The MovingSM steps each spear class writes over its own members (SpearSteps.h holds
// their bodies). The touch, pick-up, lying and always-true steps that read no such member
// are the base class's unless a stage declares its own.
#define SPEAR_OWN_STEPS                   \
    void HoldingEnter(float dt);          \
    void ThrowingEnter(float dt);         \
    void ThrowingUpdate(float dt);        \
    void ParticleEffectEnter(float dt);   \
    void NotHoldingEnter(float dt);       \
    bool AimCondition(float dt);          \
    bool CancelCondition(float dt);
