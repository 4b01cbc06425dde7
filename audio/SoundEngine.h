// The game's one access to audio output: the OpenAL device and context, the cache of
// sounds loaded whole, the sources that play them (whole, intro and loop, or streamed)
// and the thread that refills streamed sources.
#pragma once

#include "audio/SoundData.h"

#include "core/String.h"
#include "core/ThreadManager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <vector>

class SoundEngine;

// One OpenAL source and the sound attached to it. Records live in the engine's list.
class SoundSource {
public:
    enum AttachMode : std::int32_t { kNoSound = 0, kWhole = 1, kIntroAndLoop = 2, kStreaming = 3 };

    bool SetPosition(float x, float y, float z);
    bool SetGain(float gain);
    float GetGain() const { return m_Gain; }
    bool SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    bool SetReferenceDistance(float distance);
    float GetReferenceDistance() const { return m_ReferenceDistance; }
    // OpenAL's looping property is set only for a whole sound; the streaming thread
    // loops the other modes itself.
    bool SetLooping(bool looping);
    bool IsLooping() const { return m_Looping; }
    SoundData* GetSoundData() const { return m_Sound; }
    AttachMode GetAttachMode() const { return m_Mode; }
    int GetId() const { return m_Id; }
    bool IsRelative() const { return m_Relative; }
    ALuint GetName() const { return m_Name; }
    const float* GetPosition() const { return m_Position; }

private:
    friend class SoundEngine;

    bool m_Created = false;
    AttachMode m_Mode = kNoSound;
    int m_Id = 0;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    bool m_Relative = false;
    bool m_Looping = false;
    // Written by the streaming thread under the source mutex, read by the main thread.
    std::atomic<bool> m_Playing{false};
    float m_Gain = 1.0f;
    float m_Pitch = 1.0f;
    float m_ReferenceDistance = 0.0f;
    ALuint m_Name = 0;
    SoundData* m_Sound = nullptr;
    // Counts rewinds and re-attachments of a stream: chunks decoded before one are stale.
    unsigned m_StreamGeneration = 0;
};

class SoundEngine {
public:
    // Sounds with less PCM than this are loaded whole and cached; longer ones are streamed.
    static constexpr std::uint32_t kStreamThreshold = 0x40000;

    SoundEngine();
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Opens the device (the listed one at `deviceIndex`, else the default), starts the
    // streaming thread with `periodMilliseconds` between passes. On any failure nothing
    // is left behind (no thread, device or context) and every later call does nothing.
    bool Initialize(int deviceIndex, int periodMilliseconds);
    // Stops the streaming thread (waiting for its acknowledgement), releases every source
    // and sound (their OpenAL names die with the context) and closes the device.
    void Shutdown();
    bool IsInitialized() const { return m_Initialized; }

    SoundData* FindSound(const char* path, float loopStartFraction) const;
    SoundData* LoadSound(const char* path, float loopStartFraction);
    SoundData* LoadSoundAuto(const char* path, std::uint32_t sizeThreshold);
    SoundData* OpenStream(const char* path, float secondsPerBuffer, int bufferCount);
    void FreeAllSounds();

    SoundSource* CreateSource(SoundData* sound, bool relative, bool looping);
    bool DestroySource(SoundSource* source);
    bool PlaySource(SoundSource* source);
    bool StopSource(SoundSource* source);
    bool PauseSource(SoundSource* source);
    bool IsSourcePlaying(SoundSource* source);
    bool GetSourcePlayingFlag(SoundSource* source) const;
    bool RewindSource(SoundSource* source);
    void ReleaseAll();
    // The listed source with this id, or null once it is destroyed or released: holders
    // that may outlive a ReleaseAll find their source again by id.
    SoundSource* FindSource(int id);
    // Counts the ReleaseAll calls: a holder of sounds that sees it change knows they are gone.
    unsigned GetReleaseCount() const { return m_ReleaseCount; }

    bool SetListenerPosition(float x, float y, float z);
    const float* GetListenerPosition() const { return m_ListenerPosition; }
    bool SetListenerGain(float gain);
    float GetListenerGain() const { return m_ListenerGain; }
    bool SetDistanceModel(int code);
    int GetDistanceModel() const { return m_DistanceModel; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }

    const std::vector<Core::String>& GetDeviceNames() const { return m_DeviceNames; }
    int GetDefaultDeviceIndex() const { return m_DefaultDeviceIndex; }
    const Core::String& GetVendor() const { return m_Vendor; }
    const Core::String& GetRenderer() const { return m_Renderer; }
    const Core::String& GetVersion() const { return m_Version; }
    int GetStreamingPeriod() const { return m_StreamingPeriod; }

