// The play levels as a player plays them, shared by the test that saves each level mid-play
// and the program that loads that save in a process of its own: how each level is
// reached, the keys up to the save, the keys after it, and what each frame leaves.
#pragma once

#include "tests/game/GameTestSupport.h"

#include "core/AddressSanitizer.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace FreshProcess {

struct PlayLevel {
    const char* name;
    std::uint32_t level;       // the factory's index
    std::int32_t flowState;    // the levels-management state that plays it
    bool toTheEnding;          // played on until the ending has begun
};

// The tutorial, the meadow, the waterfall, the summit and the summit's ending.
const std::vector<PlayLevel>& PlayLevels();
const PlayLevel* FindPlayLevel(const std::string& name);

// The game as a player's next session starts it (the executable's own levels, on the logo)
// with the save `name` of `folder` loaded: in `harness`, run one frame here. An empty
// string, or why the save did not load.
std::string LoadAsANextSession(GameTest::GameHarness& harness, const char* folder, const char* name);

// The game started on the level under its flow state, as a player reaches it.
std::unique_ptr<GameTest::GameHarness> StartLevel(const PlayLevel& level);

// Wakes the hero, walks and jumps, and stops with the hero in the air and no key held
// (a load, as a level switch, waits for every key to be up); the ending's level walks on
// to the goal first. An empty string, or what did not happen.
std::string PlayToSavePoint(GameTest::GameHarness& harness, const PlayLevel& level);

// Frames played after the save: ten seconds of play. Under the sanitizers, where a frame
// costs many times more, the load and its first seconds are checked for memory faults; the
// release build compares all ten seconds frame for frame.
#if CORE_ADDRESS_SANITIZER
constexpr int kFramesAfterSave = 200;
#else
constexpr int kFramesAfterSave = 600;
#endif
// The keys of frame `frame` after the save: the scripted player's of HeroKeys.
void SetKeysAfterSave(GameTest::GameHarness& harness, int frame);

// One object's share of the state hash.
struct ObjectShare {
    std::uint32_t identifier = 0;
    std::string name;
    std::string kind;
    std::uint64_t hash = 0;
    // Its pose, age and visibility, for a message: "x,y,rotation,age,visible".
    std::string pose;
};

// What a frame left: the game's state hash, every object's share of it, and what a
// player sees of the hero, the hunger, the camera and the spear.
struct FrameRecord {
    std::uint64_t hash = 0;
    std::vector<ObjectShare> objects;
    std::string seen;
};

FrameRecord RecordFrame(MyGame& game);
// Plays `frames` frames with the keys after the save from frame `first` of them on; what
// each frame left.
std::vector<FrameRecord> PlayOnAfterSave(GameTest::GameHarness& harness, int frames, int first = 0);

void WriteRecords(std::ostream& out, const std::vector<FrameRecord>& records);
// The records file a game process hands its test: `firstLine` (where one is given), then
// the records. False, said on the error stream, when the file could not be written.
bool WriteRecordsFile(const char* path, const std::vector<FrameRecord>& records, const std::string& firstLine = "");
bool ReadRecords(std::istream& in, std::vector<FrameRecord>& records);

// Empty when both went through the same states; otherwise the first frame whose hash
// differs, with the objects whose shares differ and what each game showed.
std::string FirstDifference(const std::vector<FrameRecord>& expected, const std::vector<FrameRecord>& got);

} // namespace FreshProcess
