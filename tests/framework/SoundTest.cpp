// Sound objects on OpenAL Soft's null backend: whole, streamed and split loading and the
// shared cache, play, stop, pause and the source given back the frame after a stop, the
// placement modes, destruction, copies, and the saved-game and network records.
#include "framework/Sound.h"

#include "audio/JukeBoxHost.h"
#include "audio/SoundEngine.h"
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/Camera.h"
#include "framework/Layer.h"
#include "tests/audio/AudioFixtures.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace SoundTestFile {

using Core::SmartPointer;
using Kelvane::Sound;

namespace {

using namespace AudioTest;

// An 8-bit mono WAV of `bytes` samples at 8000 Hz.
Bytes Mono8Wav(std::size_t bytes) {
    Bytes pcm(bytes);
    for (std::size_t i = 0; i < bytes; ++i) pcm[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 0xFF);
    FormatFields fields;
    fields.bits = 8;
    fields.rate = 8000;
    return WavBuilder().Format(fields).Chunk("data", pcm).Build();
}

ALint SourceInt(SoundSource* source, ALenum what) {
    ALint value = 0;
    alGetSourcei(source->GetName(), what, &value);
    return value;
}

// The game's audio host: its sound engine and its directory.
class TestHost : public Kelvane::JukeBoxHost {
public:
    SoundEngine* GetSoundEngine() override { return engine; }
    Core::String GetDirectory() override { return directory; }
    SoundEngine* engine = nullptr;
    Core::String directory;
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Engine.Initialize(-1, 30)) << "the null backend opens";
        m_BaseSources = m_Engine.GetSourceCount();  // the engine keeps one source of its own
        m_Host.engine = &m_Engine;
        m_Host.directory = m_Directory.Path().c_str();
        Kelvane::SetJukeBoxHost(&m_Host);
        m_Short = m_Directory.Write("short.wav", Mono8Wav(4000));
        m_Long = m_Directory.Write("long.wav", Mono8Wav(Sound::kStreamThreshold + 1000));
    }
    void TearDown() override {
        Kelvane::SetJukeBoxHost(nullptr);
    }
    // A sound file in the folder saved sounds are loaded from.
    void WriteSaved(const std::string& name, const Bytes& bytes) {
        std::filesystem::create_directories(m_Directory.Path() + "/Resources/Sounds");
        m_Directory.Write("Resources/Sounds/" + name, bytes);
    }
    std::string SavedPath(const std::string& name) const {
        return m_Directory.Path() + "\\Resources\\Sounds\\" + name;
    }
    SmartPointer<Sound> Make(const std::string& path, std::int32_t mode = 0, float fraction = 0.0f,
                             bool loadWhole = false, bool looping = false) {
        return SmartPointer<Sound>(new Sound(path.c_str(), mode, 10.0f, looping, fraction, loadWhole));
    }

    // Sources made for sound objects.
    std::size_t Sources() const { return m_Engine.GetSourceCount() - m_BaseSources; }

    TempDirectory m_Directory;
    SoundEngine m_Engine;
    TestHost m_Host;
    std::size_t m_BaseSources = 0;
    std::string m_Short;
    std::string m_Long;
};

} // namespace

TEST_F(SoundTest, LongSoundsStreamUnlessLoadedWholeOrSplit) {
    const struct {
        bool isLong;
        float fraction;
        bool loadWhole;
        SoundSource::AttachMode mode;
        float storedFraction;
    } cases[] = {
        {false, 0.0f, false, SoundSource::kWhole, 0.0f},
        {true, 0.0f, false, SoundSource::kStreaming, 0.0f},
        {true, 0.0f, true, SoundSource::kWhole, 0.0f},
        {true, 0.5f, false, SoundSource::kIntroAndLoop, 0.5f},
        {false, -0.5f, false, SoundSource::kWhole, 0.0f},          // clamped to no loop part
        {false, std::nanf(""), false, SoundSource::kWhole, 0.0f},  // not a number: none either
        {false, 1.5f, false, SoundSource::kIntroAndLoop, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isLong << " " << c.fraction << " " << c.loadWhole);
        auto sound = Make(c.isLong ? m_Long : m_Short, 0, c.fraction, c.loadWhole);
        ASSERT_NE(sound->GetSoundData(), nullptr);
        EXPECT_EQ(sound->GetLoopStartFraction(), c.storedFraction);
        EXPECT_EQ(std::string(sound->GetFile().c_str()), c.isLong ? m_Long : m_Short);
        EXPECT_EQ(sound->GetSource(), nullptr);
        ASSERT_TRUE(sound->Play(false));
        ASSERT_NE(sound->GetSource(), nullptr);
        EXPECT_EQ(sound->GetSource()->GetAttachMode(), c.mode);
        EXPECT_TRUE(sound->GetSource()->IsRelative());
    }
}

