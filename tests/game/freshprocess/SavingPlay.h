// A level played on the test clock with the game saved every few dozen frames, as a player
// who saves often would: each save is a file of the save folder, kept with the state hash
// the game had when it wrote it, for a fresh game to load and compare.
#pragma once

#include "tests/game/GameTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FreshProcess {

// One save the game wrote: its name, the state hash it was written in, and what a player
// saw then (for a message).
struct SavePoint {
    std::string name;
    std::uint64_t hash = 0;
    std::string seen;
};

class SavingPlay {
public:
    // Saves into the current save folder, named `prefix` and a running number, every
    // `saveEvery` frames.
    SavingPlay(GameTest::GameHarness& harness, std::string prefix, int saveEvery);

    GameTest::GameHarness& Harness() { return m_Harness; }

    // Runs `frames` frames, saving on every `saveEvery`-th frame of the whole play.
    void Step(int frames = 1);
    // Steps until `done` holds (checked before each frame) or `limit` frames ran; false when
    // the limit came first.
    template <class Predicate>
    bool StepUntil(Predicate done, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Holds the key for one frame, then lets it go for one frame.
    void PressKey(int engineCode);
    // `frames` frames of the scripted player's keys (HeroKeys), which walk both ways, jump,
    // squat and strike; every key goes up after them.
    void PlayKeys(int frames);
    void ReleaseKeys();

    const std::vector<SavePoint>& Saves() const { return m_Saves; }
    // Saves the game could not write (each a failure of its own): empty when every one was.
    const std::string& WriteFailures() const { return m_WriteFailures; }

private:
    void Save();

    GameTest::GameHarness& m_Harness;
    std::string m_Prefix;
    int m_SaveEvery;
    int m_Frame = 0;
    int m_KeyFrame = 0;
    std::vector<SavePoint> m_Saves;
    std::string m_WriteFailures;
};

} // namespace FreshProcess
