// The OpenAL sound engine: device life, the sound cache, sources in their three attach
// modes, and the streaming thread that refills, loops and ends them under the source mutex.
#include "audio/SoundEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

// Loads or opens files as SoundData records whose PCM goes into OpenAL buffers, and ties those
// buffers to sources that a background thread keeps fed. Attach picks a source's mode from the
// sound's buffer count and loop-start fraction, and the stop, rewind and streaming code branches
// on that mode. The thread unqueues played buffers under both mutexes, decodes with just the
// stream mutex held, then takes both again to queue the results. A per-source generation number
// lets it drop chunks made stale in between. Locks go source mutex first, then stream mutex, and
// sources are released before the sounds they play.
std::atomic<int> SoundEngine::s_SourceCounter{0};

namespace {

// Every OpenAL call is bracketed: a pending error is cleared first, and the call
// succeeded when none is pending after it.
template <class Call>
bool AlCall(Call call) {
    alGetError();
    call();
    return alGetError() == AL_NO_ERROR;
}

// On failure `state` may keep what the caller put there, so the result has to be checked before
// the state is used.
bool ReadSourceState(ALuint name, ALint& state) {
    return AlCall([&] { alGetSourcei(name, AL_SOURCE_STATE, &state); });
}

// A failed query counts as not playing, so callers need no separate error path.
bool IsAlPlaying(ALuint name) {
    ALint state = 0;
    return ReadSourceState(name, state) && state == AL_PLAYING;
}

// Failure gives 0, which the streaming code reads as "no buffer processed" or "none queued"; a
// failed count therefore never leads to an unqueue call.
ALint ReadSourceInt(ALuint name, ALenum what) {
    ALint value = 0;
    if (!AlCall([&] { alGetSourcei(name, what, &value); })) return 0;
    return value;
}

// Indexed directly by the code given to SetDistanceModel, which lets through 0 to 6 for these
// seven entries: code 2, for example, selects AL_INVERSE_DISTANCE_CLAMPED. A change to the order
// or length must be matched by that range check.
constexpr ALenum kDistanceModels[] = {
    AL_NONE,
    AL_INVERSE_DISTANCE,
    AL_INVERSE_DISTANCE_CLAMPED,
    AL_LINEAR_DISTANCE,
    AL_LINEAR_DISTANCE_CLAMPED,
    AL_EXPONENT_DISTANCE,
    AL_EXPONENT_DISTANCE_CLAMPED,
};

// The middle one of the thread manager's five priority levels.
constexpr int kStreamingPriorityLevel = 2;
// How long Shutdown waits for the acknowledged thread to leave its routine (ms).
constexpr unsigned kThreadEndWait = 5000;
// The longest the streaming thread sleeps with nothing playing before it looks whether it
// was told to stop; a start or a stop through the engine wakes it at once.
constexpr unsigned kIdleWaitMilliseconds = 1000;

} // namespace

// ---- SoundSource ------------------------------------------------------------------------

bool SoundSource::SetPosition(float x, float y, float z) {
    // The member copy changes after OpenAL has accepted the value, so after a refusal it still
    // describes what the source really uses. The gain, pitch and reference distance setters follow
    // the same rule.
    if (!AlCall([&] { alSource3f(m_Name, AL_POSITION, x, y, z); })) return false;
    m_Position[0] = x;
    m_Position[1] = y;
    m_Position[2] = z;
    return true;
}

bool SoundSource::SetGain(float gain) {
    if (!AlCall([&] { alSourcef(m_Name, AL_GAIN, gain); })) return false;
    m_Gain = gain;
    return true;
}

bool SoundSource::SetPitch(float pitch) {
    if (!AlCall([&] { alSourcef(m_Name, AL_PITCH, pitch); })) return false;
    m_Pitch = pitch;
    return true;
}

bool SoundSource::SetReferenceDistance(float distance) {
    if (!AlCall([&] { alSourcef(m_Name, AL_REFERENCE_DISTANCE, distance); })) return false;
    m_ReferenceDistance = distance;
    return true;
}

// The wish is stored before anything can fail, because the streaming thread reads m_Looping itself
// for streams and intro-and-loop sounds. AL_LOOPING is set here for whole sounds alone: on a queue
// it would repeat the chunks now queued instead of the file.
bool SoundSource::SetLooping(bool looping) {
    m_Looping = looping;
    if (m_Mode != kWhole) return true;
    return AlCall([&] { alSourcei(m_Name, AL_LOOPING, looping ? AL_TRUE : AL_FALSE); });
}

// ---- engine life --------------------------------------------------------------------------

SoundEngine::SoundEngine() {
    const ALCchar* list = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE)
        list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    const ALCchar* defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    // A list of names, each ended by a zero byte, the whole list by an empty name.
    for (const ALCchar* name = list; name != nullptr && *name != '\0'; name += std::strlen(name) + 1) {
        // The name is not in the list yet, so the current size is the index it is about to get:
        // with two names stored, a match on the third records index 2.
        if (defaultName != nullptr && std::strcmp(name, defaultName) == 0)
            m_DefaultDeviceIndex = static_cast<int>(m_DeviceNames.size());
        m_DeviceNames.emplace_back(name);
    }
    SoundData::RegisterVorbisFunctions();
}

SoundEngine::~SoundEngine() {
    // Shutdown releases sources and buffers while the context is still current, so
    // OpenAL frees them instead of finding them still in use when the device closes.
    Shutdown();
    // Shutdown returns at once on an engine that is not initialized, so the remaining steps are
    // repeated here. After a real Shutdown they find empty lists and null mutexes and do no harm.
    ReleaseAll();
    SoundData::ClearVorbisFunctions();
    DestroySynchronisation();
}

