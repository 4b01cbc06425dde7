// A game object that plays one sound file through the game's sound engine: once played it
// holds one engine source, placed every frame relative to the listener or in the world at
// the depth of a layer, and gives the source back the frame after it stopped.
#pragma once

#include "framework/GameObject.h"

class SoundData;
class SoundEngine;
class SoundSource;

namespace Kelvane {

#define SOUND_OWN_SCRIPT_METHODS(X, Class)          \
    X(Class, "GetFileName", ScriptGetFileName)     \
    X(Class, "Play", ScriptPlay)                   \
    X(Class, "Stop", ScriptStop)                   \
    X(Class, "Pause", ScriptPause)                 \
    X(Class, "Rewind", ScriptRewind)               \
    X(Class, "IsPlaying", ScriptIsPlaying)         \
    X(Class, "SetVolume", ScriptSetVolume)         \
    X(Class, "GetVolume", ScriptGetVolume)         \
    X(Class, "SetPitch", ScriptSetPitch)           \
    X(Class, "GetPitch", ScriptGetPitch)           \
    X(Class, "SetIntensity", ScriptSetIntensity)   \
    X(Class, "GetIntensity", ScriptGetIntensity)   \
    X(Class, "SetLooping", ScriptSetLooping)       \
    X(Class, "GetLooping", ScriptGetLooping)

class Sound : public GameObject {
    CORE_DECLARE_CLASS(Kelvane::Sound)
public:
    static constexpr const char* kScriptName = "Sound";

    // How the source is placed each frame.
    enum PositionMode : std::int32_t {
        kRelativeToListener = 0,  // never moved: plays where the listener is
        kAtListenerLayer = 1,     // at the object's position, the depth of the listener camera's layer
        kAtOwnLayer = 2,          // at the object's position, the depth of its own layer
    };
    // Sounds with less sample data than this are loaded whole; longer ones are streamed.
    static constexpr std::uint32_t kStreamThreshold = 0x40000;
    static constexpr float kDefaultIntensity = 10.0f;

    // Made by the class registry for a saved game: no sound until Load.
    Sound();
    Sound(const Core::String& path, std::int32_t mode, float intensity, bool looping, float loopStartFraction,
          bool loadWhole);
    // Sound:new(path, mode, intensity, looping, loopStartFraction, loadWhole): every argument
    // after the path is optional; none at all makes a sound without a file.
    explicit Sound(lua_State* state);
    Sound(const Sound&) = delete;
    ~Sound() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void Destroy() override;
    void NetworkSyncSend(Core::File& file) override;
    void NetworkSyncReceive(Core::File& file) override;
    void FrameUpdate(float dt) override;

    // Looks the sound up in the engine's cache, else loads it (whole, or streamed when long
    // and neither a loop start nor a whole load is asked for); forgets any source.
    void Initialize(const Core::String& path, std::int32_t mode, float intensity, bool looping,
                    float loopStartFraction, bool loadWhole);
    // Starts the sound, making a source first when it has none; `restart` plays a playing
    // sound again from its beginning. True when the source was started.
    bool Play(bool restart);
    void Stop();
    bool Pause();
    bool Rewind();
    // The engine's state now (a sound ends by the mixer's clock, between frames too).
    bool IsPlaying();
    // A negative or not-a-number volume is ignored.
    void SetVolume(float volume);
    float GetVolume();
    // A pitch of 0 or less, or not a number, is ignored.
    void SetPitch(float pitch);
    float GetPitch();
    void SetLooping(bool looping);
    bool GetLooping() const { return m_Looping; }
    void SetIntensity(float intensity);
    float GetIntensity() const { return m_Intensity; }
    const Core::String& GetFile() const { return m_File; }
    std::int32_t GetPositionMode() const { return m_PositionMode; }
    float GetLoopStartFraction() const { return m_LoopStartFraction; }
    bool GetLoadWhole() const { return m_LoadWhole; }

    // Null without sound data, or once the engine freed its sounds (a level change).
    SoundData* GetSoundData();
    // The engine source, null until the first Play and again once given back.
    SoundSource* GetSource();

    SOUND_OWN_SCRIPT_METHODS(LUA_METHOD_DECLARATION, Sound)
    static const LuaMethodEntry<Sound> s_ScriptMethods[];

private:
    SoundEngine* GetEngine() const;
    // Drops the sound data and source of an engine that has released them since.
    void ForgetReleased();
    void LoadSoundData(const Core::String& path);
    void ApplySettings(SoundSource& source);
    void ReleaseSource();

    SoundData* m_SoundData = nullptr;
    int m_SourceId = 0;  // the engine's id of the source; 0 without one
    unsigned m_EngineRelease = 0;  // the engine's release count the sound data belongs to
    SoundEngine* m_Engine = nullptr;  // the engine the sound data and source came from
    bool m_ReopenStream = false;      // the stream closed with its source: open it at the next Play
    Core::String m_File;
    bool m_Looping = false;
    float m_LoopStartFraction = 0.0f;
    std::int32_t m_PositionMode = kRelativeToListener;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_Intensity = kDefaultIntensity;
    bool m_LoadWhole = false;
    // Playing as of the last frame, or started or stopped since: what a save keeps. The
    // engine's own state follows the mixer's clock, so two saves without a frame between
    // (or a load and the save after it) could otherwise keep two states.
    bool m_Playing = false;
};

} // namespace Kelvane