TEST_F(SoundTest, WholeSoundsAreSharedByPathAndClampedFraction) {
    auto a = Make(m_Short);
    auto b = Make(m_Short);
    auto negative = Make(m_Short, 0, -0.25f);
    auto half = Make(m_Short, 0, 0.5f);
    auto over = Make(m_Short, 0, 3.0f);
    auto one = Make(m_Short, 0, 1.0f);
    EXPECT_EQ(a->GetSoundData(), b->GetSoundData());
    EXPECT_EQ(a->GetSoundData(), negative->GetSoundData());  // found in the cache, not loaded again
    EXPECT_NE(a->GetSoundData(), half->GetSoundData());
    EXPECT_EQ(over->GetSoundData(), one->GetSoundData());
    EXPECT_EQ(m_Engine.GetCacheEntryCount(), 3u);
    // A streamed sound is opened once per object.
    auto first = Make(m_Long);
    auto second = Make(m_Long);
    EXPECT_NE(first->GetSoundData(), second->GetSoundData());
    EXPECT_EQ(m_Engine.GetCacheEntryCount(), 3u);
    // A file that does not load leaves no sound: nothing plays, nothing fails.
    auto missing = Make(m_Directory.Path() + "/missing.wav");
    EXPECT_EQ(missing->GetSoundData(), nullptr);
    EXPECT_FALSE(missing->Play(true));
    EXPECT_FALSE(missing->IsPlaying());
    EXPECT_FALSE(missing->Pause());
    missing->Stop();
    missing->FrameUpdate(0.1f);
    EXPECT_EQ(Sources(), 0u);
}

