// The sound engine on OpenAL Soft's null backend: start and stop with nothing left
// behind, a machine without a device, the cache, the three attach modes, and the
// streaming thread's refills, loops and ends.
#include "audio/SoundEngine.h"
#include "audio/SoundFileReport.h"

#include "tests/audio/AudioFixtures.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using namespace AudioTest;

// An 8-bit mono WAV of `bytes` samples at `rate` Hz: a sawtooth, so no two chunks match.
Bytes Mono8Wav(std::size_t bytes, unsigned rate = 8000) {
    Bytes pcm(bytes);
    for (std::size_t i = 0; i < bytes; ++i) pcm[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);
    FormatFields fields;
    fields.bits = 8;
    fields.rate = rate;
    return WavBuilder().Format(fields).Chunk("data", pcm).Build();
}

// Waits for a sound of at most 0.3 s to play out, or for the thread's next pass: each took
// at most 0.37 s under AddressSanitizer, so 30 s holds at a third of the speed with room to
// spare; the bound costs time only when the test fails.
bool WaitFor(const std::function<bool()>& condition, double seconds = 30.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

ALint SourceInt(SoundSource* source, ALenum what) {
    ALint value = 0;
    alGetSourcei(source->GetName(), what, &value);
    return value;
}

ALint BufferSize(ALuint buffer) {
    ALint size = -1;
    alGetBufferi(buffer, AL_SIZE, &size);
    return size;
}

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.Initialize(-1, 30)) << "the null backend opens"; }

    std::string Write(const std::string& name, const Bytes& bytes) { return directory.Write(name, bytes); }

    TempDirectory directory;
    SoundEngine engine;
};

TEST(SoundEngineLifeTest, HundredStartsAndStopsLeaveNothingBehind) {
    SoundEngine engine;
    PAL::ThreadManager& threads = engine.GetThreadManager();
    for (int cycle = 0; cycle < 100; ++cycle) {
        // Out-of-range device indexes open the default device.
        ASSERT_TRUE(engine.Initialize(cycle % 2 == 0 ? -1 : 99, 30)) << cycle;
        ASSERT_TRUE(engine.IsStreamingThreadRunning());
        EXPECT_FALSE(engine.Initialize(-1, 30));
        EXPECT_EQ(engine.GetStreamingPeriod(), 30);
        EXPECT_GT(engine.GetSpeedOfSound(), 0.0f);
        EXPECT_FALSE(engine.GetVersion().empty());
        engine.Shutdown();
        EXPECT_FALSE(engine.IsInitialized());
        EXPECT_FALSE(engine.IsStreamingThreadRunning());
        EXPECT_EQ(threads.GetRunningThreadCount(), 0u) << cycle;
        EXPECT_EQ(threads.GetMutexCount(), 0u) << cycle;
        EXPECT_EQ(threads.GetConditionCount(), 0u) << cycle;
        EXPECT_EQ(engine.GetSourceCount(), 0u) << cycle;
        EXPECT_EQ(engine.GetSpeedOfSound(), 0.0f);
    }
}

// A machine without a sound device: the start fails and leaves nothing, and every later
// call is a harmless no-op. Run in a fresh process, where OpenAL first reads its drivers.
TEST(SoundEngineLifeTest, WithoutADeviceEverythingIsANoOp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDirectory directory(true);
    const std::string path = directory.Write("tone.wav", Mono8Wav(800));
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
            SoundEngine engine;
            int fault = 0;
            if (engine.Initialize(-1, 30)) fault = 1;
            else if (engine.IsStreamingThreadRunning() || engine.GetThreadManager().GetRunningThreadCount() != 0) fault = 2;
            else if (engine.GetThreadManager().GetMutexCount() != 0) fault = 3;
            else if (engine.LoadSound(path.c_str(), 0.0f) != nullptr) fault = 4;
            else if (engine.LoadSoundAuto(path.c_str(), SoundEngine::kStreamThreshold) != nullptr) fault = 5;
            else if (engine.OpenStream(path.c_str(), 0.5f, 2) != nullptr) fault = 6;
            else if (engine.PlaySource(nullptr) || engine.StopSource(nullptr) || engine.DestroySource(nullptr)) fault = 7;
            else if (engine.SetListenerPosition(1, 2, 3) || engine.SetListenerGain(0.5f)) fault = 8;
            engine.ReleaseAll();
            engine.Shutdown();
            std::exit(fault);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundEngineTest, SmallSoundsAreCachedWholeAndLargeOnesStreamed) {
    const std::string below = Write("below.wav", Mono8Wav(SoundEngine::kStreamThreshold - 1));
    const std::string at = Write("at.wav", Mono8Wav(SoundEngine::kStreamThreshold));
    SoundData* whole = engine.LoadSoundAuto(below.c_str(), SoundEngine::kStreamThreshold);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(engine.FindSound(below.c_str(), 0.0f), whole);
    EXPECT_EQ(whole->GetBuffers().size(), 1u);
    EXPECT_EQ(BufferSize(whole->GetBuffers()[0]), ALint(SoundEngine::kStreamThreshold - 1));
    EXPECT_TRUE(whole->GetData().empty()) << "the samples live in OpenAL";
    EXPECT_FALSE(whole->HasFile());

    SoundData* streamed = engine.LoadSoundAuto(at.c_str(), SoundEngine::kStreamThreshold);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(engine.FindSound(at.c_str(), 0.0f), nullptr);
    EXPECT_EQ(streamed->GetBuffers().size(), 2u);
    EXPECT_TRUE(streamed->HasFile());
    // Two buffers of half a second each.
    EXPECT_EQ(BufferSize(streamed->GetBuffers()[0]), 4000);
    EXPECT_EQ(engine.GetCacheEntryCount(), 1u);
    EXPECT_EQ(engine.GetLoadedSoundCount(), 2u);
    EXPECT_EQ(engine.LoadSoundAuto((directory.Path() + "/missing.wav").c_str(), 10), nullptr);
}

