// The static-collision text file of a layer: a label, the number of segments and their
// records "x1,y1,x2,y2,z,u", a label, the number of circles and their records "x,y,r,z,u".
// Items are separated by any whitespace (LF and CRLF alike); each separator between the
// numbers of a record is one non-blank character.
#pragma once
#include "math/Point2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelvane {

struct StaticCollisionData {
    struct Segment {
        Math::Point2D a;
        Math::Point2D b;
        std::uint8_t z = 0;
        std::uint32_t userId = 0;
    };
    struct Circle {
        Math::Point2D center;
        float radius = 0.0f;
        std::uint8_t z = 0;
        std::uint32_t userId = 0;
    };
    std::vector<Segment> segments;
    std::vector<Circle> circles;
};

// Parses the text into `data`. Reading stops at the first item that does not parse and at
// a count larger than the rest of the text can hold: the records before it are kept and
// the result is false. A count of 0 or less reads no records of that kind.
bool ParseStaticCollisionText(const std::uint8_t* text, std::size_t size, StaticCollisionData& data);

} // namespace Kelvane
