// What the tests that start game processes of their own share: a play level at its save
// point with a save folder of its own, and a game process run to its end.
#pragma once

#include "tests/game/freshprocess/PlayScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace FreshProcess {

// A save folder of the case's own beside the test program (named `name` and this process's
// id, as shards run side by side), emptied and made the save directory.
std::string OwnSaveFolder(const std::string& name);
// The save directory back to the game's own, and `folder` removed.
void RemoveSaveFolder(const std::string& folder);

// How a game process ended: `failure` is empty when it ended by itself with exit code 0,
// else what went wrong and what it said; `said` is its output.
struct ProcessEnd {
    std::string failure;
    std::string said;
};
// Runs `program`, built beside the test program, with `arguments`, its output written to
// `log`, until it ends (a bound of minutes ends only one that hangs).
ProcessEnd RunGameProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& log);

// A fixture whose case starts with a play level played to its save point, its saves in a
// folder of the case's own, removed after the case.
template <class Param>
class AtSavePoint : public ::testing::TestWithParam<Param> {
protected:
    void StartAtSavePoint(const PlayLevel& level, const std::string& folderName) {
        m_Directory = OwnSaveFolder(folderName);
        m_Harness = StartLevel(level);
        ASSERT_EQ(PlayToSavePoint(*m_Harness, level), "");
    }
    void TearDown() override {
        m_Harness.reset();
        RemoveSaveFolder(m_Directory);
    }

    std::unique_ptr<GameTest::GameHarness> m_Harness;
    std::string m_Directory;
};

} // namespace FreshProcess
