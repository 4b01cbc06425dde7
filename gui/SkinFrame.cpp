// Skin frame records and the ".gui" reader and writer.
#include "gui/SkinFrame.h"

#include "core/File.h"

namespace GUI {

// Moves skin frames between memory and a stream, eight floats to a frame, with an int32 count in
// front for a whole file. Write and ReadSkinFrames must keep the same field order, and
// kRecordBytes must match the eight four-byte floats.
void SkinFrame::Write(Core::File& file) const {
    file.WriteFloat(X);
    file.WriteFloat(Y);
    file.WriteFloat(Width);
    file.WriteFloat(Height);
    file.WriteFloat(LeftDivider);
    file.WriteFloat(RightDivider);
    file.WriteFloat(BottomDivider);
    file.WriteFloat(TopDivider);
}

// Compares floats exactly, so a frame holding a NaN is unequal even to itself.
bool SkinFrame::operator==(const SkinFrame& other) const {
    return X == other.X && Y == other.Y && Width == other.Width && Height == other.Height &&
           LeftDivider == other.LeftDivider && RightDivider == other.RightDivider &&
           BottomDivider == other.BottomDivider && TopDivider == other.TopDivider;
}

bool ReadSkinFrames(Core::File& file, std::int64_t count, std::vector<SkinFrame>& frames) {
    // Negative counts must go before the unsigned cast below. With 100 bytes left, at most 100 /
    // 32 = 3 records pass; a count of 0 succeeds and empties `frames`.
    if (file.HasFailed() || count < 0) return false;
    // The count is checked against the bytes there are before anything is allocated.
    if (static_cast<std::uint64_t>(count) > file.GetBytesLeft() / SkinFrame::kRecordBytes) return false;
    // Filled apart from `frames` and swapped in after the last record, so a read failing halfway
    // leaves the caller's list alone.
    std::vector<SkinFrame> read(static_cast<std::size_t>(count));
    for (SkinFrame& frame : read) {
        float values[8];
        if (!file.ReadFloats(values, 8)) return false;
        frame.X = values[0];
        frame.Y = values[1];
        frame.Width = values[2];
        frame.Height = values[3];
        frame.LeftDivider = values[4];
        frame.RightDivider = values[5];
        frame.BottomDivider = values[6];
        frame.TopDivider = values[7];
    }
    frames.swap(read);
    return true;
}

bool ReadSkinFile(Core::File& file, std::vector<SkinFrame>& frames) {
    std::int32_t count = 0;
    if (file.HasFailed() || !file.ReadInt32(count)) return false;
    return ReadSkinFrames(file, count, frames);
}

void WriteSkinFile(Core::File& file, const std::vector<SkinFrame>& frames) {
    file.WriteInt32(static_cast<std::int32_t>(frames.size()));
    for (const SkinFrame& frame : frames) frame.Write(file);
}

} // namespace GUI
