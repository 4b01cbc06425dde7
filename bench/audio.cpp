// Decoding 10 s of 44.1 kHz stereo Ogg Vorbis whole, opening sound files that end in a
// long junk tail, and the sound engine's streaming pass with four streamed sources
// playing: the longest time one pass holds the source mutex is what the main thread can
// wait in Play and Stop.
#include "audio/SoundData.h"
#include "audio/SoundEngine.h"

#include "tests/audio/AudioFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr unsigned kRate = 44100;

const std::string& OggFile(const AudioTest::TempDirectory& directory) {
    static const std::string path = directory.Write(
        "music.ogg", AudioTest::EncodeOgg(AudioTest::Tone({440.0, 554.0}, kRate, kRate * 10), 2, kRate));
    return path;
}

AudioTest::TempDirectory& Directory() {
    static AudioTest::TempDirectory directory;
    return directory;
}

void BM_OggDecodeWhole(benchmark::State& state) {
    SoundData::RegisterVorbisFunctions();
    const std::string& path = OggFile(Directory());
    std::int64_t bytes = 0;
    for (auto _ : state) {
        SoundData sound;
        if (sound.ReadAll(path.c_str()) != 0) {
            state.SkipWithError("the Ogg file does not decode");
            break;
        }
        bytes += sound.GetDataSize();
        benchmark::DoNotOptimize(sound.GetData().data());
    }
    state.SetBytesProcessed(bytes);
    SoundData::ClearVorbisFunctions();
}
BENCHMARK(BM_OggDecodeWhole)->Unit(benchmark::kMillisecond);

// A sound file followed by 64 MB of zero bytes, as a writer that reserved space and never
// filled it leaves; written once, sparse (the tail is a hole, read back as zeros).
std::string WithZeroTail(const char* name, const AudioTest::Bytes& bytes) {
    const std::string path = Directory().Write(name, bytes);
    std::filesystem::resize_file(path, bytes.size() + (64u << 20));
    return path;
}

// Opening is what the main thread waits for when a level loads its sounds: the time is
// the open (the chunk walk, or the decoder's search for the last page), not any decoding.
void OpenWithTail(benchmark::State& state, const std::string& path) {
    SoundData::RegisterVorbisFunctions();
    for (auto _ : state) {
        SoundData sound;
        if (sound.Open(path.c_str()) != 0) {
            state.SkipWithError("the file does not open");
            break;
        }
        benchmark::DoNotOptimize(sound.GetDataSize());
    }
    SoundData::ClearVorbisFunctions();
}

void BM_OpenWavWithZeroTail(benchmark::State& state) {
    static const std::string path =
        WithZeroTail("tail.wav", AudioTest::ToneWav(AudioTest::Tone({440.0}, 22050, 22050), 1, 22050));
    OpenWithTail(state, path);
}
BENCHMARK(BM_OpenWavWithZeroTail)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_OpenOggWithZeroTail(benchmark::State& state) {
    static const std::string path =
        WithZeroTail("tail.ogg", AudioTest::EncodeOgg(AudioTest::Tone({440.0, 554.0}, kRate, kRate * 6), 2, kRate));
    OpenWithTail(state, path);
}
BENCHMARK(BM_OpenOggWithZeroTail)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Four looping streams on the engine's own thread for the measured time; the counters
// are the longest source-mutex hold of any pass (the figure that matters) and the
// thread's passes per second.
void BM_StreamingPassMutexHold(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string& path = OggFile(Directory());
    SoundEngine engine;
    if (!engine.Initialize(-1, 30)) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    std::vector<SoundSource*> sources;
    for (int i = 0; i < 4; ++i) {
        SoundSource* source = engine.CreateSource(engine.OpenStream(path.c_str(), 0.5f, 2), true, true);
        if (source == nullptr || !engine.PlaySource(source)) {
            state.SkipWithError("cannot start a stream");
            return;
        }
        sources.push_back(source);
    }
    // Let the streams fall out of step, then measure from a clean slate.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    engine.ResetLongestPass();
    double playOrStop = 0.0;
    for (auto _ : state) {
        // What the main thread does meanwhile: start sources that are already playing,
        // which waits on the source mutex like every Play and Stop.
        const auto start = std::chrono::steady_clock::now();
        for (SoundSource* source : sources) engine.PlaySource(source);
        playOrStop = std::max(playOrStop,
                              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    state.counters["longest_pass_hold_us"] = engine.GetLongestPassSeconds() * 1e6;
    state.counters["longest_play_wait_us"] = playOrStop * 1e6;
}
BENCHMARK(BM_StreamingPassMutexHold)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace
