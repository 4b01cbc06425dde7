// The replay data file: frames written field by field and read back whole, the check
// after them, and files that are refused before anything is allocated or read past.
#include "framework/Replay.h"

#include "core/File.h"
#include "framework/SaveFileSeal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using Kelvane::ReplayData;
using Kelvane::ReplayFrame;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The held byte copies pressed and the down byte copies triggered, so Record(1, 1, 0) sets four
// bytes to 1 and leaves up at 0. Pass only 0 or 1: the reader refuses a record byte of 2.
Input::KeyRecord Record(std::uint8_t pressed, std::uint8_t triggered, std::uint8_t up) {
    Input::KeyRecord record;
    record.pressed = pressed;
    record.triggered = triggered;
    record.held = pressed;
    record.down = triggered;
    record.up = up;
    return record;
}

// Three shapes of frame that the size sums and byte offsets in the tests below depend on; changing
// a list length here moves them all. Frame 0 sets a mouse position with both flags off, because
// the position is stored even when no list is. Frame 2 has a dt of exactly 0, the lowest value
// accepted.
std::vector<ReplayFrame> SampleFrames() {
    std::vector<ReplayFrame> frames(3);
    frames[0].dt = 0.016f;
    frames[0].mouse.x = -3;
    frames[0].mouse.y = 700;
    frames[1].hasKeyboard = true;
    frames[1].keyCodes = {0x25, 0x20};
    frames[1].keyRecords = {Record(1, 1, 0), Record(0, 0, 1)};
    frames[1].hasMouse = true;
    frames[1].mouse.x = 12;
    frames[1].mouse.y = 34;
    frames[1].dt = 0.02f;
    frames[2].hasMouse = true;  // moved, no button changed
    frames[2].mouse.x = 13;
    frames[2].dt = 0.0f;
    return frames;
}

// The count is separate from the vector's size so that a test can ask for fewer frames than it
// holds, or more. A null check leaves the file ending after the last frame. The bytes are copied
// out because the memory file dies with this call.
Bytes Written(const std::vector<ReplayFrame>& frames, std::size_t count, const Kelvane::ReplayCheck* check) {
    Core::MemoryFile file;
    Kelvane::WriteReplay(file, frames, count, check);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// The record version stays at the memory file's default here; a test that depends on the version
// builds its own file and sets it before reading.
bool Read(const Bytes& bytes, ReplayData& data) {
    Core::MemoryFile file(bytes.data(), bytes.size());
    return Kelvane::ReadReplay(file, data);
}

// Lowest byte first, as the count is laid out in the file: 257 becomes 01 01 00 00.
void PutU32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

TEST(ReplayFileTest, FramesAndTheCheckReadBackAsWritten) {
    const std::vector<ReplayFrame> frames = SampleFrames();
    Kelvane::ReplayCheck check;
    check.startRandomState = 0x12345678u;
    check.endStateHash = 0xFEDCBA9876543210ull;
    const Bytes bytes = Written(frames, frames.size(), &check);
    // Count, a quiet frame (14), a frame with two keys and no buttons (1+4+2+4+10, 1+4+4,
    // then 12), a moved frame (1, 1+4+4, 12), the check.
    EXPECT_EQ(bytes.size(), 4u + 14u + (21u + 9u + 12u) + (1u + 9u + 12u) + 16u);
    // The count, the two flags of frame 0, then x and y as little-endian 32-bit values: -3 is FD
    // FF FF FF and 700, or 0x2BC, is BC 02 00 00. The comparison stops at byte 14, where dt
    // begins.
    const Bytes quiet = {3, 0, 0, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 0xBC, 0x02, 0, 0};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 14), quiet);

    ReplayData data;
    ASSERT_TRUE(Read(bytes, data));
    ASSERT_EQ(data.frames.size(), 3u);
    ASSERT_TRUE(data.hasCheck);
    EXPECT_EQ(data.check.startRandomState, check.startRandomState);
    EXPECT_EQ(data.check.endStateHash, check.endStateHash);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.frames[i].hasKeyboard, frames[i].hasKeyboard);
        EXPECT_EQ(data.frames[i].hasMouse, frames[i].hasMouse);
        EXPECT_EQ(data.frames[i].keyCodes, frames[i].keyCodes);
        EXPECT_EQ(data.frames[i].keyRecords, frames[i].keyRecords);
        EXPECT_EQ(data.frames[i].mouseButtons, frames[i].mouseButtons);
        EXPECT_EQ(data.frames[i].mouse.x, frames[i].mouse.x);
        EXPECT_EQ(data.frames[i].mouse.y, frames[i].mouse.y);
        EXPECT_EQ(data.frames[i].dt, frames[i].dt);
    }
    // Writing the result again also covers what the loop leaves out, such as mouseRecords:
    // anything read differently there would change the bytes.
    EXPECT_EQ(Written(data.frames, data.frames.size(), &data.check), bytes);

    // Without the check: the older form, read the same.
    ReplayData plain;
    // Only the first two of the three frames are asked for, so the stored count must follow the
    // argument and not the vector.
    ASSERT_TRUE(Read(Written(frames, 2, nullptr), plain));
    EXPECT_EQ(plain.frames.size(), 2u);
    EXPECT_FALSE(plain.hasCheck);
}

