// The streaming thread's sleep: with nothing playing it waits until a source starts
// instead of waking every period, looks after playing sources every period, and a stop
// reaches it at once.
#include "audio/SoundEngine.h"

#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace AudioTest;

namespace {

// A short period, so that a thread that polled would make many passes in the test's time.
constexpr int kPeriodMilliseconds = 5;
constexpr auto kIdleSpell = std::chrono::milliseconds(300);

// Waits for the thread's start, a few of its passes, or the quarter-second beep's end:
// each came within 0.22 s under AddressSanitizer, so 30 s holds at a third of the speed
// with room to spare (a machine loaded far past that took over 5 s); the bound costs time
// only when the test fails.
bool WaitUntil(const std::function<bool()>& condition, double seconds = 30.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

// A quarter of a second of 8-bit mono tone at 8000 Hz: loaded whole.
Bytes ShortBeep() {
    std::vector<std::int16_t> samples = Tone({440.0}, 8000, 2000);
    Bytes pcm;
    for (std::int16_t sample : samples) pcm.push_back(static_cast<std::uint8_t>((sample >> 8) + 128));
    FormatFields fields;
    fields.bits = 8;
    return WavBuilder().Format(fields).Chunk("data", pcm).Build();
}

TEST(StreamingThread, SleepsWhileNothingPlaysAndWakesWhenASourceStarts) {
    TempDirectory directory;
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, kPeriodMilliseconds));
    ASSERT_TRUE(WaitUntil([&] { return engine.GetThreadPassCount() >= 1; })) << "the first pass";

    // Upper bounds on passes, not on time: a slow machine makes fewer passes, never more.
    unsigned before = engine.GetThreadPassCount();
    std::this_thread::sleep_for(kIdleSpell);
    EXPECT_LE(engine.GetThreadPassCount() - before, 1u) << "a thread with nothing to do does not wake every period";

    const std::string path = directory.Write("beep.wav", ShortBeep());
    SoundSource* source = engine.CreateSource(engine.LoadSound(path.c_str(), 0.0f), true, false);
    ASSERT_NE(source, nullptr);
    before = engine.GetThreadPassCount();
    ASSERT_TRUE(engine.PlaySource(source));
    EXPECT_TRUE(WaitUntil([&] { return engine.GetThreadPassCount() >= before + 3; }))
        << "woken by the start, then every period while it plays";
    EXPECT_TRUE(WaitUntil([&] { return !engine.GetSourcePlayingFlag(source); }))
        << "the thread sees the sound end and clears its flag";

    // Asleep again once it is over. The pass that sees no source playing may still come
    // after the 50 ms on a slow machine; then it is the one pass the spell allows.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    before = engine.GetThreadPassCount();
    std::this_thread::sleep_for(kIdleSpell);
    EXPECT_LE(engine.GetThreadPassCount() - before, 1u);
    engine.Shutdown();
}

TEST(StreamingThread, AStopReachesTheSleepingThreadAtOnce) {
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, kPeriodMilliseconds));
    ASSERT_TRUE(WaitUntil([&] { return engine.GetThreadPassCount() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // into its idle wait
    const auto start = std::chrono::steady_clock::now();
    engine.Shutdown();
    // The idle wait lasts a second; a stop that had to wait for it would take that long.
    // The whole shutdown took 10 ms under AddressSanitizer, so 500 ms holds at
    // a third of the speed and still lies well below the second a missed wake-up costs.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(engine.IsStreamingThreadRunning());
}

} // namespace