TEST_F(SoundTest, PlayStopPauseAndTheSourceGivenBackTheFrameAfter) {
    auto sound = Make(m_Short, 0, 0.0f, false, true);
    EXPECT_TRUE(sound->Play(false));
    SoundSource* source = sound->GetSource();
    ASSERT_NE(source, nullptr);
    const int id = source->GetId();
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(source->IsLooping());
    // Playing again, with or without a restart, keeps the one source.
    sound->Play(false);
    sound->Play(true);
    EXPECT_EQ(Sources(), 1u);
    EXPECT_EQ(sound->GetSource()->GetId(), id);
    EXPECT_TRUE(sound->IsPlaying());
    // A paused sound keeps its source over frames and resumes on Play.
    EXPECT_TRUE(sound->Pause());
    sound->FrameUpdate(0.1f);
    ASSERT_NE(sound->GetSource(), nullptr);
    EXPECT_EQ(SourceInt(sound->GetSource(), AL_SOURCE_STATE), AL_PAUSED);
    sound->Play(false);
    EXPECT_EQ(SourceInt(sound->GetSource(), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_TRUE(sound->Rewind());
    EXPECT_TRUE(sound->IsPlaying());
    // Stopped: not playing, and the next frame gives the source back.
    sound->SetVolume(0.5f);
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(Sources(), 1u);
    sound->FrameUpdate(0.1f);
    EXPECT_EQ(Sources(), 0u);
    EXPECT_EQ(sound->GetSource(), nullptr);
    EXPECT_EQ(sound->GetVolume(), 0.5f);
    // The next Play makes a new source with the stored settings.
    sound->SetPitch(1.5f);
    EXPECT_TRUE(sound->Play(false));
    ASSERT_NE(sound->GetSource(), nullptr);
    EXPECT_NE(sound->GetSource()->GetId(), id);
    EXPECT_EQ(sound->GetSource()->GetGain(), 0.5f);
    EXPECT_EQ(sound->GetSource()->GetPitch(), 1.5f);
}

TEST_F(SoundTest, AStreamClosesWithItsSourceAndOpensAgainAtThePlay) {
    auto sound = Make(m_Long);
    const std::size_t loaded = m_Engine.GetLoadedSoundCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(sound->Play(false));
        EXPECT_EQ(sound->GetSource()->GetAttachMode(), SoundSource::kStreaming);
        EXPECT_EQ(m_Engine.GetLoadedSoundCount(), loaded);
        sound->Stop();
        sound->FrameUpdate(0.01f);
        EXPECT_EQ(Sources(), 0u);
        EXPECT_EQ(m_Engine.GetLoadedSoundCount(), loaded - 1);  // no file left open
    }
}

TEST_F(SoundTest, OutOfRangeVolumeAndPitchAreIgnored) {
    auto sound = Make(m_Short);
    const float rejected[] = {-1.0f, std::nanf(""), -0.0001f};
    for (float volume : rejected) sound->SetVolume(volume);
    for (float pitch : {0.0f, -2.0f, std::nanf("")}) sound->SetPitch(pitch);
    EXPECT_EQ(sound->GetVolume(), 1.0f);
    EXPECT_EQ(sound->GetPitch(), 1.0f);
    sound->SetVolume(0.0f);
    sound->SetPitch(2.0f);
    sound->Play(false);
    EXPECT_EQ(sound->GetSource()->GetGain(), 0.0f);
    sound->SetVolume(0.25f);
    sound->SetVolume(-3.0f);
    EXPECT_EQ(sound->GetVolume(), 0.25f);  // read from the source
    EXPECT_EQ(sound->GetSource()->GetGain(), 0.25f);
    EXPECT_EQ(sound->GetPitch(), 2.0f);
    sound->SetIntensity(-4.0f);  // any intensity is taken
    EXPECT_EQ(sound->GetIntensity(), -4.0f);
}

TEST_F(SoundTest, EachModePlacesItsSourceAtItsDepth) {
    SmartPointer<Kelvane::Layer> near(new Kelvane::Layer(-7.0f, false));
    SmartPointer<Kelvane::Layer> far(new Kelvane::Layer(3.0f, false));
    SmartPointer<Kelvane::Camera> camera(new Kelvane::Camera());
    near->AddGameObject(camera.Get());
    const struct {
        std::int32_t mode;
        bool relative;
        int listener;  // 0 none, 1 a camera in no layer, 2 the camera in the near layer
        float expected[3];
    } cases[] = {
        {0, true, 2, {0, 0, 0}},   // never moved
        {1, false, 2, {5, 6, -7}},  // the listener camera's layer
        {1, false, 0, {5, 6, 0}},   // no listener camera: depth 0
        {1, false, 1, {5, 6, 0}},   // a listener camera in no layer: depth 0, as the listener
        {2, false, 0, {5, 6, 3}},   // its own layer
        {4, false, 2, {0, 0, 0}},   // other modes: a world source, never placed
    };
    SmartPointer<Kelvane::Camera> loose(new Kelvane::Camera());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        if (c.listener == 2) camera->MakeActiveListener();
        if (c.listener == 1) loose->MakeActiveListener();
        if (c.listener == 0) {
            SmartPointer<Kelvane::Camera> gone(new Kelvane::Camera());
            gone->MakeActiveListener();
            gone->TearDown();  // lets go of the listener
        }
        ASSERT_EQ(Kelvane::Camera::GetActiveListener() == nullptr, c.listener == 0);
        auto sound = Make(m_Short, c.mode);
        far->AddGameObject(sound.Get());
        sound->SetIntensity(25.0f);
        sound->SetPositionXY(5, 6);
        ASSERT_TRUE(sound->Play(false));
        sound->FrameUpdate(0.01f);
        SoundSource* source = sound->GetSource();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->IsRelative(), c.relative);
        EXPECT_EQ(source->GetReferenceDistance(), 25.0f);
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(source->GetPosition()[axis], c.expected[axis]) << axis;
        sound->Stop();
        sound->FrameUpdate(0.01f);
        far->RemoveGameObject(*sound);
        far->Update(0.0f);
    }
    near->TearDown();
    far->TearDown();
}

TEST_F(SoundTest, DestroyStopsAndDeletionGivesTheSourceBack) {
    auto sound = Make(m_Short, 0, 0.0f, false, true);
    sound->Play(false);
    sound->Destroy();
    EXPECT_FALSE(sound->IsPlaying());
    sound->Play(false);
    EXPECT_EQ(Sources(), 1u);
    sound = nullptr;  // a looping sound whose object is gone must not play on
    EXPECT_EQ(Sources(), 0u);

    // Once the engine released everything (a level change), nothing dangling is touched:
    // the object loads its file again and plays on a new source.
    auto survivor = Make(m_Short);
    survivor->Play(false);
    m_Engine.ReleaseAll();
    m_BaseSources = m_Engine.GetSourceCount();  // the engine's own went too
    EXPECT_EQ(survivor->GetSource(), nullptr);
    EXPECT_FALSE(survivor->IsPlaying());
    EXPECT_TRUE(survivor->Play(false));
    EXPECT_EQ(Sources(), 1u);
    // And an object outliving the engine's installation lets its source be.
    Kelvane::SetJukeBoxHost(nullptr);
    survivor = nullptr;
    EXPECT_EQ(Sources(), 1u);
}

