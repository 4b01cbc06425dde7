// Collision ids: one 32-bit number naming an object of a collision layer. Bits 0-15 hold
// the slot biased by its kind's base, bits 16-23 the object's Z when the id was made, bits
// 24-31 the layer. 0 names nothing.
#pragma once

#include <cstdint>

namespace Collision2D {

enum ObjectKind : std::int32_t {
    KindNone = -1,
    KindDynamicObject = 0,
    KindStaticCircle = 2,
    KindStaticLineSegment = 3,
    KindReserved4 = 4,
    KindReserved5 = 5,
    KindTileMap = 6,
};

constexpr std::uint32_t kStaticCircleBase = 535;
constexpr std::uint32_t kStaticLineSegmentBase = 3535;
constexpr std::uint32_t kReserved4Base = 6535;
constexpr std::uint32_t kReserved5Base = 7535;
constexpr std::uint32_t kTileMapBase = 8535;
constexpr std::uint32_t kDynamicObjectBase = 9535;

// Highest slot each kind's range of u can express.
constexpr std::int32_t kMaximumStaticSlot = 2999;
constexpr std::int32_t kMaximumTileMapSlot = 999;
constexpr std::int32_t kMaximumDynamicSlot = 65535 - 9535;

struct DecodedId {
    std::uint32_t u = 0;
    std::uint8_t z = 0;
    std::uint8_t layer = 0;
};

std::uint32_t EncodeCollisionId(std::uint32_t u, std::uint8_t layer, std::uint8_t z);
DecodedId DecodeCollisionId(std::uint32_t id);

// The kind and slot an id's u names: KindNone for u below 535, and slot 0 for u equal
// to a base (which names nothing). Reserved kinds come back with their kind code.
struct KindAndSlot {
    ObjectKind kind = KindNone;
    std::int32_t slot = 0;
};
KindAndSlot ClassifyU(std::uint32_t u);

} // namespace Collision2D
