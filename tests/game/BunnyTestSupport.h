// The fixture of the bunny tests: one bunny of either class in the critter world, made
// with a seeded random draw, and its machine's state, velocity and a wait for a state.
// The two bunny classes keep their own machines, so the fixture asks the test for it.
#pragma once

#include "tests/game/CritterTestSupport.h"

#include "framework/GameRandom.h"

#include <cstdint>

namespace CritterTest {

template <class Bunny>
class BunnyWorld : public CritterWorld {
protected:
    explicit BunnyWorld(const char* name) : bunnyName(name) {}

    // Seeds the game's random numbers with `seed` once the bunny is made, before it starts.
    Bunny& Make(float x, float y, std::uint32_t seed = 1) {
        bunny = Add<Bunny>(bunnyName, x, y);
        Kelvane::SetRandomSeed(seed);
        Step();
        return *bunny;
    }
    // The current state of the machine the test is about.
    virtual std::int32_t State() const = 0;
    Math::Vector2D Velocity() const {
        Math::Vector2D velocity;
        bunny->GetVelocity(velocity);
        return velocity;
    }
    int StepUntilState(std::int32_t state, int limit) {
        return StepUntil([&] { return State() == state; }, limit);
    }

    const char* bunnyName;
    Bunny* bunny = nullptr;
};

} // namespace CritterTest