std::vector<std::string> g_Notices;
void KeepNotice(const char* line) { g_Notices.push_back(line); }

// A file is opened once whether it is then loaded whole or streamed: a joined Ogg file
// whose second link changes layout says so (a notice on each open) exactly once.
TEST_F(SoundEngineTest, LoadSoundAutoOpensEachFileOnce) {
    Bytes joined = EncodeOgg(Tone({440.0}, 8000, 4000), 1, 8000, 0.4f, 1);
    const Bytes stereo = EncodeOgg(Tone({300.0, 900.0}, 11025, 4000), 2, 11025, 0.4f, 2);
    joined.insert(joined.end(), stereo.begin(), stereo.end());
    const std::string path = Write("joined.ogg", joined);
    const SoundReportSink previous = SetSoundReportSink(&KeepNotice);
    for (const std::uint32_t threshold : {SoundEngine::kStreamThreshold, 1u}) {
        g_Notices.clear();
        SoundData* sound = engine.LoadSoundAuto(path.c_str(), threshold);
        ASSERT_NE(sound, nullptr) << threshold;
        EXPECT_EQ(sound->HasFile(), threshold == 1u) << "streamed from the threshold on";
        EXPECT_EQ(g_Notices.size(), 1u) << threshold;
    }
    SetSoundReportSink(previous);
}

