// What really comes out: OpenAL Soft's wave-file backend records the mix, and the test
// reads it back (through the engine's own WAV reader) to find the tone it played, the
// silence after a stop, no gap where an intro joins its loop, and a stream the thread
// refills heard whole.
#include "audio/SoundEngine.h"

#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using namespace AudioTest;

constexpr unsigned kRate = 44100;
constexpr int kSilence = 8;  // largest sample magnitude counted as silence

// The run's timeline (ms). The backend mixes by the wall clock and catches up when it falls
// behind, so an engine call lands in the recording early by up to one mixing update plus
// however long the mixer waited for a core: under AddressSanitizer on a loaded machine the
// calls landed within 11 ms of their times. Every window checked below keeps kSlack clear
// of the calls around it, 30 times that, 10 times at a third of the speed.
constexpr int kSlack = 350;
constexpr int kToneRun = 500 + 2 * kSlack;    // the 0.5 s tone, then silence
constexpr int kLoopRun = 1250 + kSlack;       // the intro, the loop, and the loop again
constexpr int kAfterStop = 250 + 2 * kSlack;  // silence
constexpr int kStreamRun = 1200 + 2 * kSlack; // the 1.2 s stream, then silence

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::size_t FirstSound(const std::vector<std::int16_t>& samples, std::size_t from) {
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > kSilence) return i;
    }
    return samples.size();
}

// The longest run of silent samples in [first, last).
std::size_t LongestSilence(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t last) {
    std::size_t longest = 0, run = 0;
    for (std::size_t i = first; i < last && i < samples.size(); ++i) {
        run = std::abs(samples[i]) <= kSilence ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(WaveOutputTest, ToneIsHeardStopsToSilenceIntroJoinsLoopAndStreamsPlayWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDirectory directory(true);
    const std::string output = directory.Path() + "/mix.wav";
    const std::string config = directory.Path() + "/alsoft.conf";
    {
        std::ofstream conf(config);
        conf << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = " << kRate
             << "\ndither = false\n[wave]\nfile = " << output << "\n";
    }
    const std::string tonePath = directory.Write("a440.wav", ToneWav(Tone({440.0}, kRate, kRate / 2), 1, kRate));
    // One second of 660 Hz: an intro of 0.3 s and a loop of 0.7 s.
    const std::string loopPath = directory.Write("b660.wav", ToneWav(Tone({660.0}, kRate, kRate), 1, kRate));
    // 1.2 s of 880 Hz, streamed in chunks of 0.2 s through three buffers: the thread
    // refills a buffer within 0.4 s of its playing out (its period is 30 ms), so the
    // stream never starves at a third of the speed.
    const std::string streamPath =
        directory.Write("c880.wav", ToneWav(Tone({880.0}, kRate, kRate * 6 / 5), 1, kRate));

    // The device is opened in a fresh process, where OpenAL first reads its configuration.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_CONF", config.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
            int fault = 0;
            {
                SoundEngine engine;
                if (!engine.Initialize(-1, 30)) std::exit(10);
                SoundSource* tone = engine.CreateSource(engine.LoadSound(tonePath.c_str(), 0.0f), true, false);
                SoundSource* loop = engine.CreateSource(engine.LoadSound(loopPath.c_str(), 0.3f), true, true);
                if (tone == nullptr || loop == nullptr) std::exit(11);
                if (!engine.PlaySource(tone)) fault = 12;
                Sleep(kToneRun);
                if (engine.GetSourcePlayingFlag(tone)) fault = 13;
                if (!engine.PlaySource(loop)) fault = 14;
                Sleep(kLoopRun);
                if (!engine.StopSource(loop)) fault = 15;
                Sleep(kAfterStop);
                SoundSource* stream = engine.CreateSource(engine.OpenStream(streamPath.c_str(), 0.2f, 3), true, false);
                if (stream == nullptr || !engine.PlaySource(stream)) fault = 16;
                Sleep(kStreamRun);
                if (engine.GetSourcePlayingFlag(stream)) fault = 17;
            }
            std::exit(fault);
        },
        ::testing::ExitedWithCode(0), "");

    SoundData mix;
    ASSERT_EQ(mix.ReadAll(output.c_str()), 0) << "the wave backend wrote " << output;
    ASSERT_EQ(mix.GetFormat().channels, 1);
    ASSERT_EQ(mix.GetFormat().sampleRate, kRate);
    const auto samples = SamplesOf(mix.GetData().data(), mix.GetData().size());
    const std::size_t ms = kRate / 1000;

    const std::size_t toneStart = FirstSound(samples, 0);
    ASSERT_LT(toneStart + (kToneRun + kLoopRun + kAfterStop + 1200) * ms, samples.size())
        << "the recording covers the whole run";
    EXPECT_GT(ToneShare(samples, toneStart + 50 * ms, 400 * ms, 1, 440.0, kRate), 0.8);
    EXPECT_LT(ToneShare(samples, toneStart + 50 * ms, 400 * ms, 1, 660.0, kRate), 0.05);
    // Silence between the tone's end and the loop's start.
    const std::size_t toneEnd = toneStart + 520 * ms;
    const std::size_t beforeLoop = toneStart + (kToneRun - kSlack) * ms;
    EXPECT_EQ(LongestSilence(samples, toneEnd, beforeLoop), beforeLoop - toneEnd);

    const std::size_t loopStart = FirstSound(samples, toneEnd);
    ASSERT_LT(loopStart + (kLoopRun + kSlack) * ms, samples.size());
    EXPECT_GT(ToneShare(samples, loopStart + 50 * ms, 1000 * ms, 1, 660.0, kRate), 0.8);
    // Intro to loop (0.3 s) and loop to loop (1 s): the sine never pauses for a
    // millisecond.
    EXPECT_LT(LongestSilence(samples, loopStart, loopStart + (kLoopRun - kSlack) * ms), ms);
    // After the stop, silence until the stream starts.
    const std::size_t afterStop = loopStart + (kLoopRun + kSlack) * ms;
    const std::size_t streamStart = FirstSound(samples, afterStop);
    ASSERT_GT(streamStart, afterStop + (kAfterStop - 2 * kSlack) * ms);
    ASSERT_LT(streamStart + (kStreamRun - kSlack) * ms, samples.size());
    // The stream, refilled chunk by chunk by the thread: its tone without a break, then
    // silence once it has ended.
    EXPECT_GT(ToneShare(samples, streamStart + 50 * ms, 1100 * ms, 1, 880.0, kRate), 0.8);
    EXPECT_LT(LongestSilence(samples, streamStart, streamStart + 1150 * ms), ms);
    const std::size_t afterStream = streamStart + 1250 * ms;
    EXPECT_EQ(LongestSilence(samples, afterStream, samples.size()), samples.size() - afterStream);
}

} // namespace