bool SoundEngine::Initialize(int deviceIndex, int periodMilliseconds) {
    if (m_Initialized) return false;
    m_StreamingPeriod = periodMilliseconds;
    DestroySynchronisation();

    // Every failure below undoes everything made before it: no thread, mutex, device or
    // context outlives a failed start.
    auto fail = [this] {
        StopStreamingThread();
        // LockSources checks the source mutex but not the stream mutex, so a start that failed
        // while creating them must not reach it. The sources are deleted while the context still
        // exists, which is why CloseDevice comes later.
        if (m_SourceMutex != nullptr && m_StreamMutex != nullptr && LockSources()) {
            for (SoundSource& source : m_Sources) DeleteSourceRecord(source);
            m_Sources.clear();
            UnlockSources();
        }
        DestroySynchronisation();
        CloseDevice();
        m_SpeedOfSound = 0.0f;
        return false;
    };

    m_SourceMutex = m_ThreadManager.CreateMutex(0);
    m_StreamMutex = m_ThreadManager.CreateMutex(0);
    m_ShutdownMutex = m_ThreadManager.CreateMutex(0);
    m_ShutdownCondition = m_ThreadManager.CreateCondition();
    m_WakeMutex = m_ThreadManager.CreateMutex(0);
    m_WakeCondition = m_ThreadManager.CreateCondition();
    if (m_SourceMutex == nullptr || m_StreamMutex == nullptr || m_ShutdownMutex == nullptr ||
        m_ShutdownCondition == nullptr || m_WakeMutex == nullptr || m_WakeCondition == nullptr)
        return fail();

    // An index outside the list falls back to the default device's index; with three names, both
    // -1 and 3 do so. If that index is outside the list too, the name stays null and OpenAL
    // chooses its own default device.
    const int index =
        deviceIndex >= 0 && deviceIndex < static_cast<int>(m_DeviceNames.size()) ? deviceIndex : m_DefaultDeviceIndex;
    const char* name =
        index >= 0 && index < static_cast<int>(m_DeviceNames.size()) ? m_DeviceNames[index].c_str() : nullptr;
    m_Device = alcOpenDevice(name);
    if (m_Device == nullptr) return fail();
    m_Context = alcCreateContext(m_Device, nullptr);
    if (m_Context == nullptr) return fail();
    if (alcMakeContextCurrent(m_Context) != ALC_TRUE) return fail();

    {
        m_ThreadManager.LockMutex(m_SourceMutex);
        // This source never gets a sound here. m_Created is set once both calls succeed, and the
        // later cleanup passes a name to OpenAL only when that flag is set.
        m_Sources.emplace_back();
        SoundSource& first = m_Sources.back();
        const bool made = AlCall([&] { alGenSources(1, &first.m_Name); }) &&
                          AlCall([&] { alSourcei(first.m_Name, AL_SOURCE_RELATIVE, AL_TRUE); });
        if (made) {
            first.m_Created = true;
            first.m_Relative = true;
            // The counter is incremented before use, so ids start at 1 and FindSource can treat 0
            // as "no source". It is shared by all engines and not reset by a restart, so an id
            // from before a shutdown does not come back for a new source.
            first.m_Id = ++s_SourceCounter;
        }
        m_ThreadManager.UnlockMutex(m_SourceMutex);
        if (!made) return fail();
    }

    ALfloat speed = 0.0f;
    if (!AlCall([&] { speed = alGetFloat(AL_SPEED_OF_SOUND); })) return fail();
    m_SpeedOfSound = speed;
    m_Initialized = true;  // so that the distance model reaches OpenAL
    // The model outlives a shutdown in m_DistanceModel and is applied again here, because a new
    // context starts with OpenAL's own default.
    if (!SetDistanceModel(m_DistanceModel)) {
        m_Initialized = false;
        return fail();
    }
    m_Initialized = false;

    // Cleared before the thread exists: a true left standing would let StopStreamingThread go on
    // while the thread is still using the engine.
    m_ThreadAcknowledged = false;
    // Created after the mutexes, context and first source, since the thread may run its first pass
    // before this call returns. StreamPass does not look at m_Initialized, so it needs these in
    // place from the start.
    m_StreamingThread = m_ThreadManager.CreateThread(&SoundEngine::SoundStreamThread, nullptr, this,
                                                     PAL::ThreadManager::GetPriorityLevel(kStreamingPriorityLevel),
                                                     false);
    if (m_StreamingThread == nullptr) return fail();

    const ALchar* vendor = alGetString(AL_VENDOR);
    const ALchar* renderer = alGetString(AL_RENDERER);
    const ALchar* version = alGetString(AL_VERSION);
    m_Vendor = vendor != nullptr ? vendor : "";
    m_Renderer = renderer != nullptr ? renderer : "";
    m_Version = version != nullptr ? version : "";
    m_Initialized = true;
    return true;
}

void SoundEngine::StopStreamingThread() {
    if (m_StreamingThread == nullptr) return;
    PAL::Thread* thread = m_StreamingThread;
    // Held from the stop request until the wait begins, and the thread must take the same mutex to
    // acknowledge, so its signal cannot fall between the flag check and the wait. The caller must
    // not hold the source or stream mutex here: the thread may need them to finish its pass.
    m_ThreadManager.LockMutex(m_ShutdownMutex);
    m_ThreadManager.StopThread(thread, false);
    // Without the wake-up an idle thread would notice the stop only when its sleep of up to 1000
    // ms runs out. The stop is requested first, so the woken thread finds it set.
    WakeStreamingThread();
    // The flag, not the wake-up, says the thread is done with the engine: a spurious
    // wake-up must not let the caller destroy what the thread still uses.
    while (!m_ThreadAcknowledged) {
        if (!m_ThreadManager.WaitCondition(m_ShutdownCondition, m_ShutdownMutex)) break;
    }
    m_ThreadManager.UnlockMutex(m_ShutdownMutex);
    m_ThreadManager.WaitForThread(thread, kThreadEndWait);
    m_ThreadManager.ReleaseThread(thread);
    m_StreamingThread = nullptr;
    m_ThreadAcknowledged = false;
}

