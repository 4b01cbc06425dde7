// One frame of a skin: a rectangle of the skin's picture cut into a 3 x 3 grid by four
// dividers. A ".gui" file is an int32 frame count followed by 32-byte frame records.
#pragma once

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace GUI {

struct SkinFrame {
    // Pixels of the picture on disk, y upwards from its bottom row.
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    // Relative to X (left, right) and Y (bottom, top).
    float LeftDivider = 0.0f;
    float RightDivider = 0.0f;
    float BottomDivider = 0.0f;
    float TopDivider = 0.0f;

    static constexpr std::size_t kRecordBytes = 32;

    void Write(Core::File& file) const;
    bool operator==(const SkinFrame& other) const;
};

// Reads `count` frame records; false, with `frames` unchanged, when the count is
// negative or its records do not fit in the bytes left.
bool ReadSkinFrames(Core::File& file, std::int64_t count, std::vector<SkinFrame>& frames);

// A whole ".gui" stream: the int32 count and its records. False, with `frames` unchanged,
// for a stream that did not open, is short, or whose count is negative or larger than
// its records.
bool ReadSkinFile(Core::File& file, std::vector<SkinFrame>& frames);
void WriteSkinFile(Core::File& file, const std::vector<SkinFrame>& frames);

} // namespace GUI