    // For tests and diagnostics.
    std::size_t GetSourceCount() const { return m_Sources.size(); }
    std::size_t GetLoadedSoundCount() const { return m_LoadedSounds.size(); }
    std::size_t GetCacheEntryCount() const { return m_Cache.size(); }
    bool IsStreamingThreadRunning() const { return m_StreamingThread != nullptr; }
    PAL::ThreadManager& GetThreadManager() { return m_ThreadManager; }
    // The longest time, in seconds, one streaming pass has held the source mutex.
    double GetLongestPassSeconds() const { return m_LongestPass.load(); }
    void ResetLongestPass() { m_LongestPass.store(0.0); }
    // Passes the streaming thread has made since the engine started.
    unsigned GetThreadPassCount() const { return m_ThreadPasses.load(); }
    // One streaming pass on the calling thread (what the thread runs every period while
    // a source plays). True when a source was playing: the thread comes back after its
    // period; otherwise it sleeps until a source starts.
    bool StreamPass();

private:
    struct CacheEntry {
        Core::String path;
        float fraction;
        SoundData* sound;
    };

    // The second halves of LoadSound and OpenStream, on a sound already read whole or
    // opened: its OpenAL buffers filled, and the sound kept (or deleted, giving null).
    SoundData* KeepWhole(SoundData* sound, float loopStartFraction);
    SoundData* KeepStreamed(SoundData* sound, float secondsPerBuffer, int bufferCount);

    static void SoundStreamThread(PAL::Thread* thread);
    void StopStreamingThread();
    // Sleeps the streaming thread `milliseconds`, or until woken (a source started, or a
    // stop was asked).
    void WaitForWork(PAL::Thread& thread, unsigned milliseconds);
    void WakeStreamingThread();
    void DestroySynchronisation();
    void CloseDevice();

    bool Attach(SoundSource& source, SoundData* sound);
    bool Detach(SoundSource& source);
    bool RewindInternal(SoundSource& source);
    bool StopInternal(SoundSource& source);
    void DeleteSourceRecord(SoundSource& source);
    void FreeSound(SoundData* sound);
    void StreamFixedSource(SoundSource& source);
    void StreamSourceState(SoundSource& source);
    bool FillAndQueue(SoundSource& source, ALuint buffer);
    // Takes the source mutex, then the stream mutex (the one order every thread keeps).
    bool LockSources();
    void UnlockSources();

    // The chunks one streamed source needs, decoded by the thread between its two
    // passes over the source list.
    struct RefillJob {
        int id = 0;
        SoundData* sound = nullptr;
        bool looping = false;
        unsigned generation = 0;
        std::vector<ALuint> buffers;
        std::vector<std::vector<std::uint8_t>> chunks;
    };

    bool m_Initialized = false;
    PAL::ThreadManager m_ThreadManager;
    PAL::Thread* m_StreamingThread = nullptr;
    PAL::Mutex* m_SourceMutex = nullptr;
    // Guards the files and chunk buffers of streamed sounds: held by the thread while it
    // decodes, and by the main thread whenever it rewinds or frees a stream.
    PAL::Mutex* m_StreamMutex = nullptr;
    std::vector<RefillJob> m_Jobs;  // the streaming thread's only
    PAL::Mutex* m_ShutdownMutex = nullptr;
    PAL::Condition* m_ShutdownCondition = nullptr;
    bool m_ThreadAcknowledged = false;  // guarded by the shutdown mutex
    // Wakes the streaming thread early: a source started playing, or the thread must stop.
    PAL::Mutex* m_WakeMutex = nullptr;
    PAL::Condition* m_WakeCondition = nullptr;
    bool m_WakePending = false;  // guarded by the wake mutex
    std::vector<Core::String> m_DeviceNames;
    int m_DefaultDeviceIndex = 0;
    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    Core::String m_Vendor;
    Core::String m_Renderer;
    Core::String m_Version;
    std::vector<SoundData*> m_LoadedSounds;
    std::vector<CacheEntry> m_Cache;
    float m_ListenerPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_ListenerGain = 1.0f;
    float m_SpeedOfSound = 0.0f;
    int m_DistanceModel = 2;
    std::list<SoundSource> m_Sources;
    int m_StreamingPeriod = 1;
    unsigned m_ReleaseCount = 0;
    std::atomic<double> m_LongestPass{0.0};
    std::atomic<unsigned> m_ThreadPasses{0};

    static std::atomic<int> s_SourceCounter;
};
