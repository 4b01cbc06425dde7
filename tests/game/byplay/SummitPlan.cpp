#include "tests/game/byplay/StagePlans.h"

namespace ByPlay {

std::string PlaySummit(PlayerHands& hands) {
    (void)hands;
    return "no plan yet";
}

} // namespace ByPlay
