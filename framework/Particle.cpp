// A particle's saved form: colours r, g, b, a; points and vectors x, y; then rotation,
// rotation speed, life time, age and the alive byte.
#include "framework/Particle.h"

#include "core/File.h"

namespace Kelvane {

namespace {
// Stores one particle as a flat run of 22 floats and one byte, 22 * 4 + 1 = 89 bytes, the size
// Load asks for before it reads. Save and Load share one order of values, so a field moved or
// added in one has to change in the other, and in the two size constants as well.
constexpr std::size_t kFloats = 22;
} // namespace

void Particle::Save(Core::File& file) const {
    const float values[kFloats] = {startingColor.r, startingColor.g, startingColor.b, startingColor.a,
                                   endingColor.r,   endingColor.g,   endingColor.b,   endingColor.a,
                                   position.x,      position.y,      emissionPosition.x, emissionPosition.y,
                                   velocity.x,      velocity.y,      startingScale.x, startingScale.y,
                                   endingScale.x,   endingScale.y,   rotation,        rotationSpeed,
                                   lifeTime,        age};
    for (float value : values) file.WriteFloat(value);
    file.WriteByte(alive);
}

bool Particle::Load(Core::File& file) {
    if (file.GetBytesLeft() < kRecordBytes) {
        file.SetFailed();
        return false;
    }
    float v[kFloats];
    std::uint8_t aliveByte = 0;
    if (!file.ReadFloats(v, kFloats) || !file.ReadByte(aliveByte)) return false;
    // The members are assigned only once both reads have succeeded. The order follows the array in
    // Save: v[10] and v[11], for instance, are the emission position.
    startingColor = Math::Color(v[0], v[1], v[2], v[3]);
    endingColor = Math::Color(v[4], v[5], v[6], v[7]);
    position = Math::Point2D(v[8], v[9]);
    emissionPosition = Math::Point2D(v[10], v[11]);
    velocity = Math::Vector2D(v[12], v[13]);
    startingScale = Math::Vector2D(v[14], v[15]);
    endingScale = Math::Vector2D(v[16], v[17]);
    rotation = v[18];
    rotationSpeed = v[19];
    lifeTime = v[20];
    age = v[21];
    alive = aliveByte;
    return true;
}

} // namespace Kelvane