// The check with the snapshot's digest came with format 2: it reads back whole from files
// of that format on, a file of the first format holding it is refused (no writer of that
// format made one), and the first format's check reads in either.
TEST(ReplayFileTest, TheStartingPointsDigestIsReadFromTheSecondFormatOn) {
    const std::vector<ReplayFrame> frames = SampleFrames();
    Kelvane::ReplayCheck check;
    check.startRandomState = 0x12345678u;
    check.endStateHash = 0xFEDCBA9876543210ull;
    // Written before the digest is set, so the two files differ only in their check: 16 bytes
    // here, 24 with the digest, making 98 and 106 bytes in all.
    const Bytes first = Written(frames, frames.size(), &check);
    check.hasSnapshotDigest = true;
    check.snapshotDigest = 0x0F1E2D3C4B5A6978ull;
    const Bytes paired = Written(frames, frames.size(), &check);
    ASSERT_EQ(paired.size(), first.size() + 8);
    const struct {
        const char* what;
        // A reference, so the vectors above must outlive the table.
        const Bytes& bytes;
        std::uint32_t version;
        bool read;
        bool digest;
    } cases[] = {
        {"first format's check, read as the first", first, 1, true, false},
        {"first format's check, read as the second", first, 2, true, false},
        {"digest, read as the second", paired, 2, true, true},
        {"digest, read as the newest", paired, Core::File::kNewestRecordVersion, true, true},
        {"digest in a file of the first format", paired, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Core::MemoryFile file(c.bytes.data(), c.bytes.size());
        // The version is told to the file and is not among these bytes, which is why the same
        // bytes can be accepted under one version and refused under another. It has to be set
        // before the read.
        file.SetRecordVersion(c.version);
        ReplayData data;
        ASSERT_EQ(Kelvane::ReadReplay(file, data), c.read);
        if (!c.read) continue;
        EXPECT_EQ(data.check.hasSnapshotDigest, c.digest);
        // A check without a digest must leave the field at zero, not at some leftover value.
        EXPECT_EQ(data.check.snapshotDigest, c.digest ? check.snapshotDigest : 0u);
        EXPECT_EQ(data.check.endStateHash, check.endStateHash);
        EXPECT_EQ(Written(data.frames, data.frames.size(), &data.check), c.bytes);
    }
    // A check cut short or with a byte more is refused in either format.
    for (const std::uint32_t version : {1u, 2u}) {
        for (const Bytes* bytes : {&first, &paired}) {
            // The damaged checks come out at 15, 17, 23 and 25 bytes, so none of them happens to
            // have the length of the other valid form.
            Bytes shorter(bytes->begin(), bytes->end() - 1);
            Bytes longer = *bytes;
            longer.push_back(0);
            for (const Bytes* damaged : {&shorter, &longer}) {
                Core::MemoryFile file(damaged->data(), damaged->size());
                file.SetRecordVersion(version);
                ReplayData data;
                EXPECT_FALSE(Kelvane::ReadReplay(file, data)) << "version " << version << ", " << damaged->size();
            }
        }
    }
}

// Three codes and one record give one pair: the surplus codes are dropped on writing, since the
// reader refuses lists whose counts differ.
TEST(ReplayFileTest, ListsOfUnequalLengthAreWrittenAtTheShorterOne) {
    std::vector<ReplayFrame> frames(1);
    frames[0].hasKeyboard = true;
    frames[0].keyCodes = {1, 2, 3};
    frames[0].keyRecords = {Record(1, 1, 0)};
    ReplayData data;
    ASSERT_TRUE(Read(Written(frames, 1, nullptr), data));
    EXPECT_EQ(data.frames[0].keyCodes, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(data.frames[0].keyRecords.size(), 1u);
    // A count beyond the frames held writes what there is.
    EXPECT_EQ(Written(frames, 5, nullptr), Written(frames, 1, nullptr));
    // With no frames the file is just its four-byte count.
    EXPECT_EQ(Written({}, 0, nullptr), (Bytes{0, 0, 0, 0}));
}

TEST(ReplayFileTest, DamagedAndForeignFilesAreRefusedWhole) {
    const std::vector<ReplayFrame> frames = SampleFrames();
    const Bytes good = Written(frames, frames.size(), nullptr);
    // The second frame starts at 18: flag, Nk at 19, codes at 23, Rk at 25, records at 29.
    auto with = [&](std::size_t offset, std::uint8_t value) {
        // Each case damages a fresh copy, so a refusal comes from that one byte alone.
        Bytes bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + static_cast<long>(size)); };
    Bytes nan = good;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // Byte 14 is the dt of frame 0: 4 for the count, 2 for the flags and 8 for the position.
    std::memcpy(&nan[14], &notANumber, 4);
    Bytes negative = good;
    const float minus = -0.5f;
    std::memcpy(&negative[14], &minus, 4);
    Bytes hugeCount;
    // At 14 bytes for the smallest frame this count would need about 60 billion bytes, while the
    // 182 that follow hold 13 frames. The reader has to compare the two before it makes room for
    // the frames.
    PutU32(hugeCount, 0xFFFFFFFFu);
    hugeCount.resize(4 + 13 * 14, 0);  // not enough for even the smallest records
    Bytes tooManyKeys = {1, 0, 0, 0, 1};
    // One more than the 256 values a one-byte key code can take.
    PutU32(tooManyKeys, 257);
    tooManyKeys.resize(tooManyKeys.size() + 257 + 4 + 257 * 5 + 14, 0);
    Bytes garbageAfter = good;
    garbageAfter.push_back(7);
    Bytes wrongTag = Written(frames, frames.size(), nullptr);
    // The tag and twelve zero bytes add up to 16, the length of a real check, so the length cannot
    // be the reason for the refusal.
    PutU32(wrongTag, 0x11111111u);
    PutU32(wrongTag, 0);
    PutU32(wrongTag, 0);
    PutU32(wrongTag, 0);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"short count", {3, 0}},
        {"count past the bytes left", hugeCount},
        {"cut inside a frame", cut(good.size() - 3)},
        {"cut inside a key list", cut(27)},
        {"keyboard flag 2", with(18, 2)},
        {"mouse flag 2", with(4 + 1, 2)},
        {"key record count one more than codes", with(25, 3)},
        {"key record count one less than codes", with(25, 1)},
        {"code count beyond the bytes left", with(19, 0xFF)},
        {"record byte 2", with(29, 2)},
        {"more key changes than keys", tooManyKeys},
        {"dt not a number", nan},
        {"negative dt", negative},
        {"a byte after the records", garbageAfter},
        {"a check of another tag", wrongTag},
    };
    for (const auto& c : cases) {
        ReplayData data;
        // A recognisable frame is put in the target first; a reader that filled it while still
        // checking would change the size or the 9.0.
        data.frames.resize(1);
        data.frames[0].dt = 9.0f;
        EXPECT_FALSE(Read(c.bytes, data)) << c.what;
        ASSERT_EQ(data.frames.size(), 1u) << c.what << ": the target is left as it was";
        EXPECT_EQ(data.frames[0].dt, 9.0f) << c.what;
    }

    // A mouse list of a button past the three.
    std::vector<ReplayFrame> mouse(1);
    mouse[0].hasMouse = true;
    mouse[0].mouseButtons = {3};
    mouse[0].mouseRecords = {Record(1, 1, 0)};
    ReplayData data;
    EXPECT_FALSE(Read(Written(mouse, 1, nullptr), data));
    // Button codes run from 0 to 2, so the same frame is accepted once the code is the highest
    // valid one. This shows that the code alone caused the refusal above.
    mouse[0].mouseButtons = {2};
    EXPECT_TRUE(Read(Written(mouse, 1, nullptr), data));
}

