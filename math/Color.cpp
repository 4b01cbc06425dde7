// Colour stream form.
#include "math/Color.h"

#include "core/File.h"

namespace Math {

// Writes and reads a colour as four floats. Reading goes through ReadColor, which fills a local
// array first, so a short read cannot leave a half-changed colour.
Core::File& operator<<(Core::File& file, const Color& color) {
    file.WriteFloat(color.r);
    file.WriteFloat(color.g);
    file.WriteFloat(color.b);
    file.WriteFloat(color.a);
    return file;
}

Core::File& operator>>(Core::File& file, Color& color) {
    ReadColor(file, color);
    return file;
}

bool ReadColor(Core::File& file, Color& color) {
    float values[4];
    if (!file.ReadFloats(values, 4)) return false;
    color = Color(values[0], values[1], values[2], values[3]);
    return true;
}

} // namespace Math
