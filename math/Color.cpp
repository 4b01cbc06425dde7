// Colour stream form.
#include "math/Color.h"

#include "core/File.h"

namespace Math {

Core::File& operator<<(Core::File& file, const Color& color) {
    file.WriteFloat(color.r);
    file.WriteFloat(color.g);
    file.WriteFloat(color.b);
    file.WriteFloat(color.a);
    return file;
}

Core::File& operator>>(Core::File& file, Color& color) {
    float values[4];
    if (!file.ReadFloats(values, 4)) return file;
    color.r = values[0];
    color.g = values[1];
    color.b = values[2];
    color.a = values[3];
    return file;
}

} // namespace Math