// To be called once the streaming thread has ended. The pointers are nulled so that a second call
// does nothing, LockSources returns false and WakeStreamingThread returns without acting.
void SoundEngine::DestroySynchronisation() {
    if (m_SourceMutex != nullptr) m_ThreadManager.DestroyMutex(m_SourceMutex);
    if (m_StreamMutex != nullptr) m_ThreadManager.DestroyMutex(m_StreamMutex);
    if (m_ShutdownMutex != nullptr) m_ThreadManager.DestroyMutex(m_ShutdownMutex);
    if (m_ShutdownCondition != nullptr) m_ThreadManager.DestroyCondition(m_ShutdownCondition);
    if (m_WakeMutex != nullptr) m_ThreadManager.DestroyMutex(m_WakeMutex);
    if (m_WakeCondition != nullptr) m_ThreadManager.DestroyCondition(m_WakeCondition);
    m_WakeMutex = nullptr;
    m_WakeCondition = nullptr;
    m_WakePending = false;
    m_SourceMutex = nullptr;
    m_StreamMutex = nullptr;
    m_ShutdownMutex = nullptr;
    m_ShutdownCondition = nullptr;
}

// Takes the source mutex, then the stream mutex, in the order StreamPass uses; the opposite order
// could deadlock with it. The stream mutex is held while chunks are decoded, so a caller here
// waits for a decode in progress. False means neither is held and UnlockSources must not be
// called.
bool SoundEngine::LockSources() {
    if (m_SourceMutex == nullptr || !m_ThreadManager.LockMutex(m_SourceMutex)) return false;
    m_ThreadManager.LockMutex(m_StreamMutex);
    return true;
}

void SoundEngine::UnlockSources() {
    m_ThreadManager.UnlockMutex(m_StreamMutex);
    m_ThreadManager.UnlockMutex(m_SourceMutex);
}

void SoundEngine::CloseDevice() {
    if (m_Context != nullptr) {
        // A context must not be current when it is destroyed, and the device is closed after its
        // context is gone.
        if (alcGetCurrentContext() == m_Context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Context);
        m_Context = nullptr;
    }
    if (m_Device != nullptr) {
        alcCloseDevice(m_Device);
        m_Device = nullptr;
    }
}

void SoundEngine::Shutdown() {
    if (!m_Initialized) return;
    // The thread goes first because it uses the sources, sounds and mutexes released below.
    // ReleaseAll in turn comes before the mutexes are destroyed, since it locks them, and before
    // CloseDevice, since it needs the context.
    StopStreamingThread();
    // Source and buffer names mean nothing once their context is gone (a later context
    // may hand out the same names), so every source and sound goes with the device.
    ReleaseAll();
    DestroySynchronisation();
    m_Vendor.clear();
    m_Renderer.clear();
    m_Version.clear();
    m_SpeedOfSound = 0.0f;
    CloseDevice();
    m_Initialized = false;
}

// ---- sounds -------------------------------------------------------------------------------

namespace {
// Loop-start fractions are kept in [0, 1]; what is not a number means no loop part.
float ClampFraction(float fraction) {
    // NaN is the one value that differs from itself. It has to be caught before the clamp, whose
    // comparisons are all false for it.
    if (!(fraction == fraction)) return 0.0f;
    return std::min(1.0f, std::max(0.0f, fraction));
}
} // namespace

SoundData* SoundEngine::FindSound(const char* path, float loopStartFraction) const {
    if (path == nullptr) return nullptr;
    // Clamped the same way as the stored fraction, so the exact float comparison works: a request
    // for 1.5 finds a sound loaded with 1.0. Streamed sounds are not in the cache and are never
    // found here.
    const float fraction = ClampFraction(loopStartFraction);
    for (const CacheEntry& entry : m_Cache) {
        if (entry.path == path && entry.fraction == fraction) return entry.sound;
    }
    return nullptr;
}

// Does not consult the cache: two calls with the same path load two sounds. A caller that wants to
// share one asks FindSound first.
SoundData* SoundEngine::LoadSound(const char* path, float loopStartFraction) {
    if (!m_Initialized || path == nullptr) return nullptr;
    SoundData* sound = new SoundData();
    if (sound->ReadAll(path) != 0) {
        delete sound;
        return nullptr;
    }
    return KeepWhole(sound, loopStartFraction);
}

