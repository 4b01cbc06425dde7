#include "tests/game/byplay/StagePlans.h"

namespace ByPlay {

std::string PlayMeadow(PlayerHands& hands) {
    (void)hands;
    return "no plan yet";
}

} // namespace ByPlay
