// A scene node showing one frame of one of its animations as a textured quad the
// size of a frame, advancing frames with time and mirroring on request.
#pragma once

#include "engine/Node.h"
#include "engine/SpriteAnimation.h"
#include "math/Color.h"
#include "math/Frustum.h"

namespace Engine {

class Sprite : public Node {
    CORE_DECLARE_CLASS(Engine::Sprite)
public:
    // The registered default: no animations, colour (0, 0, 0, 1); Load fills the rest.
    Sprite();
    explicit Sprite(const std::vector<Core::SmartPointer<SpriteAnimation>>& animations);
    Sprite(const Sprite& other) = default;

    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void Update(float dt) override;
    void Render(const Math::ProjectionFrustum& frustum) override;
    void Draw() override;
    void DrawTree() override;
    void AddDrawingSize(DrawingSize& size) const override;

    std::int32_t GetAnimationsCount() const { return static_cast<std::int32_t>(m_Animations.size()); }
    // Null for an index outside the list.
    Core::SmartPointer<SpriteAnimation> GetAnimation(std::int32_t index) const;
    std::int32_t GetCurrentAnimationIndex() const { return m_CurrentAnimation; }
    Core::String GetCurrentAnimationName() const;
    std::int32_t GetCurrentFrameIndex() const { return m_CurrentFrame; }
    // The current frame record; a zero record when the current animation has no frames.
    SpriteFrame GetCurrentFrame() const;

    void SetCurrentAnimationIndex(std::int32_t index, bool force);
    void SetCurrentAnimationByName(const Core::String& name, bool force);
    void SetCurrentFrameIndex(std::int32_t index, bool force);
    void GoToFirstFrame(bool force);
    void GoToLastFrame(bool force);

    void SetPlaying(bool play);
    void Pause();
    bool IsPlaying() const { return m_Playing != 0; }
    bool IsPaused() const { return m_Paused != 0; }
    bool IsEndOfAnimation() const { return m_EndOfAnimation != 0; }
    // The time played into the current frame: a saved game keeps it with the flag.
    float GetFrameTimer() const { return m_FrameTimer; }
    void SetFrameTime(float timer, bool endOfAnimation) {
        m_FrameTimer = timer;
        m_EndOfAnimation = endOfAnimation ? 1 : 0;
    }
    void SetLoop(bool loop) { m_Loop = loop ? 1 : 0; }
    bool GetLoop() const { return m_Loop != 0; }
    void SetAnimationSpeed(float speed) { m_Speed = speed; }
    float GetAnimationSpeed() const { return m_Speed; }
    void SetFlipHorizontal(bool flip) { m_FlipHorizontal = flip ? 1 : 0; }
    bool GetFlipHorizontal() const { return m_FlipHorizontal != 0; }
    void SetFlipVertical(bool flip) { m_FlipVertical = flip ? 1 : 0; }
    bool GetFlipVertical() const { return m_FlipVertical != 0; }

    void SetOpacity(float opacity) { m_Opacity = opacity; }
    float GetOpacity() const { return m_Opacity; }
    void SetModulationColor(float r, float g, float b, float a) { m_Color = Math::Color(r, g, b, a); }
    const Math::Color& GetModulationColor() const { return m_Color; }

    // The frame-sized quad's box in world space, through the parent's world transform.
    void GetWorldBoundingBox(Math::Frustum& box);

    // The texture matrix that selects the current frame in its sheet.
    Math::Matrix4x4 GetFrameTextureMatrix() const;

private:
    // The current animation, or null when the stored index is outside the list
    // (indexes come from scripts and saved games).
    SpriteAnimation* GetCurrentAnimationChecked() const;
    // The stored frame index forced inside the current animation's frames.
    std::int32_t GetClampedFrameIndex(const SpriteAnimation& animation) const;
    // out := the world matrix of the frame quad over `parentWorld`.
    void WriteQuadMatrix(const SpriteAnimation& animation, const Math::Matrix4x4& parentWorld,
                         Math::Matrix4x4& out) const;
    // out := GetFrameTextureMatrix(), written where it is needed.
    void WriteFrameTextureMatrix(Math::Matrix4x4& out) const;
    void SetUnitBox();

    std::vector<Core::SmartPointer<SpriteAnimation>> m_Animations;
    Math::Color m_Color;
    float m_Opacity = 1.0f;
    float m_FrameTimer = 0.0f;
    float m_Speed = 1.0f;
    std::int32_t m_CurrentFrame = 0;
    std::int32_t m_CurrentAnimation = 0;
    std::uint8_t m_EndOfAnimation = 0;
    std::uint8_t m_Loop = 1;
    std::uint8_t m_Playing = 0;
    std::uint8_t m_Paused = 0;
    std::uint8_t m_FlipHorizontal = 0;
    std::uint8_t m_FlipVertical = 0;
};

} // namespace Engine
