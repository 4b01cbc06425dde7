// Sprite animation: construction, clamped loop range and the stream record.
#include "engine/SpriteAnimation.h"

#include "core/File.h"
#include "engine/ResourcePath.h"
#include "renderer/TextureManager.h"

#include <algorithm>

namespace Engine {

// Holds the frames, loop range and sheet texture that sprites play, and streams them. A record
// stores just the picture's file name, which Load resolves under the resource path. If the picture
// is not found, the texture stays null and the name is kept in m_MissingPicture, so the next Save
// writes it back unchanged.
CORE_IMPLEMENT_CLASS(Engine::SpriteAnimation, "Engine::SpriteAnimation")

namespace {
// Column, row and delay at four bytes each, as Save writes them; a change to the frame record must
// change this too.
constexpr std::uint64_t kFrameRecordBytes = 12;
}

SpriteAnimation::SpriteAnimation() = default;

SpriteAnimation::SpriteAnimation(const Core::SmartPointer<Renderer::ITexture>& texture, std::int32_t frameWidth,
                                 std::int32_t frameHeight, const std::vector<SpriteFrame>& frames)
    : m_Frames(frames),
      m_Texture(texture),
      m_LoopStart(0),
      m_LoopEnd(frames.empty() ? 0 : static_cast<std::int32_t>(frames.size()) - 1),
      m_FrameWidth(frameWidth),
      m_FrameHeight(frameHeight) {}

std::int32_t SpriteAnimation::GetClampedLoopEnd() const {
    const std::int32_t last = std::max<std::int32_t>(GetFramesCount() - 1, 0);
    return std::clamp<std::int32_t>(m_LoopEnd, 0, last);
}

std::int32_t SpriteAnimation::GetClampedLoopStart() const {
    // Clamped against the clamped end, so start never passes end: with five frames, a stored range
    // of 6 to 9 becomes 4 to 4.
    return std::clamp<std::int32_t>(m_LoopStart, 0, GetClampedLoopEnd());
}

void SpriteAnimation::Save(Core::File& file) {
    file.WriteInt32(GetFramesCount());
    for (const SpriteFrame& frame : m_Frames) {
        file.WriteInt32(frame.column);
        file.WriteInt32(frame.row);
        file.WriteFloat(frame.delay);
    }
    Core::WriteString(file, m_Name);
    Core::WriteString(file, m_Texture ? Core::GetFileName(m_Texture->GetName()) : m_MissingPicture);
    file.WriteInt32(m_LoopStart);
    file.WriteInt32(m_LoopEnd);
    file.WriteInt32(m_FrameWidth);
    file.WriteInt32(m_FrameHeight);
}

void SpriteAnimation::Load(Core::File& file) {
    std::int32_t count = 0;
    if (!file.ReadInt32(count)) return;
    // Checked before reserving, so a damaged count cannot ask for huge memory: 30 bytes left allow
    // at most two frames.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.GetBytesLeft() / kFrameRecordBytes) {
        file.SetFailed();
        return;
    }
    m_Frames.reserve(m_Frames.size() + static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        SpriteFrame frame;
        file.ReadInt32(frame.column);
        file.ReadInt32(frame.row);
        file.ReadFloat(frame.delay);
        m_Frames.push_back(frame);
    }
    Core::ReadString(file, m_Name);
    Core::String textureFile;
    Core::ReadString(file, textureFile);
    file.ReadInt32(m_LoopStart);
    file.ReadInt32(m_LoopEnd);
    file.ReadInt32(m_FrameWidth);
    file.ReadInt32(m_FrameHeight);
    // The reads above are not checked one by one; this single test stops a broken record before
    // any texture is loaded.
    if (file.HasFailed()) return;
    if (!IsRecordTextureName(textureFile)) {
        file.SetFailed();
        return;
    }
    bool missing = false;
    m_Texture = LoadRecordTexture(textureFile, true, missing);
    m_MissingPicture = missing ? textureFile : Core::String();
}

} // namespace Engine
