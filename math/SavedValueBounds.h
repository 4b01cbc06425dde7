// The bound the engine's record readers (collision, physics) hold a saved number to, and
// the one read and the one write of a block of such numbers.
#pragma once

#include "core/RecordCheck.h"

#include <cstddef>
#include <string>

namespace Math {

// A place, a speed, a force, a mass or a matrix entry of a saved engine object: far past
// any world a game builds, and small enough that its square, and a sum of a few squares,
// stay finite in a float, so a solver or a sweep fed with it cannot make infinities.
constexpr float kLargestSavedValue = 1.0e15f;

// Reads `count` floats of `record` ("a slider joint of the physics engine"), each a number
// within the bound; one beyond it refuses the stream, naming the record and its place.
inline bool ReadSavedValues(Core::File& file, const std::string& record, float* values, std::size_t count) {
    return file.ReadFloats(values, count) &&
           Core::RecordCheck(file, record).EachWithin(values, count, kLargestSavedValue).Passed();
}

// The writer's side of ReadSavedValues: the values are held to the reader's rule before
// they are written. Play derives some of them (a turning force, a body's place), and a save
// with one beyond the bound would be refused by every load, so the write is refused
// instead, in the words the load would use. False, with the stream failed, for such a value.
inline bool WriteSavedValues(Core::File& file, const char* record, const float* values, std::size_t count) {
    // The words are made only for a value that breaks the rule: a save writes many blocks.
    for (std::size_t i = 0; i < count; ++i)
        if (!(values[i] >= -kLargestSavedValue && values[i] <= kLargestSavedValue))
            return Core::RecordCheck(file, record).EachWithin(values, count, kLargestSavedValue).Passed();
    for (std::size_t i = 0; i < count; ++i) file.WriteFloat(values[i]);
    return true;
}

} // namespace Math
