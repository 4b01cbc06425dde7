// One named animation as scripts and the game's classes describe it: an image cut into a
// grid of equal frames, the frames' order and delays and a loop range. It builds the
// engine's animation from that description and keeps it; sprites take the engine
// animations. Saved games carry the engine animations, never this object.
#pragma once
#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/SpriteAnimation.h"
#include "renderer/ITexture.h"

#include <cstdint>
#include <vector>

struct lua_State;

namespace Kelvane {

class SpriteAnimation : public Core::Object {
public:
    static constexpr const char* kScriptName = "SpriteAnimation";

    // Empty: no engine animation, no frames.
    SpriteAnimation();
    // The texture of `image` from the texture manager cut into `columns` x `rows` frames;
    // frame i at column i mod columns, row i div columns (rows counted from the bottom
    // of the image, as the texture holds it), each with `delay` seconds. Stays empty when
    // columns or rows are below 1, the frame count is negative or there is no texture.
    SpriteAnimation(const Core::String& image, std::int32_t columns, std::int32_t rows, std::int32_t frameCount,
                    float delay);
    // As above with a texture at hand and one delay per frame.
    SpriteAnimation(const Core::SmartPointer<Renderer::ITexture>& texture, std::int32_t columns, std::int32_t rows,
                    const std::vector<float>& delays);
    // SpriteAnimation.new(image, columns, rows, delay, ...): one frame per delay; fewer
    // than four arguments, or arguments of the wrong kinds, leave it empty.
    explicit SpriteAnimation(lua_State* state);
    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;
    ~SpriteAnimation() override = default;

    int PushToLua(lua_State* state) override;

    // Null while the object is empty.
    Engine::SpriteAnimation* GetEngineAnimation() const { return m_EngineAnimation.Get(); }
    const Core::SmartPointer<Engine::SpriteAnimation>& GetEngineAnimationPointer() const { return m_EngineAnimation; }
    const std::vector<Engine::SpriteFrame>& GetFrames() const { return m_Frames; }
    const Core::String& GetImageName() const { return m_ImageName; }

    void SetName(const Core::String& name);
    Core::String GetName() const;
    std::int32_t GetFrameWidth() const;
    std::int32_t GetFrameHeight() const;
    std::int32_t GetFramesCount() const;
    // False for a frame outside the engine animation's frames.
    bool GetFrameDelay(std::int32_t frame, float& delay) const;
    // Stored as given: the engine sprite keeps the range inside the frames when it plays.
    void SetLoopStartingFrame(std::int32_t frame);
    std::int32_t GetLoopStartingFrame() const;
    void SetLoopEndingFrame(std::int32_t frame);
    std::int32_t GetLoopEndingFrame() const;

    int ScriptSetName(lua_State* state);
    int ScriptGetName(lua_State* state);
    int ScriptGetFrameWidth(lua_State* state);
    int ScriptGetFrameHeight(lua_State* state);
    int ScriptGetFramesCount(lua_State* state);
    int ScriptGetFrameDelay(lua_State* state);
    int ScriptSetLoopStartingFrame(lua_State* state);
    int ScriptGetLoopStartingFrame(lua_State* state);
    int ScriptSetLoopEndingFrame(lua_State* state);
    int ScriptGetLoopEndingFrame(lua_State* state);
    static const LuaMethodEntry<SpriteAnimation> s_ScriptMethods[];

private:
    void Build(const Core::SmartPointer<Renderer::ITexture>& texture, std::int32_t columns, std::int32_t rows,
               const std::vector<float>& delays);

    Core::SmartPointer<Engine::SpriteAnimation> m_EngineAnimation;
    std::vector<Engine::SpriteFrame> m_Frames;
    Core::String m_ImageName;
    Core::String m_Name;
    std::int32_t m_FrameWidth = 0;
    std::int32_t m_FrameHeight = 0;
    std::int32_t m_LoopStart = 0;
    std::int32_t m_LoopEnd = 0;
};

} // namespace Kelvane