TEST_F(SoundEngineTest, LoopFractionsAreClampedSplitOnFramesAndFoundClamped) {
    const std::string path = Write("tone.wav", ToneWav(Tone({440.0}, 8000, 500), 1, 8000));  // 1000 bytes
    const struct {
        float fraction;
        float stored;
        ALint intro;
    } cases[] = {
        {1.5f, 1.0f, 1000}, {0.3f, 0.3f, 300}, {0.3333f, 0.3333f, 332}, {-2.0f, 0.0f, -1},
    };
    for (const auto& c : cases) {
        SoundData* sound = engine.LoadSound(path.c_str(), c.fraction);
        ASSERT_NE(sound, nullptr) << c.fraction;
        EXPECT_EQ(sound->GetLoopStartFraction(), c.stored) << c.fraction;
        EXPECT_EQ(engine.FindSound(path.c_str(), c.fraction), sound) << c.fraction;
        EXPECT_EQ(engine.FindSound(path.c_str(), c.stored), sound) << c.fraction;
        if (c.intro < 0) {
            EXPECT_EQ(sound->GetBuffers().size(), 1u) << "a clamped fraction of 0 has no loop part";
        } else {
            ASSERT_EQ(sound->GetBuffers().size(), 2u) << c.fraction;
            EXPECT_EQ(BufferSize(sound->GetBuffers()[0]), c.intro) << c.fraction;
            EXPECT_EQ(BufferSize(sound->GetBuffers()[1]), 1000 - c.intro) << c.fraction;
        }
    }
    // The same path and fraction twice: two entries, the first is found.
    engine.ReleaseAll();
    SoundData* first = engine.LoadSound(path.c_str(), 0.0f);
    SoundData* second = engine.LoadSound(path.c_str(), 0.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(engine.GetCacheEntryCount(), 2u);
    EXPECT_EQ(engine.FindSound(path.c_str(), 0.0f), first);
}

TEST_F(SoundEngineTest, PlayPauseStopAndDestroySources) {
    const std::string path = Write("long.wav", Mono8Wav(80000));  // 10 s
    SoundData* sound = engine.LoadSound(path.c_str(), 0.0f);
    SoundSource* source = engine.CreateSource(sound, true, false);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetAttachMode(), SoundSource::kWhole);
    EXPECT_EQ(source->GetSoundData(), sound);
    EXPECT_TRUE(source->IsRelative());
    EXPECT_TRUE(engine.PlaySource(source));
    EXPECT_TRUE(engine.GetSourcePlayingFlag(source));
    EXPECT_TRUE(engine.IsSourcePlaying(source));
    EXPECT_FALSE(engine.PlaySource(source)) << "a playing source is left alone";
    EXPECT_TRUE(engine.PauseSource(source));
    EXPECT_FALSE(engine.IsSourcePlaying(source));
    EXPECT_TRUE(engine.GetSourcePlayingFlag(source)) << "a paused source keeps its flag";
    EXPECT_TRUE(engine.PlaySource(source)) << "a paused source resumes";
    EXPECT_TRUE(engine.StopSource(source));
    EXPECT_FALSE(engine.GetSourcePlayingFlag(source));

    EXPECT_TRUE(source->SetGain(0.25f));
    EXPECT_FLOAT_EQ(source->GetGain(), 0.25f);
    EXPECT_FALSE(source->SetGain(-1.0f)) << "OpenAL refuses a negative gain";
    EXPECT_FLOAT_EQ(source->GetGain(), 0.25f);
    EXPECT_TRUE(source->SetPitch(1.5f));
    EXPECT_TRUE(source->SetPosition(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(source->SetReferenceDistance(4.0f));

    const std::size_t before = engine.GetSourceCount();
    EXPECT_TRUE(engine.DestroySource(source));
    EXPECT_EQ(engine.GetSourceCount(), before - 1);
    EXPECT_FALSE(engine.DestroySource(source));

    SoundSource* other = engine.CreateSource(sound, false, true);
    ASSERT_NE(other, nullptr);
    const int id = other->GetId();
    EXPECT_EQ(engine.FindSource(id), other);
    engine.ReleaseAll();
    EXPECT_EQ(engine.GetSourceCount(), 0u);
    EXPECT_EQ(engine.FindSource(id), nullptr);
    EXPECT_FALSE(engine.DestroySource(other));
    EXPECT_EQ(engine.CreateSource(nullptr, true, false), nullptr);
}

TEST_F(SoundEngineTest, ListenerAndDistanceModel) {
    EXPECT_TRUE(engine.SetListenerPosition(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(engine.GetListenerPosition()[2], 3.0f);
    EXPECT_TRUE(engine.SetListenerGain(0.5f));
    EXPECT_EQ(engine.GetListenerGain(), 0.5f);
    EXPECT_EQ(engine.GetDistanceModel(), 2);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
    EXPECT_TRUE(engine.SetDistanceModel(4));
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE_CLAMPED);
    EXPECT_TRUE(engine.SetDistanceModel(7)) << "unknown codes are only stored";
    EXPECT_EQ(engine.GetDistanceModel(), 7);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE_CLAMPED);
}

TEST_F(SoundEngineTest, AStreamThatEndsIsStoppedAndPrimedAgain) {
    const std::string path = Write("short.wav", Mono8Wav(2400));  // 0.3 s in chunks of 0.05 s
    SoundData* sound = engine.OpenStream(path.c_str(), 0.05f, 2);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetChunkSize(), 400u);
    SoundSource* source = engine.CreateSource(sound, true, false);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetAttachMode(), SoundSource::kStreaming);
    ASSERT_TRUE(engine.PlaySource(source));
    // The streaming thread clears the flag, then primes the source again: the wait is for
    // both, so a check between the two on a crowded machine does not read the source empty.
    EXPECT_TRUE(WaitFor([&] {
        return !engine.GetSourcePlayingFlag(source) && SourceInt(source, AL_BUFFERS_QUEUED) == 2;
    })) << "stopped and primed with its first chunks; queued now: " << SourceInt(source, AL_BUFFERS_QUEUED);
    EXPECT_FALSE(engine.IsSourcePlaying(source));
    // The file stands after the first two chunks: the next read is the third.
    EXPECT_TRUE(engine.PlaySource(source));
    EXPECT_TRUE(engine.GetSourcePlayingFlag(source));
    ASSERT_TRUE(WaitFor([&] { return !engine.GetSourcePlayingFlag(source); }));
}

