// Plays a generated script on the running stage and checks, step by step, what a script
// writer may rely on: a call the game refuses changes nothing and says why in plain words;
// a save is either written and then loads (in engines the load builds afresh) into the same
// state, which plays on as the saved game would have, or it is refused in the load's words
// with the previous file kept; a load of a written file is never refused; a recording is
// never lost by a load and its replay reproduces it; nothing is drawn at a place that is
// not a number; and a frame of play moves what moves.
#pragma once

#include "renderer/NonFiniteDraws.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/ScriptCallGenerator.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GeneratedPlay {

// The check of that name is on: every check is, but those of faults still open
// (GeneratedPlayRunner.cpp's list; SCRIPT_GENERATOR_PENDING turns them on for a run).
bool CheckOn(const char* name);

struct Failure {
    bool failed = false;
    std::size_t step = 0;  // the step after which the check failed
    std::string what;      // the check's words: the same words for the same fault
};

class Runner {
public:
    // `harness` runs the stage; `start` is the sealed save of its starting state.
    Runner(GameTest::GameHarness& harness, std::vector<std::uint8_t> start);

    // The stage back at its start: saves and replays removed, the starting save loaded.
    void Begin();
    // Runs one step; a failed check is returned (and the runner stops being useful for the
    // rest of the script).
    Failure Step(const std::string& step, std::size_t index);
    // Begin, then every step; the first failure.
    Failure Run(const Script& script);

    lua_State* State() const;
    PlayState GetPlayState() const { return m_Play; }
    // Steps the open faults reach, left out of generated scripts until they are fixed.
    static bool IsPendingStep(const std::string& step);

private:
    struct Pose {
        std::string name;
        float x, y, angle;
    };
    // Where an object's collision outline stands and what it turns about: the state hash
    // leaves the collision world out, so a field its record does not keep shows here.
    struct Outline {
        std::string name;
        float x, y, centreX, centreY, angle;
    };
    void Bind();
    void Frames(int frames);
    std::vector<Pose> Poses();
    std::vector<Outline> Outlines();
    Failure Call(const std::string& statement);
    Failure AfterFrames(std::int64_t nonFiniteBefore, bool stepped);
    Failure Save(const std::string& slot);
    Failure Load(const std::string& slot);
    Failure LoadWhileRecording(const std::string& slot);
    Failure Record(const std::string& name);
    Failure Stop();
    Failure Play(const std::string& name);
    bool ReplayListed(const std::string& name) const;
    std::string SavePath(const std::string& slot) const;

    // The renderer counts draws with numbers that are not finite while the runner lives.
    Renderer::CountNonFiniteDraws m_CountingNonFiniteDraws;
    GameTest::GameHarness& m_Harness;
    std::vector<std::uint8_t> m_Start;
    PlayState m_Play;
    std::string m_RecordingName;
    int m_FramesRecorded = 0;
    // Frames stepped since the state was last known to save (the start, a save, a load).
    int m_FramesSinceSaveable = 0;
    // Frames the last step played through Frames (the last frame's step is the one it took).
    int m_LastStepFrames = 0;
    // Each written slot's state hash.
    std::map<std::string, std::uint64_t> m_SlotHash;
};

// What a refusal of a value must read as: plain words for numbers that are not numbers, and
// a value that does not print as inside the range it is refused for. Empty when it does.
std::string CheckRefusalWords(const std::string& words);

} // namespace GeneratedPlay