TEST(ReplayFile, EverySingleBitFlipOfASealedFileIsRefused) {
    Kelvane::ReplayCheck check;
    check.startRandomState = 7;
    check.endStateHash = 0x0123456789ABCDEFull;
    Bytes file = Written(SampleFrames(), 3, &check);
    Kelvane::AppendSeal(file, Kelvane::kReplayDataSeal);
    // As a playback reads it: the trailer's checks, then (for a file without the tag)
    // the record's own.
    auto plays = [](const Bytes& bytes) {
        // The seal check also says how many leading bytes are the record, and only those are given
        // to the reader. If a flip makes the trailer unrecognisable, its bytes stay in the record
        // and must be refused there as surplus.
        const Kelvane::SealCheck seal = Kelvane::CheckSeal(bytes.data(), bytes.size(), Kelvane::kReplayDataSeal);
        if (seal.outcome == Kelvane::SealCheck::kRefused) return false;
        Core::MemoryFile record(bytes.data(), seal.recordSize);
        ReplayData data;
        return Kelvane::ReadReplay(record, data);
    };
    // The undamaged file has to play, or the refusals below would prove nothing.
    ASSERT_TRUE(plays(file));
    std::vector<std::size_t> played;
    for (std::size_t bit = 0; bit < file.size() * 8; ++bit) {
        Bytes flipped = file;
        // Bits count from the lowest of each byte: bit 10 is byte 1, mask 4.
        flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        if (plays(flipped)) played.push_back(bit);
    }
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(played.empty()) << played.size() << " flips played, the first at bit " << played.front();
    // A saved game's trailer does not pass for a replay's.
    Bytes asSave = Written(SampleFrames(), 3, &check);
    Kelvane::AppendSeal(asSave, Kelvane::kSavedGameSeal);
    EXPECT_FALSE(plays(asSave));
}