TEST_F(SoundTest, CopiesShareTheSoundWithoutTheSource) {
    auto sound = Make(m_Short, 2, 0.25f, true, true);
    sound->SetName("bell");
    sound->SetPositionXY(3, 4);
    sound->SetVolume(0.5f);
    sound->SetPitch(0.75f);
    sound->Play(false);
    SmartPointer<Sound> copy(dynamic_cast<Sound*>(sound->Clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetSoundData(), sound->GetSoundData());
    EXPECT_EQ(copy->GetSource(), nullptr);
    EXPECT_EQ(copy->GetName(), Core::String("bell"));
    EXPECT_EQ(copy->GetPositionRef(), Math::Point2D(3, 4));
    EXPECT_EQ(copy->GetVolume(), 0.5f);
    EXPECT_EQ(copy->GetPitch(), 0.75f);
    EXPECT_EQ(copy->GetPositionMode(), 2);
    EXPECT_EQ(copy->GetLoopStartFraction(), 0.25f);
    EXPECT_TRUE(copy->GetLoadWhole());
    EXPECT_TRUE(copy->GetLooping());
    EXPECT_EQ(copy->GetIntensity(), 10.0f);
}

namespace {

Bytes SavedBytes(Kelvane::GameObject& object) {
    Core::MemoryFile file;
    object.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

TEST_F(SoundTest, SavedSoundsComeBackFromTheSoundsFolderAndResume) {
    WriteSaved("saved.wav", Mono8Wav(3000));
    // Saved from another folder: only the file name is kept.
    const std::string elsewhere = m_Directory.Write("saved.wav", Mono8Wav(3000));
    auto sound = Make(elsewhere, 1, 0.5f, true, true);
    sound->SetVolume(0.5f);
    sound->SetPitch(1.25f);
    sound->SetIntensity(33.0f);
    sound->Play(false);
    const Bytes bytes = SavedBytes(*sound);

    SmartPointer<Sound> loaded(new Sound());
    Core::MemoryFile in(bytes.data(), bytes.size());
    loaded->Load(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(std::string(loaded->GetFile().c_str()), SavedPath("saved.wav"));
    ASSERT_NE(loaded->GetSoundData(), nullptr);
    EXPECT_TRUE(loaded->IsPlaying());  // it was playing: it plays again
    EXPECT_EQ(loaded->GetVolume(), 0.5f);
    EXPECT_EQ(loaded->GetPitch(), 1.25f);
    EXPECT_EQ(loaded->GetIntensity(), 33.0f);
    EXPECT_EQ(loaded->GetPositionMode(), 1);
    EXPECT_EQ(loaded->GetLoopStartFraction(), 0.5f);
    EXPECT_TRUE(loaded->GetLoadWhole());
    EXPECT_TRUE(loaded->GetLooping());
    EXPECT_EQ(SavedBytes(*loaded), bytes);

    // A stopped sound loads stopped.
    sound->Stop();
    const Bytes stopped = SavedBytes(*sound);
    SmartPointer<Sound> quiet(new Sound());
    Core::MemoryFile quietIn(stopped.data(), stopped.size());
    quiet->Load(quietIn);
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_EQ(quiet->GetSource(), nullptr);

    // Every cut of the record fails without reading on.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SmartPointer<Sound> cut(new Sound());
        Core::MemoryFile partial(bytes.data(), size);
        cut->Load(partial);
        EXPECT_TRUE(partial.HasFailed()) << size;
        EXPECT_FALSE(cut->IsPlaying()) << size;
    }
}

// A sound ends by the mixer's clock, between frames too: a record that asked the mixer
// whether it plays kept "playing" in one save and "stopped" in the next with no frame
// between, and a loaded game that played a sound again saved "stopped" once it had ended.
TEST_F(SoundTest, ASaveKeepsWhetherTheSoundPlayedAtTheLastFrameWhateverTheMixerDidSince) {
    WriteSaved("blip.wav", Mono8Wav(400));  // 50 ms
    auto waitForTheEnd = [](Sound& sound) {
        // Long past the sound's length on the busiest machine; the test waits for the end,
        // never for a time.
        for (int i = 0; i < 2000 && sound.IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !sound.IsPlaying();
    };
    auto sound = Make(SavedPath("blip.wav"));
    ASSERT_TRUE(sound->Play(false));
    const Bytes playing = SavedBytes(*sound);
    ASSERT_TRUE(waitForTheEnd(*sound));
    EXPECT_EQ(SavedBytes(*sound), playing) << "no frame since the save";

    SmartPointer<Sound> loaded(new Sound());
    Core::MemoryFile in(playing.data(), playing.size());
    loaded->Load(in);
    ASSERT_FALSE(in.HasFailed());
    ASSERT_NE(loaded->GetSource(), nullptr) << "it was playing: it plays again";
    ASSERT_TRUE(waitForTheEnd(*loaded));
    EXPECT_EQ(SavedBytes(*loaded), playing);

    // The next frame sees the end: saved stopped, and loaded stopped.
    sound->FrameUpdate(0.1f);
    const Bytes ended = SavedBytes(*sound);
    EXPECT_NE(ended, playing);
    SmartPointer<Sound> quiet(new Sound());
    Core::MemoryFile quietIn(ended.data(), ended.size());
    quiet->Load(quietIn);
    EXPECT_EQ(quiet->GetSource(), nullptr);
    EXPECT_EQ(SavedBytes(*quiet), ended);
}

TEST_F(SoundTest, SavedNamesNeverLeaveTheSoundsFolder) {
    WriteSaved("name.wav", Mono8Wav(3000));
    auto sound = Make(m_Short);
    const Bytes bytes = SavedBytes(*sound);
    const std::size_t nameAt = SavedBytes(*SmartPointer<Kelvane::GameObject>(new Kelvane::GameObject())).size();
    const std::string tail(bytes.begin() + static_cast<std::ptrdiff_t>(nameAt + 4 + 9), bytes.end());  // after "short.wav"
    const struct {
        const char* name;
        const char* file;  // what the loaded object holds after the sounds folder; "" for none
    } cases[] = {
        {"name.wav", "name.wav"},
        {"..\\..\\name.wav", "name.wav"},
        {"music/name.wav", "name.wav"},
        {"..", ""},
        {"", ""},
        {"c:name.wav", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Core::MemoryFile record;
        const Bytes head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nameAt));
        record.Write(head.data(), head.size());
        Core::WriteString(record, c.name);
        record.Write(reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size());
        SmartPointer<Sound> loaded(new Sound());
        Core::MemoryFile in(record.GetData(), record.GetSize());
        loaded->Load(in);
        ASSERT_FALSE(in.HasFailed());
        if (*c.file == '\0') {
            EXPECT_TRUE(loaded->GetFile().empty());
            EXPECT_EQ(loaded->GetSoundData(), nullptr);
        } else {
            EXPECT_EQ(std::string(loaded->GetFile().c_str()), SavedPath(c.file));
            EXPECT_NE(loaded->GetSoundData(), nullptr);
        }
    }
}

TEST_F(SoundTest, NetworkRecordsStartAndStopTheReplica) {
    auto server = Make(m_Short, 0, 0.0f, false, false);
    auto replica = Make(m_Short);
    server->SetVolume(0.75f);
    server->SetPitch(1.5f);
    server->SetIntensity(12.0f);
    server->SetLooping(true);
    server->Play(false);
    Core::MemoryFile playing;
    server->NetworkSyncSend(playing);
    Core::MemoryFile in(playing.GetData(), playing.GetSize());
    replica->NetworkSyncReceive(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_TRUE(replica->IsPlaying());
    EXPECT_EQ(replica->GetVolume(), 0.75f);
    EXPECT_EQ(replica->GetPitch(), 1.5f);
    EXPECT_EQ(replica->GetIntensity(), 12.0f);
    EXPECT_TRUE(replica->GetLooping());
    const int id = replica->GetSource()->GetId();
    // Received again while playing: the source plays on untouched.
    Core::MemoryFile again(playing.GetData(), playing.GetSize());
    replica->NetworkSyncReceive(again);
    EXPECT_EQ(replica->GetSource()->GetId(), id);

    server->Stop();
    Core::MemoryFile stopped;
    server->NetworkSyncSend(stopped);
    Core::MemoryFile stopIn(stopped.GetData(), stopped.GetSize());
    replica->NetworkSyncReceive(stopIn);
    EXPECT_FALSE(replica->IsPlaying());
    // A cut record changes nothing.
    Core::MemoryFile cut(playing.GetData(), playing.GetSize() - 1);
    replica->NetworkSyncReceive(cut);
    EXPECT_TRUE(cut.HasFailed());
    EXPECT_FALSE(replica->IsPlaying());
}

} // namespace SoundTestFile
