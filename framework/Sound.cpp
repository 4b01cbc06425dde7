// Sound object: the cached or streamed sound, the engine source it plays through, its
// placement every frame, and its saved-game and network records.
#include "framework/Sound.h"

#include "audio/JukeBoxHost.h"
#include "audio/SoundEngine.h"
#include "core/File.h"
#include "framework/Camera.h"
#include "framework/ObjectLayer.h"
#include "framework/script/LuaScript.h"
#include "lua.hpp"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cmath>

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::Sound, "Kelvane::Sound")

namespace {

// Loop-start fractions in [0, 1]; what is not a number means no loop part. The engine keeps
// its cache by the clamped fraction, so a lookup with the raw one would miss it and load
// the sound again.
float ClampFraction(float fraction) {
    if (std::isnan(fraction)) return 0.0f;
    return std::min(1.0f, std::max(0.0f, fraction));
}

// A saved file name, refused when it could leave the sounds folder.
bool IsPlainFileName(const Core::String& name) {
    return !name.empty() && name != Core::String(".") && name != Core::String("..") &&
           name.find_first_of("\\/:") == Core::String::npos;
}

} // namespace

Sound::Sound() = default;

Sound::Sound(const Core::String& path, std::int32_t mode, float intensity, bool looping, float loopStartFraction,
             bool loadWhole) {
    Initialize(path, mode, intensity, looping, loopStartFraction, loadWhole);
}

Sound::~Sound() { ReleaseSource(); }

// ---------------------------------------------------------------------------------------
// The sound and its source

// The game's sound engine, through the host the game installs for its audio.
SoundEngine* Sound::GetEngine() const {
    JukeBoxHost* host = GetJukeBoxHost();
    return host != nullptr ? host->GetSoundEngine() : nullptr;
}

void Sound::ForgetReleased() {
    SoundEngine* engine = GetEngine();
    if (engine == m_Engine && (engine == nullptr || engine->GetReleaseCount() == m_EngineRelease)) return;
    // Another engine, or one that released its sounds and sources since: what was held
    // is gone. The file is loaded again from the same settings.
    m_SoundData = nullptr;
    m_SourceId = 0;
    m_ReopenStream = false;
    m_Playing = false;
    m_Engine = engine;
    m_EngineRelease = engine != nullptr ? engine->GetReleaseCount() : 0;
    if (engine != nullptr && !m_File.empty()) LoadSoundData(m_File);
}

SoundData* Sound::GetSoundData() {
    ForgetReleased();
    return m_SoundData;
}

SoundSource* Sound::GetSource() {
    ForgetReleased();
    return m_Engine != nullptr ? m_Engine->FindSource(m_SourceId) : nullptr;
}

void Sound::LoadSoundData(const Core::String& path) {
    SoundEngine* engine = m_Engine;
    m_SoundData = nullptr;
    if (engine == nullptr || path.empty()) return;
    SoundData* sound = engine->FindSound(path.c_str(), m_LoopStartFraction);
    if (sound == nullptr) {
        sound = m_LoopStartFraction != 0.0f || m_LoadWhole ? engine->LoadSound(path.c_str(), m_LoopStartFraction)
                                                          : engine->LoadSoundAuto(path.c_str(), kStreamThreshold);
    }
    m_SoundData = sound;
    if (sound != nullptr) m_File = sound->GetPath();
}

void Sound::Initialize(const Core::String& path, std::int32_t mode, float intensity, bool looping,
                       float loopStartFraction, bool loadWhole) {
    m_LoadWhole = loadWhole;
    m_LoopStartFraction = ClampFraction(loopStartFraction);
    m_Intensity = intensity;
    m_Looping = looping;
    m_PositionMode = mode;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    // A source held before is forgotten, not released: the engine may have released it.
    m_SourceId = 0;
    m_ReopenStream = false;
    m_Playing = false;
    m_Engine = GetEngine();
    m_EngineRelease = m_Engine != nullptr ? m_Engine->GetReleaseCount() : 0;
    // The path is kept when the file does not load, so a saved game still names it.
    m_File = path;
    LoadSoundData(path);
}

