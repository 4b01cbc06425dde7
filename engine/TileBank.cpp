// Tile bank: animation slots and the bank record.
#include "engine/TileBank.h"

#include "core/File.h"
#include "engine/ResourcePath.h"

namespace Engine {

// Stores a bank as a texture path followed by 256 frame lists, each a count and then its frames.
// Save shortens the path with GetRecordPath, and Load checks it before reading any slot. The
// texture is loaded last, once the whole record has been read.
CORE_IMPLEMENT_CLASS(Engine::TileBank, "Engine::TileBank")

namespace {
constexpr std::uint64_t kFrameBytes = 5;  // u8 tile, f32 delay
}

TileBank::TileBank() = default;

TileBank::TileBank(const Core::SmartPointer<Renderer::ITexture>& texture) : m_Texture(texture) {}

Core::String TileBank::GetRecordPath(const Core::String& textureName) {
    // Both separators are searched and the later match wins. "Data\TileMaps\a.png" becomes
    // "TileMaps\a.png", as found + 1 steps over the separator.
    std::size_t found = textureName.rfind("\\TileMaps");
    const std::size_t slashed = textureName.rfind("/TileMaps");
    if (slashed != Core::String::npos && (found == Core::String::npos || slashed > found)) found = slashed;
    if (found == Core::String::npos) return textureName;
    return textureName.SubstringFrom(static_cast<int>(found + 1));
}

void TileBank::Save(Core::File& file) {
    Core::WriteString(file, m_Texture ? GetRecordPath(m_Texture->GetName()) : Core::String());
    for (const TileAnimation& slot : m_Slots) {
        file.WriteUInt32(static_cast<std::uint32_t>(slot.size()));
        for (const TileAnimationFrame& frame : slot) {
            file.WriteByte(frame.tile);
            file.WriteFloat(frame.delay);
        }
    }
}

void TileBank::Load(Core::File& file) {
    Core::String path;
    Core::ReadString(file, path);
    if (file.HasFailed()) return;
    if (!IsRecordTextureName(path)) {
        file.SetFailed();
        return;
    }
    // Read into a scratch set first, so a bad record leaves the bank as it was.
    std::vector<TileAnimation> read(kSlotCount);
    for (TileAnimation& slot : read) {
        std::uint32_t count = 0;
        if (!file.ReadUInt32(count)) return;
        // The count is held against the bytes left before resize, so a damaged one cannot ask for
        // a huge allocation. With 12 bytes left, 12 / 5 allows 2 frames and a count of 3 fails.
        if (count > file.GetBytesLeft() / kFrameBytes) {
            file.SetFailed();
            return;
        }
        slot.resize(count);
        for (TileAnimationFrame& frame : slot) {
            file.ReadByte(frame.tile);
            file.ReadFloat(frame.delay);
        }
        if (file.HasFailed()) return;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        m_Slots[i].insert(m_Slots[i].end(), read[static_cast<std::size_t>(i)].begin(),
                          read[static_cast<std::size_t>(i)].end());
    }
    m_Texture = LoadResourceTexture(path, false);
}

} // namespace Engine
