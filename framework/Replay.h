// The replay data file: one record per played frame with the keyboard and mouse changes
// of that frame and its dt, and after the records an optional check with the random
// generator's state at the snapshot, the state hash at the end of the recording and (from
// format 2 on) the digest of the snapshot the recording started from.
#pragma once

#include "input/KeyRecord.h"
#include "input/Mouse.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Kelvane {

// One frame of a replay. Without a keyboard (mouse) change its lists are empty.
struct ReplayFrame {
    bool hasKeyboard = false;
    bool hasMouse = false;
    // Only x and y are stored in a file; the rest reads back as 0.
    Input::MousePositionRecord mouse;
    std::vector<std::uint8_t> keyCodes;
    std::vector<Input::KeyRecord> keyRecords;
    std::vector<std::uint8_t> mouseButtons;
    std::vector<Input::KeyRecord> mouseRecords;
    float dt = 0.0f;  // seconds
};

// What a recording knows of its start and end, so that a playback can tell whether it
// reproduced the recorded run.
struct ReplayCheck {
    // The random generator's state when the snapshot was taken. A snapshot holds it too,
    // but one recorded by the build before the game's state was saved does not.
    std::uint32_t startRandomState = 0;
    // Game::ComputeStateHash after the last frame written.
    std::uint64_t endStateHash = 0;
    // The digest of the snapshot file's bytes (ReplaySnapshotDigest), so that the inputs
    // are only ever played from the starting point they were recorded from. Files of
    // format 1 have none.
    bool hasSnapshotDigest = false;
    std::uint64_t snapshotDigest = 0;
};

struct ReplayData {
    std::vector<ReplayFrame> frames;
    bool hasCheck = false;
    ReplayCheck check;
};

// Sizes in the file: the smallest frame record (no keyboard, no mouse: two flag bytes,
// x, y and dt) and the check after the records (tag, random state, hash low, hash high;
// the check with the snapshot's digest adds digest low and high).
constexpr std::size_t kReplayFrameMinimumSize = 14;
constexpr std::size_t kReplayCheckSize = 16;
constexpr std::size_t kReplaySnapshotCheckSize = 24;
// "RPLC" and "RPLS" read as little-endian uint32s. The second is only read from files of
// format 2 on (the data file's trailer names its format).
constexpr std::uint32_t kReplayCheckTag = 0x434C5052u;
constexpr std::uint32_t kReplaySnapshotCheckTag = 0x534C5052u;
constexpr std::uint32_t kReplaySnapshotCheckVersion = 2;
// More changes than a frame can hold mark a foreign or damaged file: a keyboard has 256
// key codes, a mouse 3 buttons.
constexpr std::uint32_t kReplayMaxKeyChanges = 256;
constexpr std::uint32_t kReplayMaxButtonChanges = 3;

// The bytes a frame's record takes in the file.
std::size_t ReplayFrameRecordSize(const ReplayFrame& frame);
// The bytes of a replay file around its frame records: the count, the check and the
// save folder's trailer.
std::size_t ReplayFileOverhead();

// The digest a snapshot file's bytes are known by in its recording's check (FNV-1a, 64
// bits, over the whole file as written).
std::uint64_t ReplaySnapshotDigest(const std::uint8_t* data, std::size_t size);

// Writes the count, the first `count` frames (at most every frame) and, when given, the
// check (with the snapshot's digest when it has one). Lists are written at the length of the shorter of a frame's two lists, so the
// counts in the file always agree.
void WriteReplay(Core::File& file, const std::vector<ReplayFrame>& frames, std::size_t count,
                 const ReplayCheck* check);

// Reads a whole replay file into `data`. Every count is checked against the bytes left
// before anything is allocated; a file whose two counts of a list disagree, whose flags
// are not 0 or 1, whose dt is negative or not finite, or which holds anything after its
// records but a whole check is refused: false, and `data` is left as it was. The check
// with the snapshot's digest is read from records of format 2 on (the stream's record
// version, which a file's trailer gives).
bool ReadReplay(Core::File& file, ReplayData& data);

} // namespace Kelvane
