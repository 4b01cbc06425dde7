// A tile bank: one texture cut into 16 x 16 tiles, and for each of the 256 tiles an
// optional animation naming other tiles of the bank with display times.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "renderer/ITexture.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct TileAnimationFrame {
    std::uint8_t tile = 0;  // high nibble the bank column, low nibble the row
    float delay = 0.0f;     // seconds
};

using TileAnimation = std::vector<TileAnimationFrame>;

class TileBank : public Core::Object {
    CORE_DECLARE_CLASS(Engine::TileBank)
public:
    static constexpr int kSlotCount = 256;

    TileBank();
    explicit TileBank(const Core::SmartPointer<Renderer::ITexture>& texture);

    void Save(Core::File& file) override;
    // A record whose counts do not fit the bytes left fails the stream and changes nothing.
    void Load(Core::File& file) override;

    Core::SmartPointer<Renderer::ITexture> GetTexture() const { return m_Texture; }
    TileAnimation& GetSlot(int tile) { return m_Slots[tile & 0xFF]; }
    const TileAnimation& GetSlot(int tile) const { return m_Slots[tile & 0xFF]; }
    void SetSlot(int tile, const TileAnimation& frames) { m_Slots[tile & 0xFF] = frames; }

    // The texture name as written in the record: from the last "\TileMaps" on,
    // without its leading separator, or the whole name without such a part.
    static Core::String GetRecordPath(const Core::String& textureName);

private:
    TileAnimation m_Slots[kSlotCount];
    Core::SmartPointer<Renderer::ITexture> m_Texture;
};

} // namespace Engine
