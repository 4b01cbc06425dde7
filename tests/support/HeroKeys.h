// The keys of a scripted player, frame by frame: the game tests that play on from a save
// and the benchmark that plays every level with a moving hero hold the same ones.
#pragma once

#include <array>

namespace HeroKeys {

struct Key {
    int engineCode;
    bool down;
};

// Every key the hero answers to, each with whether it is down at frame `frame` of play:
// walks both ways, jumps on the ground and in the air, squats to eat, strikes, in a round
// of 200 frames. Frame 0 holds none (the first frame after a load ignores the keys); any
// of them wakes a sleeping hero. Every key is listed, so a frame does not depend on the
// keys held before it.
std::array<Key, 6> At(int frame);

// The same keys, all up.
std::array<Key, 6> NoneDown();

} // namespace HeroKeys
