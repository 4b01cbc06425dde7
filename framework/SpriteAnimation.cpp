// A sprite animation's description and the engine animation built from it.
#include "framework/SpriteAnimation.h"

#include "renderer/TextureManager.h"

namespace Kelvane {

// Cuts a texture into a grid of equal frames, gives each its delay and makes an engine animation
// of them. The constructors with arguments go through Build; when the texture or grid is refused,
// no engine animation exists. The name and loop setters write both the object's own field and the
// engine animation, while the getters prefer the engine animation and fall back to the field, or
// to 0 for sizes and counts.
SpriteAnimation::SpriteAnimation() = default;

SpriteAnimation::SpriteAnimation(const Core::String& image, std::int32_t columns, std::int32_t rows,
                                 std::int32_t frameCount, float delay) {
    // Checked before the texture is fetched, so a bad grid loads nothing. A negative count would
    // become a huge size in the cast below; 0 is allowed and gives an animation without frames.
    if (columns < 1 || rows < 1 || frameCount < 0) return;
    Core::SmartPointer<Renderer::ITexture> texture(Renderer::TextureManager::GetTexture(image, true).Get());
    Build(texture, columns, rows, std::vector<float>(static_cast<std::size_t>(frameCount), delay));
}

SpriteAnimation::SpriteAnimation(const Core::SmartPointer<Renderer::ITexture>& texture, std::int32_t columns,
                                 std::int32_t rows, const std::vector<float>& delays) {
    Build(texture, columns, rows, delays);
}

void SpriteAnimation::Build(const Core::SmartPointer<Renderer::ITexture>& texture, std::int32_t columns,
                            std::int32_t rows, const std::vector<float>& delays) {
    // A grid of no columns or rows has no frame size: the division is refused, not made.
    if (!texture || columns < 1 || rows < 1) return;
    // Integer division: a texture 100 wide in 3 columns gives frames 33 wide, and the last pixel
    // column belongs to none.
    m_FrameWidth = texture->GetWidth() / columns;
    m_FrameHeight = texture->GetHeight() / rows;
    m_Frames.reserve(delays.size());
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        Engine::SpriteFrame frame;
        // Frames run left to right, then down: with 4 columns, frame 5 is at column 1, row 1. The
        // number of delays decides the number of frames.
        frame.column = static_cast<std::int32_t>(index % columns);
        frame.row = static_cast<std::int32_t>(index / columns);
        frame.delay = delays[i];
        m_Frames.push_back(frame);
    }
    m_ImageName = texture->GetName();
    m_EngineAnimation = ENGINE_NEW Engine::SpriteAnimation(texture, m_FrameWidth, m_FrameHeight, m_Frames);
    m_LoopStart = 0;
    m_LoopEnd = 0;
}

void SpriteAnimation::SetName(const Core::String& name) {
    m_Name = name;
    if (m_EngineAnimation) m_EngineAnimation->SetName(name);
}

Core::String SpriteAnimation::GetName() const { return m_EngineAnimation ? m_EngineAnimation->GetName() : m_Name; }

std::int32_t SpriteAnimation::GetFrameWidth() const { return m_EngineAnimation ? m_EngineAnimation->GetFrameWidth() : 0; }

std::int32_t SpriteAnimation::GetFrameHeight() const {
    return m_EngineAnimation ? m_EngineAnimation->GetFrameHeight() : 0;
}

std::int32_t SpriteAnimation::GetFramesCount() const {
    return m_EngineAnimation ? m_EngineAnimation->GetFramesCount() : 0;
}

bool SpriteAnimation::GetFrameDelay(std::int32_t frame, float& delay) const {
    // On false, `delay` keeps the caller's value.
    if (!m_EngineAnimation || frame < 0 || frame >= m_EngineAnimation->GetFramesCount()) return false;
    delay = m_EngineAnimation->GetFrame(frame).delay;
    return true;
}

void SpriteAnimation::SetLoopStartingFrame(std::int32_t frame) {
    // The frame is stored unchecked; once an engine animation exists, GetLoopStartingFrame answers
    // with its value, not this field.
    m_LoopStart = frame;
    if (m_EngineAnimation) m_EngineAnimation->SetLoopStartingFrame(frame);
}

std::int32_t SpriteAnimation::GetLoopStartingFrame() const {
    return m_EngineAnimation ? m_EngineAnimation->GetLoopStartingFrame() : m_LoopStart;
}

void SpriteAnimation::SetLoopEndingFrame(std::int32_t frame) {
    m_LoopEnd = frame;
    if (m_EngineAnimation) m_EngineAnimation->SetLoopEndingFrame(frame);
}

std::int32_t SpriteAnimation::GetLoopEndingFrame() const {
    return m_EngineAnimation ? m_EngineAnimation->GetLoopEndingFrame() : m_LoopEnd;
}

} // namespace Kelvane
