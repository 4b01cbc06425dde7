// Frame records are written field by field: a flag byte, then for a present list its
// count, its bytes, the record count and the 5-byte records; mouse x, y and dt close it.
#include "framework/Replay.h"

#include "core/File.h"
#include "framework/SaveFileSeal.h"
#include "framework/StateHash.h"

#include <algorithm>
#include <cmath>

namespace Kelvane {

// Turns recorded frames into a replay file's bytes and back. WriteReplay puts down the frame
// count, the frames and, if given, a check whose tag tells its form; ReadReplay takes the same
// steps in the same order and refuses the file at the first value that does not fit. The frame and
// list helpers come in pairs, so a change to a writer needs the same change in its reader and in
// ReplayFrameRecordSize, which works out the size without writing.
static_assert(kReplayDataSeal.version >= kReplaySnapshotCheckVersion,
              "the game writes the starting point's digest: its files must be sealed in a format that reads it");

namespace {

void WriteList(Core::File& file, const std::vector<std::uint8_t>& codes, const std::vector<Input::KeyRecord>& records) {
    // A code and its record belong together by index, so an unpaired tail is dropped: 5 codes with
    // 4 records are written as 4 of each.
    const std::size_t count = std::min(codes.size(), records.size());
    file.WriteUInt32(static_cast<std::uint32_t>(count));
    // An empty vector's data() may be null, so Write is not called with it.
    if (count != 0) file.Write(codes.data(), count);
    file.WriteUInt32(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t bytes[Input::kKeyRecordSize];
        Input::WriteKeyRecord(records[i], bytes);
        file.Write(bytes, sizeof(bytes));
    }
}

void WriteFrame(Core::File& file, const ReplayFrame& frame) {
    file.WriteByte(frame.hasKeyboard ? 1 : 0);
    if (frame.hasKeyboard) WriteList(file, frame.keyCodes, frame.keyRecords);
    file.WriteByte(frame.hasMouse ? 1 : 0);
    if (frame.hasMouse) WriteList(file, frame.mouseButtons, frame.mouseRecords);
    file.WriteInt32(frame.mouse.x);
    file.WriteInt32(frame.mouse.y);
    file.WriteFloat(frame.dt);
}

// A byte other than 0 or 1 means the stream is not at a flag. On failure `flag` keeps its old
// value.
bool ReadFlag(Core::File& file, bool& flag) {
    std::uint8_t byte = 0;
    if (!file.ReadByte(byte) || byte > 1) return false;
    flag = byte == 1;
    return true;
}

// A list of changed codes and their records. Both counts must agree and fit in what is
// left; `maximum` codes at most, each below `codeLimit`.
bool ReadList(Core::File& file, std::uint32_t maximum, std::uint32_t codeLimit, std::vector<std::uint8_t>& codes,
              std::vector<Input::KeyRecord>& records) {
    std::uint32_t codeCount = 0;
    // Each code takes one byte, so more codes than bytes left cannot be real. The test comes
    // before the resize, so a damaged count cannot ask for gigabytes.
    if (!file.ReadUInt32(codeCount) || codeCount > maximum || codeCount > file.GetBytesLeft()) return false;
    codes.resize(codeCount);
    if (codeCount != 0) {
        file.Read(codes.data(), codeCount);
        if (file.HasFailed()) return false;
    }
    // For the keyboard the limit is 256, which every byte is below; for the mouse it turns away
    // codes from 3 up.
    for (std::uint8_t code : codes)
        if (code >= codeLimit) return false;
    std::uint32_t recordCount = 0;
    if (!file.ReadUInt32(recordCount) || recordCount != codeCount) return false;
    // Widened to 64 bits so that the product cannot wrap. A full keyboard list needs 256 * 5 =
    // 1280 bytes.
    if (static_cast<std::uint64_t>(recordCount) * Input::kKeyRecordSize > file.GetBytesLeft()) return false;
    records.resize(recordCount);
    for (Input::KeyRecord& record : records) {
        std::uint8_t bytes[Input::kKeyRecordSize];
        file.Read(bytes, sizeof(bytes));
        if (file.HasFailed()) return false;
        // Each byte of a record has to be 0 or 1, and this is tested before the bytes are turned
        // into a KeyRecord.
        for (std::uint8_t byte : bytes)
            if (byte > 1) return false;
        record = Input::ReadKeyRecord(bytes);
    }
    return true;
}

bool ReadFrame(Core::File& file, ReplayFrame& frame) {
    if (!ReadFlag(file, frame.hasKeyboard)) return false;
    if (frame.hasKeyboard &&
        !ReadList(file, kReplayMaxKeyChanges, kReplayMaxKeyChanges, frame.keyCodes, frame.keyRecords))
        return false;
    if (!ReadFlag(file, frame.hasMouse)) return false;
    if (frame.hasMouse &&
        !ReadList(file, kReplayMaxButtonChanges, kReplayMaxButtonChanges, frame.mouseButtons, frame.mouseRecords))
        return false;
    frame.mouse = Input::MousePositionRecord();
    if (!file.ReadInt32(frame.mouse.x) || !file.ReadInt32(frame.mouse.y) || !file.ReadFloat(frame.dt)) return false;
    // A frame runs the whole game on this dt: one that is not a finite, non-negative
    // number of seconds is no recorded frame.
    return std::isfinite(frame.dt) && frame.dt >= 0.0f;
}

} // namespace

std::size_t ReplayFrameRecordSize(const ReplayFrame& frame) {
    const auto listSize = [](const std::vector<std::uint8_t>& codes, const std::vector<Input::KeyRecord>& records) {
        const std::size_t count = std::min(codes.size(), records.size());
        // The 8 is the list's two 4-byte counts, and each entry adds its code and its record, 6
        // bytes. A frame with two key changes and no mouse change takes 14 + 8 + 12 = 34 bytes.
        return 8 + count * (1 + Input::kKeyRecordSize);
    };
    std::size_t size = kReplayFrameMinimumSize;
    if (frame.hasKeyboard) size += listSize(frame.keyCodes, frame.keyRecords);
    if (frame.hasMouse) size += listSize(frame.mouseButtons, frame.mouseRecords);
    return size;
}

// The 4 is the frame count. The larger check is assumed, so a file with the shorter check, or
// none, takes less than this.
std::size_t ReplayFileOverhead() { return 4 + kReplaySnapshotCheckSize + kSealSize; }

std::uint64_t ReplaySnapshotDigest(const std::uint8_t* data, std::size_t size) {
    StateHash digest;
    digest.AddBytes(data, size);
    return digest.GetValue();
}

void WriteReplay(Core::File& file, const std::vector<ReplayFrame>& frames, std::size_t count,
                 const ReplayCheck* check) {
    count = std::min(count, frames.size());
    file.WriteUInt32(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) WriteFrame(file, frames[i]);
    if (check == nullptr) return;
    file.WriteUInt32(check->hasSnapshotDigest ? kReplaySnapshotCheckTag : kReplayCheckTag);
    file.WriteUInt32(check->startRandomState);
    // The 64-bit hash goes out as two halves, low first: 0x1122334455667788 is written as
    // 0x55667788, then 0x11223344.
    file.WriteUInt32(static_cast<std::uint32_t>(check->endStateHash));
    file.WriteUInt32(static_cast<std::uint32_t>(check->endStateHash >> 32));
    if (!check->hasSnapshotDigest) return;
    file.WriteUInt32(static_cast<std::uint32_t>(check->snapshotDigest));
    file.WriteUInt32(static_cast<std::uint32_t>(check->snapshotDigest >> 32));
}

bool ReadReplay(Core::File& file, ReplayData& data) {
    std::uint32_t count = 0;
    if (file.HasFailed() || !file.ReadUInt32(count)) return false;
    // Dividing the bytes left avoids a product that could overflow: 140 bytes can hold at most 10
    // frames. Larger frames are caught as they are read.
    if (count > file.GetBytesLeft() / kReplayFrameMinimumSize) return false;
    ReplayData read;
    read.frames.resize(count);
    for (ReplayFrame& frame : read.frames)
        if (!ReadFrame(file, frame)) return false;
    // Taken before the tag is read, so the sizes compared below include the tag's 4 bytes.
    const std::uint64_t left = file.GetBytesLeft();
    if (left != 0) {
        std::uint32_t tag = 0;
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        if (!file.ReadUInt32(tag)) return false;
        // The tag alone is not enough. In a file of format 1 the snapshot tag leaves this false
        // and then fails the test for the plain tag, so the file is refused.
        const bool withSnapshot =
            tag == kReplaySnapshotCheckTag && file.GetRecordVersion() >= kReplaySnapshotCheckVersion;
        // The size has to match exactly, so a cut check and extra bytes after a whole one are both
        // refused.
        if (left != (withSnapshot ? kReplaySnapshotCheckSize : kReplayCheckSize) ||
            (!withSnapshot && tag != kReplayCheckTag) || !file.ReadUInt32(read.check.startRandomState) ||
            !file.ReadUInt32(low) || !file.ReadUInt32(high))
            return false;
        read.check.endStateHash = (static_cast<std::uint64_t>(high) << 32) | low;
        if (withSnapshot) {
            if (!file.ReadUInt32(low) || !file.ReadUInt32(high)) return false;
            read.check.snapshotDigest = (static_cast<std::uint64_t>(high) << 32) | low;
            read.check.hasSnapshotDigest = true;
        }
        read.hasCheck = true;
    }
    if (file.HasFailed()) return false;
    // The caller's data is replaced only here, once everything has been read; each earlier return
    // leaves it alone.
    data = std::move(read);
    return true;
}

} // namespace Kelvane