// Takes ownership of `sound`: on failure it is deleted and null is returned, on success it belongs
// to m_LoadedSounds. A nonzero fraction gives two buffers, intro and loop, and zero gives one;
// Attach later tells the modes apart by that.
SoundData* SoundEngine::KeepWhole(SoundData* sound, float loopStartFraction) {
    const float fraction = ClampFraction(loopStartFraction);
    const std::vector<std::uint8_t>& data = sound->GetData();
    const ALenum format = sound->GetALFormat();
    const ALsizei rate = static_cast<ALsizei>(sound->GetFormat().sampleRate);
    std::vector<ALuint>& buffers = sound->GetBuffers();
    bool ok = true;
    if (fraction != 0.0f) {
        sound->SetLoopStartFraction(fraction);
        buffers.assign(2, 0);
        ok = AlCall([&] { alGenBuffers(2, buffers.data()); });
        // The zeros put in by assign are not names OpenAL handed out, so they are removed before
        // the record, which deletes its buffers, is destroyed.
        if (!ok) buffers.clear();
        const std::uint32_t align = sound->GetFormat().blockAlign;
        std::uint32_t split = static_cast<std::uint32_t>(fraction * static_cast<double>(data.size()));
        // The split is moved down to a whole sample frame, so that neither part begins in the
        // middle of one. With 1000 bytes, a block align of 4 and a fraction of 0.333, 333 becomes
        // 332; the intro gets 332 bytes and the loop 668.
        split = std::min<std::uint32_t>(split - split % align, static_cast<std::uint32_t>(data.size()));
        ok = ok && AlCall([&] { alBufferData(buffers[0], format, data.data(), static_cast<ALsizei>(split), rate); });
        ok = ok && AlCall([&] {
                 alBufferData(buffers[1], format, data.data() + split, static_cast<ALsizei>(data.size() - split),
                              rate);
             });
    } else {
        buffers.assign(1, 0);
        ok = AlCall([&] { alGenBuffers(1, buffers.data()); });
        if (!ok) buffers.clear();
        ok = ok && AlCall([&] {
                 alBufferData(buffers[0], format, data.data(), static_cast<ALsizei>(data.size()), rate);
             });
    }
    if (!ok) {
        delete sound;
        return nullptr;
    }
    // alBufferData has copied the samples into OpenAL's buffers, so the PCM need not be held
    // twice.
    sound->FreeData();
    m_LoadedSounds.push_back(sound);
    m_Cache.push_back(CacheEntry{sound->GetPath(), fraction, sound});
    return sound;
}

SoundData* SoundEngine::OpenStream(const char* path, float secondsPerBuffer, int bufferCount) {
    if (!m_Initialized || path == nullptr) return nullptr;
    SoundData* sound = new SoundData();
    if (sound->Open(path) != 0) {
        delete sound;
        return nullptr;
    }
    return KeepStreamed(sound, secondsPerBuffer, bufferCount);
}

SoundData* SoundEngine::KeepStreamed(SoundData* sound, float secondsPerBuffer, int bufferCount) {
    // At least two buffers, because Attach takes a sound with one buffer for a whole sound and
    // would not stream it. Two also let one play while the other is refilled.
    const int count = std::max(bufferCount, 2);
    std::vector<ALuint>& buffers = sound->GetBuffers();
    buffers.assign(static_cast<std::size_t>(count), 0);
    if (!AlCall([&] { alGenBuffers(count, buffers.data()); })) {
        buffers.clear();
        delete sound;
        return nullptr;
    }
    const double wanted = static_cast<double>(secondsPerBuffer) * sound->GetFormat().byteRate;
    // Bounded before the cast, since a double outside the range of uint32_t has no defined result.
    // At 176400 bytes per second, 0.5 seconds gives 88200 bytes; a negative duration gives 0,
    // which is then raised to one sample frame.
    const double bounded = std::min<double>(std::max(wanted, 0.0), SoundData::kMaximumWholeSize);
    std::uint32_t chunk = static_cast<std::uint32_t>(bounded);
    if (chunk < sound->GetFormat().blockAlign) chunk = sound->GetFormat().blockAlign;
    sound->SetChunkSize(chunk);
    for (ALuint buffer : buffers) {
        std::uint32_t got = 0;
        // The stream is primed here, so Attach can queue the buffers at once and playback need not
        // wait for the thread. In a file shorter than the buffers together, the later ones are
        // filled with zero bytes.
        sound->ReadChunk(got);
        if (!AlCall([&] {
                alBufferData(buffer, sound->GetALFormat(), sound->GetData().data(), static_cast<ALsizei>(got),
                             static_cast<ALsizei>(sound->GetFormat().sampleRate));
            })) {
            delete sound;
            return nullptr;
        }
    }
    // DestroySource reads this mark and frees the sound with the last source that uses it.
    sound->SetFreedWithSource(true);
    m_LoadedSounds.push_back(sound);
    return sound;
}

SoundData* SoundEngine::LoadSoundAuto(const char* path, std::uint32_t sizeThreshold) {
    if (!m_Initialized || path == nullptr) return nullptr;
    // One open decides by the size and then either reads the rest or streams from it.
    SoundData* sound = new SoundData();
    if (sound->Open(path) != 0) {
        delete sound;
        return nullptr;
    }
    // A size equal to the threshold already streams: with 1000000, a sound of 1000000 bytes is
    // streamed and one of 999999 is loaded whole. Streaming uses two buffers of half a second.
    if (sound->GetDataSize() >= sizeThreshold) return KeepStreamed(sound, 0.5f, 2);
    if (sound->ReadOpened() != 0) {
        delete sound;
        return nullptr;
    }
    return KeepWhole(sound, 0.0f);
}

// Frees only sounds in this engine's list, so an unknown pointer is ignored without being
// dereferenced. Sources are not checked: none may still use the sound, as OpenAL does not delete a
// buffer that is attached to a source. The cache entries go too, or FindSound would return a
// dangling pointer.
void SoundEngine::FreeSound(SoundData* sound) {
    auto found = std::find(m_LoadedSounds.begin(), m_LoadedSounds.end(), sound);
    if (found == m_LoadedSounds.end()) return;
    m_LoadedSounds.erase(found);
    m_Cache.erase(std::remove_if(m_Cache.begin(), m_Cache.end(),
                                 [sound](const CacheEntry& entry) { return entry.sound == sound; }),
                  m_Cache.end());
    delete sound;
}

void SoundEngine::FreeAllSounds() {
    for (SoundData* sound : m_LoadedSounds) delete sound;
    m_LoadedSounds.clear();
    m_Cache.clear();
}