void Sound::ApplySettings(SoundSource& source) {
    if (m_Volume >= 0.0f) source.SetGain(m_Volume);
    if (m_Pitch > 0.0f) source.SetPitch(m_Pitch);
    source.SetLooping(m_Looping);
}

bool Sound::Play(bool restart) {
    SoundSource* source = GetSource();
    if (m_Engine == nullptr) return false;
    if (source == nullptr) {
        if (m_ReopenStream) {
            m_ReopenStream = false;
            LoadSoundData(m_File);
        }
        source = m_Engine->CreateSource(m_SoundData, m_PositionMode == kRelativeToListener, m_Looping);
        m_SourceId = source != nullptr ? source->GetId() : 0;
    } else if (restart) {
        m_Engine->StopSource(source);
    }
    if (source != nullptr) ApplySettings(*source);
    const bool started = m_Engine->PlaySource(source);
    // Not started because it plays already: it goes on.
    m_Playing = source != nullptr && (started || m_Engine->IsSourcePlaying(source));
    return started;
}

void Sound::Stop() {
    m_Playing = false;
    if (SoundSource* source = GetSource()) m_Engine->StopSource(source);
}

bool Sound::Pause() {
    SoundSource* source = GetSource();
    const bool paused = source != nullptr && m_Engine->PauseSource(source);
    if (paused) m_Playing = false;
    return paused;
}

bool Sound::Rewind() {
    SoundSource* source = GetSource();
    // A playing sound starts again from its beginning and goes on playing.
    return source != nullptr && m_Engine->RewindSource(source);
}

bool Sound::IsPlaying() {
    SoundSource* source = GetSource();
    return source != nullptr && m_Engine->IsSourcePlaying(source);
}

void Sound::SetVolume(float volume) {
    if (!(volume >= 0.0f)) return;
    m_Volume = volume;
    if (SoundSource* source = GetSource()) source->SetGain(volume);
}

float Sound::GetVolume() {
    const SoundSource* source = GetSource();
    return source != nullptr ? source->GetGain() : m_Volume;
}

void Sound::SetPitch(float pitch) {
    if (!(pitch > 0.0f)) return;
    m_Pitch = pitch;
    if (SoundSource* source = GetSource()) source->SetPitch(pitch);
}

float Sound::GetPitch() {
    const SoundSource* source = GetSource();
    return source != nullptr ? source->GetPitch() : m_Pitch;
}

void Sound::SetLooping(bool looping) {
    m_Looping = looping;
    if (SoundSource* source = GetSource()) source->SetLooping(looping);
}

void Sound::SetIntensity(float intensity) {
    // The reference distance of a source cannot be not-a-number.
    if (!std::isnan(intensity)) m_Intensity = intensity;
}

void Sound::ReleaseSource() {
    SoundSource* source = GetSource();
    if (source != nullptr) {
        // A stream opened for this object closes with its source; the next Play opens it again.
        const bool closesStream = m_SoundData != nullptr && m_SoundData->IsFreedWithSource();
        m_Engine->DestroySource(source);
        if (closesStream) {
            m_SoundData = nullptr;
            m_ReopenStream = true;
        }
    }
    m_SourceId = 0;
    m_Playing = false;
}

// ---------------------------------------------------------------------------------------
// Life

void Sound::Destroy() {
    GameObject::Destroy();
    Stop();
}

void Sound::FrameUpdate(float dt) {
    GameObject::FrameUpdate(dt);
    SoundSource* source = GetSource();
    // Whether the sound still plays is taken here, once a frame.
    m_Playing = source != nullptr && m_Engine->IsSourcePlaying(source);
    if (source == nullptr) return;
    source->SetReferenceDistance(m_Intensity);
    if (m_PositionMode == kAtListenerLayer || m_PositionMode == kAtOwnLayer) {
        // The listener camera's layer, as the listener itself is placed (depth 0 without a
        // listener camera or while it is in no layer); or the sound's own layer.
        const Camera* listener = m_PositionMode == kAtListenerLayer ? Camera::GetActiveListener() : nullptr;
        const ObjectLayer* layer = m_PositionMode == kAtOwnLayer ? GetLayer()
                                   : listener != nullptr         ? listener->GetLayer()
                                                                 : nullptr;
        const float z = layer != nullptr ? layer->GetZOrder() : 0.0f;
        source->SetPosition(GetPositionX(), GetPositionY(), z);
    }
    // Stopped, or finished by itself: the source goes back to the engine; a paused one stays.
    if (!m_Engine->GetSourcePlayingFlag(source)) ReleaseSource();
}