TEST_F(SoundEngineTest, StoppingAStreamRewindsIt) {
    const Bytes file = Mono8Wav(40000);  // 5 s
    const std::string path = Write("long.wav", file);
    SoundData* sound = engine.OpenStream(path.c_str(), 0.05f, 3);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->GetBuffers().size(), 3u);
    SoundSource* source = engine.CreateSource(sound, true, false);
    ASSERT_TRUE(engine.PlaySource(source));
    // Several chunks played and refilled by the thread. What follows holds however few
    // it managed in the time: the stop puts the stream back on its first chunks.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ASSERT_TRUE(engine.StopSource(source));
    EXPECT_FALSE(engine.GetSourcePlayingFlag(source));
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 3);
    // Primed with chunks 0 to 2: the file stands at chunk 3 (the thread does not touch
    // a stopped source).
    std::uint32_t got = 0;
    ASSERT_EQ(sound->ReadChunk(got), 0);
    ASSERT_EQ(got, 400u);
    const std::size_t dataStart = file.size() - 40000;
    EXPECT_TRUE(std::equal(sound->GetData().begin(), sound->GetData().begin() + 400, file.begin() + long(dataStart + 1200)));
}

TEST_F(SoundEngineTest, LoopingStreamsAndIntroLoopsKeepPlayingOneShotsEnd) {
    const std::string path = Write("short.wav", Mono8Wav(1600));  // 0.2 s
    // A looping stream whose last chunk is short (0.2 s in chunks of 0.06 s) goes on.
    SoundData* stream = engine.OpenStream(path.c_str(), 0.06f, 2);
    SoundSource* looping = engine.CreateSource(stream, true, true);
    ASSERT_NE(looping, nullptr);
    // Intro and loop of 0.1 s each, looping and not.
    SoundData* introLoop = engine.LoadSound(path.c_str(), 0.5f);
    SoundSource* repeating = engine.CreateSource(introLoop, true, true);
    SoundSource* once = engine.CreateSource(introLoop, true, false);
    ASSERT_NE(repeating, nullptr);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(repeating->GetAttachMode(), SoundSource::kIntroAndLoop);
    ASSERT_TRUE(engine.PlaySource(looping));
    ASSERT_TRUE(engine.PlaySource(repeating));
    ASSERT_TRUE(engine.PlaySource(once));
    // The one-shot intro and loop ends by itself and loses its flag.
    ASSERT_TRUE(WaitFor([&] { return !engine.GetSourcePlayingFlag(once); }));
    // The looping one has dropped its intro and loops its loop buffer alone.
    ASSERT_TRUE(WaitFor([&] { return SourceInt(repeating, AL_BUFFERS_QUEUED) == 1; }));
    EXPECT_EQ(SourceInt(repeating, AL_LOOPING), AL_TRUE);
    // Well past their 0.2 s, both still hold their flags. A loaded machine may starve the
    // stream (or let both buffers of the intro and loop play out) for a moment, which the
    // thread's next pass restarts, so the device's own state is waited for, not sampled.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(engine.GetSourcePlayingFlag(looping));
    EXPECT_TRUE(WaitFor([&] { return engine.IsSourcePlaying(looping); }));
    EXPECT_TRUE(engine.GetSourcePlayingFlag(repeating));
    EXPECT_TRUE(WaitFor([&] { return engine.IsSourcePlaying(repeating); }));
}

TEST_F(SoundEngineTest, StreamsGoWithTheirSources) {
    const std::string path = Write("stream.wav", Mono8Wav(8000));
    // More than a process may have files open at once: each stream's file closes with
    // its source.
    for (int i = 0; i < 1100; ++i) {
        SoundData* sound = engine.OpenStream(path.c_str(), 0.05f, 2);
        ASSERT_NE(sound, nullptr) << i;
        SoundSource* source = engine.CreateSource(sound, true, false);
        ASSERT_NE(source, nullptr) << i;
        if (i % 100 == 0) engine.PlaySource(source);
        ASSERT_TRUE(engine.DestroySource(source));
        ASSERT_EQ(engine.GetLoadedSoundCount(), 0u);
    }
    // A cached sound stays for the next source.
    SoundData* whole = engine.LoadSound(path.c_str(), 0.0f);
    engine.DestroySource(engine.CreateSource(whole, true, false));
    EXPECT_EQ(engine.GetLoadedSoundCount(), 1u);
    EXPECT_EQ(engine.FindSound(path.c_str(), 0.0f), whole);
}

} // namespace
