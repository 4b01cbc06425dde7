// One animation strip: a sprite sheet cut into equal frames, the frames with their
// display times, a loop range and a name.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "renderer/ITexture.h"

#include <cstdint>
#include <vector>

namespace Engine {

// 12 bytes in memory and in the stream.
struct SpriteFrame {
    std::int32_t column = 0;
    std::int32_t row = 0;
    float delay = 0.0f;  // seconds the frame stays before the next one
};

class SpriteAnimation : public Core::Object {
    CORE_DECLARE_CLASS(Engine::SpriteAnimation)
public:
    SpriteAnimation();
    // Loop range: the whole strip.
    SpriteAnimation(const Core::SmartPointer<Renderer::ITexture>& texture, std::int32_t frameWidth,
                    std::int32_t frameHeight, const std::vector<SpriteFrame>& frames);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void SetName(const Core::String& name) { m_Name = name; }
    const Core::String& GetName() const { return m_Name; }
    std::int32_t GetFrameWidth() const { return m_FrameWidth; }
    std::int32_t GetFrameHeight() const { return m_FrameHeight; }
    // Stored as given; the sprite clamps them when it uses them.
    void SetLoopStartingFrame(std::int32_t frame) { m_LoopStart = frame; }
    std::int32_t GetLoopStartingFrame() const { return m_LoopStart; }
    void SetLoopEndingFrame(std::int32_t frame) { m_LoopEnd = frame; }
    std::int32_t GetLoopEndingFrame() const { return m_LoopEnd; }
    std::int32_t GetFramesCount() const { return static_cast<std::int32_t>(m_Frames.size()); }
    // The caller keeps the index below GetFramesCount().
    SpriteFrame& GetFrame(std::int32_t index) { return m_Frames[index]; }
    const SpriteFrame& GetFrame(std::int32_t index) const { return m_Frames[index]; }
    const Core::SmartPointer<Renderer::ITexture>& GetTexture() const { return m_Texture; }
    // The picture a loaded record named was not on disk: the animation has no texture and
    // sprites draw nothing for it.
    bool IsPictureMissing() const { return !m_MissingPicture.empty(); }

    // The loop range forced inside the frames: 0 <= start <= end < frame count.
    // Only meaningful with at least one frame.
    std::int32_t GetClampedLoopEnd() const;
    std::int32_t GetClampedLoopStart() const;

private:
    std::vector<SpriteFrame> m_Frames;
    Core::String m_Name;
    Core::SmartPointer<Renderer::ITexture> m_Texture;
    // The file name of a picture the load did not find, written again by a save so that
    // a game saved meanwhile still names it.
    Core::String m_MissingPicture;
    std::int32_t m_LoopStart = 0;
    std::int32_t m_LoopEnd = 0;
    std::int32_t m_FrameWidth = 0;
    std::int32_t m_FrameHeight = 0;
};

} // namespace Engine