Core::Object* Sound::Clone() {
    auto* copy = ENGINE_NEW Sound(m_File, m_PositionMode, m_Intensity, m_Looping, m_LoopStartFraction, m_LoadWhole);
    copy->SetVolume(GetVolume());
    copy->SetPitch(GetPitch());
    copy->SetName(GetName());
    copy->SetPosition(GetPositionRef());
    LuaScript* script = GetScript();
    if (IsScripted() && IsScriptStarted() && script != nullptr) {
        lua_State* thread = script->GetThread();
        lua_checkstack(thread, 1);
        PushToLua(thread);
        CallHook("OnClone", 1);
    }
    return copy;
}

// ---------------------------------------------------------------------------------------
// Records

void Sound::Save(Core::File& file) {
    GameObject::Save(file);
    Core::WriteString(file, Core::GetFileName(m_File));
    file.WriteInt32(m_PositionMode);
    file.WriteFloat(m_LoopStartFraction);
    file.WriteByte(m_LoadWhole ? 1 : 0);
    file.WriteFloat(GetVolume());
    file.WriteFloat(GetPitch());
    file.WriteFloat(m_Intensity);
    file.WriteByte(m_Looping ? 1 : 0);
    file.WriteByte(m_Playing ? 1 : 0);
}

void Sound::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.HasFailed()) return;
    Core::String name;
    std::int32_t mode = 0;
    float fraction = 0.0f;
    std::uint8_t loadWhole = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    float intensity = kDefaultIntensity;
    std::uint8_t looping = 0;
    std::uint8_t playing = 0;
    Core::ReadString(file, name);
    if (file.HasFailed() || !file.ReadInt32(mode) || !file.ReadFloat(fraction) || !file.ReadByte(loadWhole) ||
        !file.ReadFloat(volume) || !file.ReadFloat(pitch) || !file.ReadFloat(intensity) || !file.ReadByte(looping) ||
        !file.ReadByte(playing))
        return;
    // Sounds are found in the game's own folder, whatever folder they were saved from; a
    // name that could lead out of it names no sound.
    name = Core::GetFileName(name);
    JukeBoxHost* host = GetJukeBoxHost();
    const Core::String directory = host != nullptr ? host->GetDirectory() : Core::String(PAL::GetExecutableDirectory());
    const Core::String path = IsPlainFileName(name) ? directory + "\\Resources\\Sounds\\" + name : Core::String();
    Initialize(path, mode, std::isnan(intensity) ? kDefaultIntensity : intensity, looping != 0, fraction,
               loadWhole != 0);
    SetVolume(volume);
    SetPitch(pitch);
    if (playing != 0) Play(false);
}

void Sound::NetworkSyncSend(Core::File& file) {
    GameObject::NetworkSyncSend(file);
    file.WriteFloat(GetVolume());
    file.WriteFloat(GetPitch());
    file.WriteFloat(m_Intensity);
    file.WriteByte(m_Looping ? 1 : 0);
    file.WriteByte(IsPlaying() ? 1 : 0);
}

void Sound::NetworkSyncReceive(Core::File& file) {
    GameObject::NetworkSyncReceive(file);
    if (file.HasFailed()) return;
    float volume = 0.0f;
    float pitch = 0.0f;
    float intensity = 0.0f;
    std::uint8_t looping = 0;
    std::uint8_t playing = 0;
    if (!file.ReadFloat(volume) || !file.ReadFloat(pitch) || !file.ReadFloat(intensity) || !file.ReadByte(looping) ||
        !file.ReadByte(playing))
        return;
    SetLooping(looping != 0);
    SetIntensity(intensity);
    SetVolume(volume);
    SetPitch(pitch);
    if (playing != 0) {
        if (!IsPlaying()) Play(true);
    } else {
        Stop();
    }
}

} // namespace Kelvane
