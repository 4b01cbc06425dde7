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
    file.ReadFloat(color.r);
    file.ReadFloat(color.g);
    file.ReadFloat(color.b);
    file.ReadFloat(color.a);
    return file;
}

} // namespace Math
