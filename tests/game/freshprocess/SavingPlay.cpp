/*
 * Every frame of the play goes through Step, which counts it and saves at each multiple of the
 * interval, so a save can also land in the middle of a key press or a scripted round.
 */
#include "tests/game/freshprocess/SavingPlay.h"

#include "tests/game/freshprocess/PlayScript.h"
#include "tests/support/HeroKeys.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"

#include <cstdio>
#include <utility>

namespace FreshProcess {

// `saveEvery` must not be zero: Step takes the frame count modulo it.
SavingPlay::SavingPlay(GameTest::GameHarness& harness, std::string prefix, int saveEvery)
    : m_Harness(harness), m_Prefix(std::move(prefix)), m_SaveEvery(saveEvery) {}

void SavingPlay::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        m_Harness.Step();
        // The count carries over between calls: with an interval of 30, Step(20) twice saves after
        // the tenth frame of the second call.
        if (++m_Frame % m_SaveEvery == 0) Save();
    }
}

void SavingPlay::PressKey(int engineCode) {
    m_Harness.SetKey(engineCode, true);
    Step();
    m_Harness.SetKey(engineCode, false);
    Step();
}

void SavingPlay::PlayKeys(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Frame 0 of the round holds no key; the round goes on where the last call left it.
        for (const HeroKeys::Key& key : HeroKeys::At(++m_KeyFrame)) m_Harness.SetKey(key.engineCode, key.down);
        Step();
    }
    ReleaseKeys();
}

void SavingPlay::ReleaseKeys() {
    for (const HeroKeys::Key& key : HeroKeys::NoneDown()) m_Harness.SetKey(key.engineCode, false);
}

void SavingPlay::Save() {
    char number[16];
    // Numbered by the saves that succeeded, so after a failed write the next attempt takes the
    // same name again.
    std::snprintf(number, sizeof number, "%04zu", m_Saves.size());
    const std::string name = m_Prefix + "-" + number;
    MyGame& game = m_Harness.Game();
    const Kelvane::SaveWriteResult written = Kelvane::SaveGameToFile(game, Kelvane::GetSavePath(name.c_str()));
    if (!written) {
        m_WriteFailures += name + ": " + Kelvane::DescribeWriteFailure(written) + "\n";
        return;
    }
    // No frame may run between the write and this hash, or the two would describe different
    // states.
    m_Saves.push_back({name, game.ComputeStateHash(), RecordFrame(game).seen});
}

} // namespace FreshProcess
