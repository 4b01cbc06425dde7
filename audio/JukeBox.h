// A level's music player: tracks loaded into the sound engine, named playlists of them,
// one track at a time with repeats, shuffle and cross-fades. The level steps it once
// per frame with the frame time.
#pragma once

#include "audio/Playlist.h"

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"

#include <cstdint>
#include <list>
#include <vector>

struct lua_State;
class SoundData;
class SoundEngine;
class SoundSource;
template <class T>
struct LuaMethodEntry;

namespace Kelvane {

class JukeBox : public Core::Object {
    CORE_DECLARE_CLASS(JukeBox)

public:
    static constexpr const char* kScriptName = "JukeBox";
    // Tracks with less PCM than this are loaded whole; longer ones are streamed.
    static constexpr std::uint32_t kStreamThreshold = 0x40000;
    // The playlist of every track, made whenever tracks are loaded.
    static constexpr const char* kDefaultPlaylist = "Default";

    JukeBox() = default;
    // Script constructor: every argument is a track path.
    explicit JukeBox(lua_State* state);
    ~JukeBox() override;

    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void LoadTracks(const std::vector<Core::String>& paths);
    Playlist* AddPlaylist(const Core::String& name);
    Playlist* FindPlaylist(const Core::String& name) const;
    bool HasPlaylist(const Playlist* playlist) const;
    bool SetCurrentPlaylist(const Core::String& name);
    bool PlayTrack(int index);
    void StopMusic();
    void SetMusicVolume(float volume, float time);
    void Update(float dt);

    void PauseMusic();
    void RewindMusic();
    bool IsPlaying();
    float GetMusicVolume();
    void NextTrack();
    void PreviousTrack();

    void SetRepeat(bool repeat) { m_Repeat = repeat; }
    bool GetRepeat() const { return m_Repeat; }
    void SetShuffle(bool shuffle) { m_Shuffle = shuffle; }
    bool GetShuffle() const { return m_Shuffle; }
    void SetFadeTime(float seconds) { m_FadeTime = seconds > 0.0f ? seconds : 0.0f; }
    float GetFadeTime() const { return m_FadeTime; }
    int GetCurrentTrack() const { return m_CurrentTrack; }

    const std::vector<SoundData*>& GetTracks() const { return m_Tracks; }
    std::size_t GetPlaylistCount() const { return m_Playlists.size(); }
    Playlist* GetCurrentPlaylist() const { return m_CurrentPlaylist; }
    bool IsMusicOn() const { return m_MusicOn; }
    int GetRepeatCounter() const { return m_RepeatCounter; }
    float GetElapsed() const { return m_Elapsed; }
    float GetFadeInRate() const { return m_FadeInRate; }
    float GetFadeOutRate() const { return m_FadeOutRate; }
    // The engine's records of the playing and of the fading-out track (null: none).
    SoundSource* GetCurrentSource();
    SoundSource* GetFadeOutSource();

    // Script faces (JukeBoxScript.cpp): the jukebox at stack index 1, arguments from 2.
    int ScriptPlayMusic(lua_State* state);
    int ScriptSetCurrentPlaylist(lua_State* state);
    int ScriptStopMusic(lua_State* state);
    int ScriptPauseMusic(lua_State* state);
    int ScriptRewindMusic(lua_State* state);
    int ScriptIsPlaying(lua_State* state);
    int ScriptSetMusicVolume(lua_State* state);
    int ScriptGetMusicVolume(lua_State* state);
    int ScriptSetRepeat(lua_State* state);
    int ScriptGetRepeat(lua_State* state);
    int ScriptSetShuffle(lua_State* state);
    int ScriptGetShuffle(lua_State* state);
    int ScriptSetFadeTime(lua_State* state);
    int ScriptGetFadeTime(lua_State* state);
    int ScriptGetCurrentTrack(lua_State* state);
    int ScriptNextTrack(lua_State* state);
    int ScriptPreviousTrack(lua_State* state);
    static const LuaMethodEntry<JukeBox> s_ScriptMethods[];

private:
    static SoundEngine* Engine();
    int RandomUnplayedEntry() const;
    void DestroySource(int& id);
    // Makes the current source the fading-out one, falling to silence at `rate` gain/s.
    void MoveCurrentToFadeOut(float remaining);
    bool StartEntry(int index);
    void Advance();
    void Fade(float dt);
    const Playlist::Entry* CurrentEntry() const;
    // Forgets the tracks when the engine has released its sounds since they were loaded.
    void CheckTracks();

    std::vector<SoundData*> m_Tracks;
    SoundEngine* m_TrackEngine = nullptr;
    unsigned m_TrackGeneration = 0;
    std::list<Core::SmartPointer<Playlist>> m_Playlists;
    Playlist* m_CurrentPlaylist = nullptr;
    int m_CurrentTrack = -1;
    int m_RepeatCounter = 0;
    // Sources are named by the engine's ids, so a ReleaseAll between two frames leaves
    // the jukebox with no source rather than with freed records.
    int m_CurrentSource = 0;
    int m_FadeOutSource = 0;
    bool m_MusicOn = false;
    bool m_Repeat = false;
    bool m_Shuffle = false;
    float m_MusicVolume = 1.0f;
    float m_FadeTime = 0.0f;
    float m_FadeInRate = 0.0f;
    float m_FadeOutRate = 0.0f;
    float m_Elapsed = 0.0f;
};

} // namespace Kelvane