// ---- sources ------------------------------------------------------------------------------

bool SoundEngine::StopInternal(SoundSource& source) {
    if (!AlCall([&] { alSourceStop(source.m_Name); })) return false;
    source.m_Playing = false;
    if (source.m_Mode == SoundSource::kStreaming) return RewindInternal(source);
    return true;
}

bool SoundEngine::Attach(SoundSource& source, SoundData* sound) {
    if (sound == nullptr) return Detach(source);
    StopInternal(source);
    // Marks a refill job in progress as stale, so that StreamPass does not queue chunks of the
    // previous attachment. Detach and RewindInternal raise the number for the same reason.
    ++source.m_StreamGeneration;
    if (source.m_Sound != nullptr && !Detach(source)) return false;
    std::vector<ALuint>& buffers = sound->GetBuffers();
    if (buffers.empty()) return false;
    // One buffer means a whole sound, set as the source's AL_BUFFER. Several are queued: two with
    // a nonzero loop-start fraction are intro and loop, any other set is a stream, including a
    // stream with just two buffers.
    if (buffers.size() == 1) {
        if (!AlCall([&] { alSourcei(source.m_Name, AL_BUFFER, static_cast<ALint>(buffers[0])); })) return false;
        source.m_Mode = SoundSource::kWhole;
        source.m_Sound = sound;
        // A looping flag set while the source was in another mode stayed in m_Looping; now that
        // the mode is kWhole, this call passes it to OpenAL.
        return source.SetLooping(source.m_Looping);
    }
    if (!AlCall([&] {
            alSourceQueueBuffers(source.m_Name, static_cast<ALsizei>(buffers.size()), buffers.data());
        }))
        return false;
    source.m_Mode = buffers.size() == 2 && sound->GetLoopStartFraction() != 0.0f ? SoundSource::kIntroAndLoop
                                                                                : SoundSource::kStreaming;
    source.m_Sound = sound;
    return true;
}

bool SoundEngine::Detach(SoundSource& source) {
    // OpenAL refuses to change AL_BUFFER on a playing or paused source, so it is stopped first.
    // This must also happen before the mode is cleared, because StopInternal rewinds the sound
    // only in streaming mode.
    StopInternal(source);
    ++source.m_StreamGeneration;
    source.m_Mode = SoundSource::kNoSound;
    if (!AlCall([&] { alSourcei(source.m_Name, AL_BUFFER, 0); })) return false;
    source.m_Sound = nullptr;
    return true;
}

// Releases the OpenAL source but leaves the record in m_Sources for the caller to erase. The
// buffers are detached first, so that the sound can delete them afterwards. Both mutexes are
// expected to be held while the streaming thread is alive.
void SoundEngine::DeleteSourceRecord(SoundSource& source) {
    if (source.m_Created) {
        Detach(source);
        AlCall([&] { alDeleteSources(1, &source.m_Name); });
        source.m_Created = false;
    }
    source.m_Sound = nullptr;
    source.m_Mode = SoundSource::kNoSound;
}

bool SoundEngine::RewindInternal(SoundSource& source) {
    // Read before the stop below, which would hide it. It decides whether the source plays on from
    // the start once it has been rewound.
    const bool wasPlaying = IsAlPlaying(source.m_Name);
    if (source.m_Mode == SoundSource::kStreaming && source.m_Sound != nullptr) {
        if (!AlCall([&] { alSourceStop(source.m_Name); })) return false;
        ++source.m_StreamGeneration;
        // Stopping turns the whole queue into processed buffers, so they can all be unqueued. A
        // source that has never played is not affected by the stop and reports 0; its buffers
        // still hold the first chunks and are left alone.
        const ALint processed = ReadSourceInt(source.m_Name, AL_BUFFERS_PROCESSED);
        if (processed > 0) {
            SoundData& sound = *source.m_Sound;
            sound.Rewind();
            std::vector<ALuint> unqueued(static_cast<std::size_t>(processed), 0);
            AlCall([&] { alSourceUnqueueBuffers(source.m_Name, processed, unqueued.data()); });
            // Goes through the sound's own buffers, not the names just unqueued, because a refill
            // job may hold some outside the queue. They are refilled in order from the first
            // chunk; once the file has no more data, the rest stay out of the queue.
            for (ALuint buffer : sound.GetBuffers()) {
                std::uint32_t got = 0;
                sound.ReadChunk(got);
                if (got == 0) continue;
                AlCall([&] {
                    alBufferData(buffer, sound.GetALFormat(), sound.GetData().data(), static_cast<ALsizei>(got),
                                 static_cast<ALsizei>(sound.GetFormat().sampleRate));
                });
                AlCall([&] { alSourceQueueBuffers(source.m_Name, 1, &buffer); });
            }
        }
    }
    if (!AlCall([&] { alSourceRewind(source.m_Name); })) return false;
    if (wasPlaying && AlCall([&] { alSourcePlay(source.m_Name); })) source.m_Playing = true;
    return true;
}

SoundSource* SoundEngine::CreateSource(SoundData* sound, bool relative, bool looping) {
    if (!m_Initialized || sound == nullptr) return nullptr;
    if (!LockSources()) return nullptr;
    // The caller keeps the address of this record and DestroySource finds it by that address, so
    // m_Sources must not move its elements when it grows or shrinks.
    m_Sources.emplace_back();
    SoundSource& source = m_Sources.back();
    bool ok = AlCall([&] { alGenSources(1, &source.m_Name); });
    if (ok) {
        source.m_Created = true;
        ok = AlCall([&] { alSourcei(source.m_Name, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE); });
    }
    if (ok) {
        source.m_Relative = relative;
        ok = source.SetLooping(looping);
        source.m_Id = ++s_SourceCounter;
    }
    ok = ok && Attach(source, sound);
    if (!ok) {
        DeleteSourceRecord(source);
        // The lock has been held since the record was added, so it is still the last one and
        // pop_back removes the right record.
        m_Sources.pop_back();
    }
    UnlockSources();
    return ok ? &source : nullptr;
}

