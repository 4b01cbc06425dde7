// An RGBA colour of four floats (0 to 1 in use), as scripts and render states hold it.
#pragma once

namespace Core {
class File;
}

namespace Math {

class Color {
public:
    // Opaque black.
    Color() = default;
    Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const Color& other) const { return r == other.r && g == other.g && b == other.b && a == other.a; }
    bool operator!=(const Color& other) const { return !(*this == other); }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// Stream form: r, g, b, a as four 4-byte floats, 16 bytes.
Core::File& operator<<(Core::File& file, const Color& color);
Core::File& operator>>(Core::File& file, Color& color);
// The stream form read by a record reader: false, with `color` untouched, when the bytes run out.
bool ReadColor(Core::File& file, Color& color);

} // namespace Math
