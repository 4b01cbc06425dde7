// Tile banks: animations of bank tiles set by entries.
#include "framework/TileBank.h"

#include <algorithm>

namespace Kelvane {

// Pairs each entry with the duration at the same position and stores the frames in the engine bank
// under the target's tile index; 3 entries with 2 durations give 2 frames, the unpaired entry
// being dropped.
void TileBank::SetAnimation(const TileBankEntry& target, const std::vector<TileBankEntry>& entries,
                            const std::vector<float>& durations) {
    if (!m_Bank) return;
    Engine::TileAnimation frames;
    const std::size_t count = std::min(entries.size(), durations.size());
    frames.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        Engine::TileAnimationFrame frame;
        frame.tile = entries[k].GetTileIndex();
        frame.delay = durations[k];
        frames.push_back(frame);
    }
    m_Bank->SetSlot(target.GetTileIndex(), frames);
}

} // namespace Kelvane
