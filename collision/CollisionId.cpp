/*
 * Packs a biased slot, a Z and a layer into one 32-bit id, unpacks it, and turns the biased slot
 * back into a kind and a slot.
 */
#include "collision/CollisionId.h"

namespace Collision2D {

std::uint32_t EncodeCollisionId(std::uint32_t u, std::uint8_t layer, std::uint8_t z) {
    // u must fit in 16 bits or it runs into z. Layer 2, z 5 and u 9538 give 33554432 + 327680 +
    // 9538 = 33891650.
    return u | (static_cast<std::uint32_t>(z) << 16) | (static_cast<std::uint32_t>(layer) << 24);
}

DecodedId DecodeCollisionId(std::uint32_t id) {
    DecodedId decoded;
    decoded.u = id & 0xFFFFu;
    decoded.z = static_cast<std::uint8_t>((id >> 16) & 0xFFu);
    decoded.layer = static_cast<std::uint8_t>((id >> 24) & 0xFFu);
    return decoded;
}

KindAndSlot ClassifyU(std::uint32_t u) {
    KindAndSlot result;
    const auto slotFrom = [u](std::uint32_t base) { return static_cast<std::int32_t>(u - base); };
    // The bases are tried from the highest down, so the first match is the right range: u 3540
    // passes 3535 and gives static segment slot 5.
    if (u >= kDynamicObjectBase) {
        result.kind = KindDynamicObject;
        result.slot = slotFrom(kDynamicObjectBase);
    } else if (u >= kTileMapBase) {
        result.kind = KindTileMap;
        result.slot = slotFrom(kTileMapBase);
    } else if (u >= kReserved5Base) {
        result.kind = KindReserved5;
        result.slot = slotFrom(kReserved5Base);
    } else if (u >= kReserved4Base) {
        result.kind = KindReserved4;
        result.slot = slotFrom(kReserved4Base);
    } else if (u >= kStaticLineSegmentBase) {
        result.kind = KindStaticLineSegment;
        result.slot = slotFrom(kStaticLineSegmentBase);
    } else if (u >= kStaticCircleBase) {
        result.kind = KindStaticCircle;
        result.slot = slotFrom(kStaticCircleBase);
    }
    return result;
}

} // namespace Collision2D
