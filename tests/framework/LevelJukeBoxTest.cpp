// A level's jukebox: the level steps it every frame, saves it with the level, and stops it
// when the level is torn down. Real sound engine on the null backend.
#include "framework/Level.h"

#include "audio/JukeBox.h"
#include "audio/JukeBoxHost.h"
#include "audio/SoundEngine.h"
#include "core/File.h"
#include "core/SmartPointer.h"

#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace LevelJukeBoxTestFile {

namespace {

using Core::SmartPointer;
using Kelvane::JukeBox;
using Kelvane::Level;

// The engine pointer is borrowed: the test owns the engine and has to keep it alive as long as
// this host is registered.
class MusicHost : public Kelvane::JukeBoxHost {
public:
    SoundEngine* GetSoundEngine() override { return engine; }
    Core::String GetDirectory() override { return directory; }
    SoundEngine* engine = nullptr;
    Core::String directory;
};

} // namespace

TEST(LevelJukeBox, IsSteppedEachFrameSavedWithTheLevelAndStoppedAtTearDown) {
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, 30));
    // Taken before any music plays, so the later counts measure only the sources the jukeboxes
    // add.
    const std::size_t idleSources = engine.GetSourceCount();
    AudioTest::TempDirectory directory;
    MusicHost host;
    host.engine = &engine;
    host.directory = directory.Path().c_str();
    // Registers the address of a local, which is why the last statement of the test resets the
    // host to null.
    Kelvane::SetJukeBoxHost(&host);
    std::filesystem::create_directories(directory.Path() + "/Resources/Music");
    AudioTest::FormatFields fields;
    fields.bits = 8;
    directory.Write("Resources/Music/theme.wav",
                    AudioTest::WavBuilder().Format(fields).Chunk("data", AudioTest::Bytes(8000 * 20, 120)).Build());
    const Core::String track = Core::String(directory.Path().c_str()) + "\\Resources\\Music\\theme.wav";
    {
        SmartPointer<Level> level(new Level());
        SmartPointer<JukeBox> jukeBox(new JukeBox());
        jukeBox->LoadTracks({track});
        level->SetJukeBox(jukeBox.Get());
        ASSERT_TRUE(jukeBox->PlayTrack(0));
        ASSERT_NE(jukeBox->GetCurrentSource(), nullptr);
        EXPECT_FLOAT_EQ(jukeBox->GetCurrentSource()->GetGain(), 0.0f) << "a started track waits for its step";
        // A single step is enough to bring the gain from 0 to 1, and only the level is called
        // here, so the change has to come through it.
        level->FrameUpdate(0.016f);
        EXPECT_FLOAT_EQ(jukeBox->GetCurrentSource()->GetGain(), 1.0f) << "the level's frame stepped the jukebox";

        SmartPointer<Level> loaded;
        {
            Core::MemoryFile out;
            out.WriteObject(level.Get());
            Core::MemoryFile in(out.GetData(), out.GetSize());
            in >> loaded;
            ASSERT_FALSE(in.HasFailed());
        }
        ASSERT_TRUE(loaded);
        ASSERT_NE(loaded->GetJukeBox(), nullptr);
        // Loading builds a separate jukebox, so two of them are playing from here on.
        EXPECT_NE(loaded->GetJukeBox(), jukeBox.Get());
        EXPECT_EQ(loaded->GetJukeBox()->GetTracks().size(), 1u);
        EXPECT_TRUE(loaded->GetJukeBox()->IsMusicOn()) << "the loaded level's music plays on";

        // Teardown makes the level let go of its jukebox. This extra reference keeps it alive so
        // that its state can still be read.
        SmartPointer<JukeBox> loadedJukeBox(loaded->GetJukeBox());
        loaded->TearDown();
        EXPECT_EQ(loaded->GetJukeBox(), nullptr);
        EXPECT_FALSE(loadedJukeBox->IsMusicOn());
        level->TearDown();
        EXPECT_EQ(level->GetJukeBox(), nullptr);
        EXPECT_FALSE(jukeBox->IsMusicOn()) << "a torn-down level leaves no music playing";
        // The jukebox no longer has a current source, yet the engine still counts the stopped one
        // while it fades, hence the two extra sources below.
        EXPECT_EQ(jukeBox->GetCurrentSource(), nullptr);

        // A level's jukebox usually dies with its teardown: the music must not outlive it.
        EXPECT_EQ(engine.GetSourceCount(), idleSources + 2) << "both stopped tracks are still fading out";
        // Releasing the last references has to take the fading sources along immediately. No
        // further step runs that could finish the fade, and the count must return to its starting
        // value.
        loadedJukeBox = nullptr;
        jukeBox = nullptr;
        EXPECT_EQ(engine.GetSourceCount(), idleSources);
    }
    Kelvane::SetJukeBoxHost(nullptr);
}

} // namespace LevelJukeBoxTestFile