bool SoundEngine::DestroySource(SoundSource* source) {
    if (source == nullptr || !LockSources()) return false;
    // The address is looked for in the list before anything is read through it, so a source
    // already destroyed gives false.
    auto found = std::find_if(m_Sources.begin(), m_Sources.end(),
                              [source](const SoundSource& record) { return &record == source; });
    if (found == m_Sources.end()) {
        UnlockSources();
        return false;
    }
    // Kept aside because DeleteSourceRecord clears m_Sound, and the check for other users of the
    // stream comes after the record is gone.
    SoundData* sound = found->m_Sound;
    DeleteSourceRecord(*found);
    m_Sources.erase(found);
    // A stream opened for this source goes with it: its file and buffers would otherwise
    // stay until the level ends, and a game that streams many sounds runs out of files.
    if (sound != nullptr && sound->IsFreedWithSource()) {
        const bool stillUsed = std::any_of(m_Sources.begin(), m_Sources.end(),
                                           [sound](const SoundSource& record) { return record.m_Sound == sound; });
        if (!stillUsed) FreeSound(sound);
    }
    UnlockSources();
    return true;
}

bool SoundEngine::PlaySource(SoundSource* source) {
    if (source == nullptr || !m_Initialized) return false;
    // Only the source mutex is taken, since no file or buffer is touched here. A source already
    // playing is not restarted and gives false; a paused one resumes.
    if (!m_ThreadManager.LockMutex(m_SourceMutex)) return false;
    bool started = false;
    if (!IsAlPlaying(source->m_Name) && AlCall([&] { alSourcePlay(source->m_Name); })) {
        source->m_Playing = true;
        started = true;
    }
    m_ThreadManager.UnlockMutex(m_SourceMutex);
    // With nothing playing the thread may sleep for a second, longer than the primed buffers of a
    // stream last. The wake-up makes it look after the new source at once.
    if (started) WakeStreamingThread();
    return started;
}

bool SoundEngine::StopSource(SoundSource* source) {
    if (source == nullptr || !m_Initialized || !LockSources()) return false;
    const bool result = StopInternal(*source);
    UnlockSources();
    return result;
}

bool SoundEngine::PauseSource(SoundSource* source) {
    if (source == nullptr || !m_Initialized) return false;
    // m_Playing stays set, so the thread keeps looking after the source; its checks treat
    // AL_PAUSED like playing and neither restart nor end it.
    return AlCall([&] { alSourcePause(source->m_Name); });
}

bool SoundEngine::IsSourcePlaying(SoundSource* source) {
    if (source == nullptr || !m_Initialized) return false;
    return IsAlPlaying(source->m_Name);
}

bool SoundEngine::GetSourcePlayingFlag(SoundSource* source) const {
    // Tells whether the engine means the source to play, not what OpenAL reports now. A paused
    // source, or a stream that ran dry and waits for a refill, still gives true here while
    // IsSourcePlaying gives false.
    return source != nullptr && source->m_Playing.load();
}

bool SoundEngine::RewindSource(SoundSource* source) {
    if (source == nullptr || !m_Initialized || !LockSources()) return false;
    const bool result = RewindInternal(*source);
    UnlockSources();
    return result;
}

void SoundEngine::ReleaseAll() {
    // May fail when the engine has no mutexes, as before a start or after Shutdown; no streaming
    // thread exists then and the release goes ahead unlocked. Pointers to sources and sounds
    // handed out earlier are invalid afterwards.
    const bool locked = LockSources();
    for (SoundSource& source : m_Sources) DeleteSourceRecord(source);
    m_Sources.clear();
    FreeAllSounds();
    ++m_ReleaseCount;
    if (locked) UnlockSources();
}

SoundSource* SoundEngine::FindSource(int id) {
    if (id == 0) return nullptr;
    for (SoundSource& source : m_Sources) {
        if (source.m_Id == id) return &source;
    }
    return nullptr;
}

// ---- listener -----------------------------------------------------------------------------

bool SoundEngine::SetListenerPosition(float x, float y, float z) {
    if (!m_Initialized || !AlCall([&] { alListener3f(AL_POSITION, x, y, z); })) return false;
    m_ListenerPosition[0] = x;
    m_ListenerPosition[1] = y;
    m_ListenerPosition[2] = z;
    return true;
}

bool SoundEngine::SetListenerGain(float gain) {
    if (!m_Initialized || !AlCall([&] { alListenerf(AL_GAIN, gain); })) return false;
    m_ListenerGain = gain;
    return true;
}

bool SoundEngine::SetDistanceModel(int code) {
    // A code outside the table is stored and reported as success without reaching OpenAL, which
    // keeps its current model. A valid code is refused while the engine is not initialized and is
    // not stored then.
    if (code < 0 || code > 6) {
        m_DistanceModel = code;
        return true;
    }
    if (!m_Initialized || !AlCall([&] { alDistanceModel(kDistanceModels[code]); })) return false;
    m_DistanceModel = code;
    return true;
}

// ---- streaming ----------------------------------------------------------------------------

bool SoundEngine::FillAndQueue(SoundSource& source, ALuint buffer) {
    SoundData& sound = *source.m_Sound;
    std::uint32_t got = 0;
    sound.ReadChunk(got);
    // At the end of a looping file the read is tried once more from the start. A file that still
    // gives nothing yields false instead of an endless loop, and the buffer stays out of the
    // queue.
    if (got == 0 && source.m_Looping) {
        sound.Rewind();
        sound.ReadChunk(got);
    }
    if (got == 0) return false;
    return AlCall([&] {
               alBufferData(buffer, sound.GetALFormat(), sound.GetData().data(), static_cast<ALsizei>(got),
                            static_cast<ALsizei>(sound.GetFormat().sampleRate));
           }) &&
           AlCall([&] { alSourceQueueBuffers(source.m_Name, 1, &buffer); });
}

// Whole sounds and intro-and-loop sounds: cheap checks, done under the source mutex.
void SoundEngine::StreamFixedSource(SoundSource& source) {
    const ALuint name = source.m_Name;
    ALint state = 0;
    const bool looping2 = source.m_Mode == SoundSource::kIntroAndLoop && source.m_Looping;
    if (!looping2) {
        // A whole sound, or an intro and loop played once each: finished once stopped.
        if (!ReadSourceState(name, state) || (state != AL_PLAYING && state != AL_PAUSED)) {
            if (AlCall([&] { alSourceStop(name); })) source.m_Playing = false;
        }
        return;
    }
    // Zero means the intro is still playing, or that the loop is already running, since a looping
    // source reports no processed buffers. In both cases this pass has nothing to do.
    const ALint processed = ReadSourceInt(name, AL_BUFFERS_PROCESSED);
    const std::vector<ALuint>& buffers = source.m_Sound->GetBuffers();
    if (processed == 1) {
        // The intro has played: the loop buffer, already playing, now repeats.
        ALuint intro = 0;
        AlCall([&] { alSourceUnqueueBuffers(name, 1, &intro); });
        AlCall([&] { alSourcei(name, AL_LOOPING, AL_TRUE); });
    } else if (processed >= 2) {
        // Both parts ended before this pass came, so the source has stopped. The loop buffer alone
        // is queued again, set to repeat and started.
        ALuint both[2] = {0, 0};
        AlCall([&] { alSourceUnqueueBuffers(name, 2, both); });
        ALuint loop = buffers[1];
        AlCall([&] { alSourceQueueBuffers(name, 1, &loop); });
        AlCall([&] { alSourcei(name, AL_LOOPING, AL_TRUE); });
        if (AlCall([&] { alSourcePlay(name); })) source.m_Playing = true;
    }
}

// A streamed source after its refills: restarted when it starved, looped or ended.
void SoundEngine::StreamSourceState(SoundSource& source) {
    const ALuint name = source.m_Name;
    ALint state = 0;
    if (ReadSourceState(name, state) && (state == AL_PLAYING || state == AL_PAUSED)) return;
    if (ReadSourceInt(name, AL_BUFFERS_QUEUED) > 0) {
        // Starved and stopped: the refilled buffers play on.
        if (AlCall([&] { alSourcePlay(name); })) source.m_Playing = true;
        return;
    }
    SoundData& sound = *source.m_Sound;
    if (source.m_Looping) {
        sound.Rewind();
        ++source.m_StreamGeneration;
        // Nothing is queued at this point, so the sound's buffers are all free to fill. A file
        // with fewer chunks than buffers wraps round inside FillAndQueue: with two chunks and
        // three buffers, the third gets the first chunk again.
        for (ALuint buffer : sound.GetBuffers()) FillAndQueue(source, buffer);
        if (AlCall([&] { alSourcePlay(name); })) source.m_Playing = true;
        return;
    }
    // The stream has ended: stopped, rewound and primed with its first chunks.
    std::vector<ALuint>& buffers = sound.GetBuffers();
    // RewindInternal refills only when it finds processed buffers, and by now they have all been
    // unqueued. Queued on the stopped source they count as processed again, so the rewind below
    // takes them back and primes the stream for another play.
    AlCall([&] { alSourceQueueBuffers(name, static_cast<ALsizei>(buffers.size()), buffers.data()); });
    if (AlCall([&] { alSourceStop(name); })) {
        source.m_Playing = false;
        RewindInternal(source);
    }
}

bool SoundEngine::StreamPass() {
    if (m_SourceMutex == nullptr || !m_ThreadManager.LockMutex(m_SourceMutex)) return false;
    // The stream mutex is taken while the source mutex is held (the main thread's order
    // too) and kept while the chunks are decoded, so no stream is rewound or freed under
    // the decoder; the source mutex is free meanwhile, so Play and Stop wait only for
    // the two short passes over the list.
    m_ThreadManager.LockMutex(m_StreamMutex);
    // Timed from here, after both locks are held, so m_LongestPass measures how long the source
    // mutex is kept from others and not the wait for it or the decoding.
    auto start = std::chrono::steady_clock::now();
    std::size_t jobs = 0;
    bool playing = false;
    for (SoundSource& source : m_Sources) {
        if (!source.m_Playing.load() || source.m_Sound == nullptr) continue;
        playing = true;
        if (source.m_Mode != SoundSource::kStreaming) {
            StreamFixedSource(source);
            continue;
        }
        const ALint processed = ReadSourceInt(source.m_Name, AL_BUFFERS_PROCESSED);
        if (processed <= 0) {
            StreamSourceState(source);
            continue;
        }
        // Jobs are reused from pass to pass and the list does not shrink, which spares new
        // allocations for the buffers and chunks. `jobs` counts the ones valid in this pass.
        if (m_Jobs.size() <= jobs) m_Jobs.emplace_back();
        RefillJob& job = m_Jobs[jobs++];
        job.id = source.m_Id;
        job.sound = source.m_Sound;
        job.looping = source.m_Looping;
        job.generation = source.m_StreamGeneration;
        job.buffers.assign(static_cast<std::size_t>(processed), 0);
        // After a failed unqueue the buffers still belong to the source, so the slot is given back
        // and the next source overwrites it.
        if (!AlCall([&] { alSourceUnqueueBuffers(source.m_Name, processed, job.buffers.data()); })) --jobs;
    }
    double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m_ThreadManager.UnlockMutex(m_SourceMutex);

    for (std::size_t i = 0; i < jobs; ++i) {
        RefillJob& job = m_Jobs[i];
        job.chunks.resize(job.buffers.size());
        for (std::vector<std::uint8_t>& chunk : job.chunks) {
            std::uint32_t got = 0;
            job.sound->ReadChunk(got);
            if (got == 0 && job.looping) {
                job.sound->Rewind();
                job.sound->ReadChunk(got);
            }
            // ReadChunk overwrites the sound's single data buffer, so the bytes are copied out
            // before the next read. A chunk left empty marks the end of a stream that does not
            // loop.
            chunk.assign(job.sound->GetData().begin(), job.sound->GetData().begin() + got);
        }
    }
    m_ThreadManager.UnlockMutex(m_StreamMutex);
    if (jobs == 0) {
        if (held > m_LongestPass.load()) m_LongestPass.store(held);
        return playing;
    }

    if (!m_ThreadManager.LockMutex(m_SourceMutex)) return true;
    m_ThreadManager.LockMutex(m_StreamMutex);
    start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < jobs; ++i) {
        RefillJob& job = m_Jobs[i];
        // Looked up by id because neither mutex was held for a moment and the record may have been
        // destroyed. The job's sound may be gone too, so its pointer is compared first and used
        // only after the checks pass.
        SoundSource* source = FindSource(job.id);
        // Stopped, rewound, re-attached or destroyed meanwhile: its buffers were put back
        // (or freed) by that operation, and these chunks are stale.
        if (source == nullptr || source->m_Sound != job.sound || source->m_Mode != SoundSource::kStreaming ||
            source->m_StreamGeneration != job.generation)
            continue;
        const SoundData& sound = *job.sound;
        for (std::size_t k = 0; k < job.buffers.size(); ++k) {
            if (job.chunks[k].empty()) continue;  // the stream's end: the buffer stays out
            ALuint buffer = job.buffers[k];
            if (AlCall([&] {
                    alBufferData(buffer, sound.GetALFormat(), job.chunks[k].data(),
                                 static_cast<ALsizei>(job.chunks[k].size()),
                                 static_cast<ALsizei>(sound.GetFormat().sampleRate));
                }))
                AlCall([&] { alSourceQueueBuffers(source->m_Name, 1, &buffer); });
        }
        // Restarts a source that ran dry during the decoding, or ends it when no buffer could be
        // refilled.
        if (source->m_Playing.load()) StreamSourceState(*source);
    }
    // The longer of the two locked parts counts, not their sum, since another thread can take the
    // mutex between them.
    held = std::max(held, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    m_ThreadManager.UnlockMutex(m_StreamMutex);
    m_ThreadManager.UnlockMutex(m_SourceMutex);
    if (held > m_LongestPass.load()) m_LongestPass.store(held);
    return true;
}

void SoundEngine::WakeStreamingThread() {
    if (m_WakeMutex == nullptr || !m_ThreadManager.LockMutex(m_WakeMutex)) return;
    // Stays set if the thread is in the middle of a pass, when the signal would reach nobody;
    // WaitForWork then skips its sleep.
    m_WakePending = true;
    m_ThreadManager.SignalCondition(m_WakeCondition, false);
    m_ThreadManager.UnlockMutex(m_WakeMutex);
}

void SoundEngine::WaitForWork(PAL::Thread& thread, unsigned milliseconds) {
    if (!m_ThreadManager.LockMutex(m_WakeMutex)) return;
    // The flag, set under the mutex, keeps a wake-up that came during the pass.
    if (!m_WakePending && !thread.IsStopRequested())
        m_ThreadManager.TimedWaitCondition(m_WakeCondition, m_WakeMutex, milliseconds);
    // Cleared after a wake-up and a timeout alike: the pass that follows looks at the whole source
    // list and so covers the request.
    m_WakePending = false;
    m_ThreadManager.UnlockMutex(m_WakeMutex);
}

void SoundEngine::SoundStreamThread(PAL::Thread* thread) {
    SoundEngine* engine = static_cast<SoundEngine*>(thread->GetData());
    // Kept at 1 ms or more: a period of 0 would leave no pause between passes, and -5 turned into
    // unsigned would be an enormous wait. It is read once, so a new period takes effect with the
    // next Initialize.
    const unsigned period = static_cast<unsigned>(std::max(engine->m_StreamingPeriod, 1));
    while (thread->IsRunning()) {
        // Playing sources are looked after every period; with none, the thread sleeps
        // until one starts. A stop asked of the thread manager directly, not through
        // this engine, is still seen within the idle wait.
        const bool playing = engine->StreamPass();
        engine->m_ThreadPasses.fetch_add(1);
        engine->WaitForWork(*thread, playing ? period : kIdleWaitMilliseconds);
    }
    // The thread's last use of the engine. The flag is set and signalled under the mutex that
    // StopStreamingThread waits on; after that the caller may tear down what the thread has been
    // using.
    engine->m_ThreadManager.LockMutex(engine->m_ShutdownMutex);
    engine->m_ThreadAcknowledged = true;
    engine->m_ThreadManager.SignalCondition(engine->m_ShutdownCondition, false);
    engine->m_ThreadManager.UnlockMutex(engine->m_ShutdownMutex);
}
