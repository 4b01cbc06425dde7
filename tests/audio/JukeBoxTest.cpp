// The jukebox over a real engine on the null backend, stepped by the test's own frame
// times: a track "finishes" when the test stops its source, as the streaming thread
// would, so order, repeats, shuffle and fades are exact.
#include "audio/JukeBox.h"
#include "audio/JukeBoxHost.h"
#include "audio/SoundEngine.h"

#include "tests/audio/AudioFixtures.h"

#include "core/File.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using namespace AudioTest;
using Kelvane::JukeBox;
using Kelvane::Playlist;

// Both answers are read from the fields at the time of the call, so a test can take the engine
// away halfway by setting `engine` to null.
class TestHost : public Kelvane::JukeBoxHost {
public:
    SoundEngine* GetSoundEngine() override { return engine; }
    Core::String GetDirectory() override { return directory; }
    SoundEngine* engine = nullptr;
    Core::String directory;
};

// 8-bit mono at 8 kHz: `seconds` of PCM, loaded whole below 32 s.
Bytes Track(double seconds, std::uint8_t level) {
    // Rate and channel count keep the FormatFields defaults, 8000 Hz and mono, so one second is
    // 8000 one-byte samples and a 30 s track is 240000 bytes. Every sample has the same level; the
    // level only makes the files differ.
    FormatFields fields;
    fields.bits = 8;
    return WavBuilder().Format(fields).Chunk("data", Bytes(static_cast<std::size_t>(seconds * 8000), level)).Build();
}

class JukeBoxTest : public ::testing::Test {
protected:
    // The host is registered before any test body creates a jukebox, and it already holds the
    // engine and the directory by then.
    void SetUp() override {
        ASSERT_TRUE(engine.Initialize(-1, 30));
        host.engine = &engine;
        host.directory = directory.Path().c_str();
        Kelvane::SetJukeBoxHost(&host);
        std::filesystem::create_directories(directory.Path() + "/Resources/Music");
        // Thirty seconds each, played in real time: a track the test has not finished is
        // still playing at every check, as a whole case took under 40 ms under
        // AddressSanitizer, some 120 ms at a third of the speed.
        for (int i = 0; i < 5; ++i) {
            // The file is written with forward slashes, but the path kept for the jukebox has
            // backslashes. The tests compare entry and sound paths with `paths`, so they also
            // check that a path is kept in the form it was given.
            const std::string name = "Resources/Music/track" + std::to_string(i) + ".wav";
            directory.Write(name, Track(30.0, static_cast<std::uint8_t>(100 + i)));
            paths.push_back(Core::String(directory.Path().c_str()) + "\\Resources\\Music\\track" +
                            Core::String(i) + ".wav");
        }
    }
    // The registered pointer refers to a member of this fixture, so it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { Kelvane::SetJukeBoxHost(nullptr); }

    // The jukebox over the first `count` tracks.
    Core::SmartPointer<JukeBox> Make(int count) {
        // `count` may be at most 5, the number of paths SetUp made; a larger one would run past
        // the end of `paths`.
        Core::SmartPointer<JukeBox> jukeBox(new JukeBox());
        jukeBox->LoadTracks(std::vector<Core::String>(paths.begin(), paths.begin() + count));
        return jukeBox;
    }
    // The current track ends by itself; the next frame notices.
    void Finish(JukeBox& jukeBox, float dt = 0.016f) {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with its
        // next statement. The check also keeps a null source from being passed to the engine.
        ASSERT_NE(jukeBox.GetCurrentSource(), nullptr);
        engine.StopSource(jukeBox.GetCurrentSource());
        jukeBox.Update(dt);
    }

    // Members are destroyed in reverse order, so the engine goes before the directory and its
    // sound files are removed.
    TempDirectory directory;
    SoundEngine engine;
    TestHost host;
    std::vector<Core::String> paths;
};

TEST_F(JukeBoxTest, BadPathsAreLeftOutOfTracksAndTheDefaultPlaylist) {
    Core::SmartPointer<JukeBox> jukeBox(new JukeBox());
    // Four paths, one of them missing, give three tracks. The missing one leaves no gap: paths[2]
    // moves up to entry 1, and the second paths[0] becomes entry 2.
    jukeBox->LoadTracks({paths[0], Core::String(directory.Path().c_str()) + "/missing.wav", paths[2], paths[0]});
    ASSERT_EQ(jukeBox->GetTracks().size(), 3u) << "each path that loads is a track";
    Playlist* playlist = jukeBox->GetCurrentPlaylist();
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(playlist->GetName(), "Default");
    ASSERT_EQ(playlist->GetEntries().size(), 3u) << "a path given twice makes two entries";
    EXPECT_EQ(playlist->GetEntries()[1].path, paths[2]);
    EXPECT_EQ(playlist->GetEntries()[0].sound, playlist->GetEntries()[2].sound) << "the first track of a path";
    EXPECT_EQ(playlist->GetEntries()[0].sound, jukeBox->GetTracks()[0]);
    EXPECT_EQ(jukeBox->GetCurrentTrack(), -1);
    EXPECT_FALSE(jukeBox->IsMusicOn());
}

TEST_F(JukeBoxTest, PlaylistsPlayInOrderOnceOrRepeated) {
    for (bool repeat : {false, true}) {
        auto jukeBox = Make(3);
        jukeBox->SetRepeat(repeat);
        ASSERT_TRUE(jukeBox->PlayTrack(0));
        // The start counts as the first play and the loop adds up to six more. With repeat that
        // makes seven, 0 1 2 0 1 2 0; without it the third Finish leaves no source, which ends the
        // loop after 0 1 2.
        std::vector<int> heard{jukeBox->GetCurrentTrack()};
        for (int i = 0; i < 6 && jukeBox->GetCurrentSource() != nullptr; ++i) {
            Finish(*jukeBox);
            if (jukeBox->GetCurrentSource() != nullptr) heard.push_back(jukeBox->GetCurrentTrack());
        }
        if (repeat) {
            EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
        } else {
            EXPECT_EQ(heard, (std::vector<int>{0, 1, 2}));
            EXPECT_EQ(jukeBox->GetCurrentTrack(), 2) << "the index stays on the last track";
        }
        // The engine is shared by both rounds, so the music is stopped and stepped once to let the
        // old source go before the next jukebox starts.
        jukeBox->StopMusic();
        jukeBox->Update(0.016f);
    }
}

TEST_F(JukeBoxTest, ATrackWithTwoRepeatsIsHeardThreeTimesOnOneSource) {
    auto jukeBox = Make(2);
    // The count is of extra plays: the first two Finish calls restart the track and raise the
    // counter to 1 and 2, and the third moves on to track 1 and resets the counter to 0.
    jukeBox->GetCurrentPlaylist()->GetEntries()[0].repeatCount = 2;
    ASSERT_TRUE(jukeBox->PlayTrack(0));
    const int source = jukeBox->GetCurrentSource()->GetId();
    for (int play = 1; play <= 2; ++play) {
        Finish(*jukeBox);
        EXPECT_EQ(jukeBox->GetCurrentTrack(), 0);
        EXPECT_EQ(jukeBox->GetRepeatCounter(), play);
        ASSERT_NE(jukeBox->GetCurrentSource(), nullptr);
        EXPECT_EQ(jukeBox->GetCurrentSource()->GetId(), source) << "no cross-fade between repeats";
        EXPECT_EQ(jukeBox->GetFadeOutSource(), nullptr);
        // Finish has just stopped this source, so a set flag shows that the step started it again.
        EXPECT_TRUE(engine.GetSourcePlayingFlag(jukeBox->GetCurrentSource()));
    }
    Finish(*jukeBox);
    EXPECT_EQ(jukeBox->GetCurrentTrack(), 1);
    EXPECT_EQ(jukeBox->GetRepeatCounter(), 0);
}

TEST_F(JukeBoxTest, ShuffleIsReproducibleAndNeverRepeatsWithinAPass) {
    auto run = [this](unsigned seed) {
        // The seed is set before the jukebox exists, so every random choice of the run, the first
        // track included, follows from it.
        Core::SRand(seed);
        auto jukeBox = Make(5);
        jukeBox->SetShuffle(true);
        jukeBox->SetRepeat(true);
        // The lambda returns a value, and GoogleTest's ASSERT macros work only in functions
        // returning void, so a failure here is recorded and the run goes on.
        EXPECT_TRUE(jukeBox->PlayTrack(99)) << "an index out of range picks at random";
        std::vector<int> heard{jukeBox->GetCurrentTrack()};
        // Fifteen plays are three passes over the five tracks.
        while (heard.size() < 15) {
            Finish(*jukeBox);
            heard.push_back(jukeBox->GetCurrentTrack());
        }
        jukeBox->StopMusic();
        return heard;
    };
    const std::vector<int> first = run(7);
    EXPECT_EQ(run(7), first);
    // Different seeds could in principle give the same order; this check relies on 7 and 8 giving
    // different ones.
    EXPECT_NE(run(8), first);
    for (std::size_t pass = 0; pass < 3; ++pass) {
        // Pass 1, for example, covers plays 5 to 9. A set drops duplicates, so five members mean
        // that no track came twice within the pass.
        const std::set<int> tracks(first.begin() + long(pass * 5), first.begin() + long(pass * 5 + 5));
        EXPECT_EQ(tracks.size(), 5u) << "pass " << pass;
    }

    // Without repeat the music ends once every entry has been played.
    Core::SRand(3);
    auto once = Make(4);
    once->SetShuffle(true);
    ASSERT_TRUE(once->PlayTrack(-1));
    std::set<int> heard{once->GetCurrentTrack()};
    // The start and three finished tracks make four plays, one for each entry; the fourth Finish
    // below finds none left.
    for (int i = 0; i < 3; ++i) {
        Finish(*once);
        heard.insert(once->GetCurrentTrack());
    }
    EXPECT_EQ(heard.size(), 4u);
    Finish(*once);
    EXPECT_EQ(once->GetCurrentSource(), nullptr);
}

TEST_F(JukeBoxTest, CrossFadeStartsWhenTheFadeTimeRemainsAndRunsLinearly) {
    auto jukeBox = Make(2);
    ASSERT_TRUE(jukeBox->PlayTrack(0));
    EXPECT_FLOAT_EQ(jukeBox->GetCurrentSource()->GetGain(), 0.0f) << "a track PlayMusic starts waits for the step";
    // The fade time is still zero here, so even a step of no length brings the track to full
    // volume. Setting the fade time first would have made this track fade in as well.
    jukeBox->Update(0.0f);
    EXPECT_FLOAT_EQ(jukeBox->GetCurrentSource()->GetGain(), 1.0f);
    jukeBox->SetFadeTime(2.0f);
    // The step lengths and the 30 s track are exact in binary floating point, so rounding them
    // cannot shift the moment when exactly 2 s remain.
    jukeBox->Update(27.0f);  // 3 s of the 30 s track left
    EXPECT_EQ(jukeBox->GetCurrentTrack(), 0);
    jukeBox->Update(0.75f);  // 2.25 s left: more than the fade time
    EXPECT_EQ(jukeBox->GetFadeOutSource(), nullptr);
    jukeBox->Update(0.25f);  // 2 s left: the cross-fade begins
    ASSERT_NE(jukeBox->GetFadeOutSource(), nullptr);
    EXPECT_EQ(jukeBox->GetCurrentTrack(), 1);
    // The step that began the cross-fade has already advanced it by 0.25 s, hence the count from
    // 1. At step 1 the gains are 0.125 and 0.875, at step 7 they are 0.875 and 0.125, and the last
    // Update completes the 2 s.
    for (int step = 1; step < 8; ++step) {
        const float t = 0.25f * float(step);
        EXPECT_NEAR(jukeBox->GetCurrentSource()->GetGain(), t / 2.0f, 1e-5f) << step;
        ASSERT_NE(jukeBox->GetFadeOutSource(), nullptr) << step;
        EXPECT_NEAR(jukeBox->GetFadeOutSource()->GetGain(), 1.0f - t / 2.0f, 1e-5f) << step;
        jukeBox->Update(0.25f);
    }
    EXPECT_FLOAT_EQ(jukeBox->GetCurrentSource()->GetGain(), 1.0f);
    EXPECT_EQ(jukeBox->GetFadeOutSource(), nullptr) << "the old track is gone once silent";
}

TEST_F(JukeBoxTest, FadeTimeZeroSwitchesAtTheNextStep) {
    auto jukeBox = Make(3);
    ASSERT_TRUE(jukeBox->PlayTrack(0));
    jukeBox->Update(0.016f);
    // One source is playing now; the later counts are compared with this one to show when a second
    // source exists and when it is gone.
    const std::size_t sources = engine.GetSourceCount();
    // A track the step starts is at full volume within that step.
    Finish(*jukeBox);
    EXPECT_EQ(jukeBox->GetCurrentTrack(), 1);
    EXPECT_FLOAT_EQ(jukeBox->GetCurrentSource()->GetGain(), 1.0f);
    // The ended track's source is gone within the same step that adds the new one, so the count
    // does not change.
    EXPECT_EQ(engine.GetSourceCount(), sources);
    // PlayMusic: the new track waits at 0, the old one is dropped at the next step.
    ASSERT_TRUE(jukeBox->PlayTrack(2));
    EXPECT_FLOAT_EQ(jukeBox->GetCurrentSource()->GetGain(), 0.0f);
    EXPECT_NE(jukeBox->GetFadeOutSource(), nullptr);
    EXPECT_EQ(engine.GetSourceCount(), sources + 1);
    jukeBox->Update(0.016f);
    EXPECT_EQ(jukeBox->GetFadeOutSource(), nullptr);
    EXPECT_EQ(engine.GetSourceCount(), sources);
    EXPECT_FLOAT_EQ(jukeBox->GetCurrentSource()->GetGain(), 1.0f);
    // The playing track again restarts at once, without a cross-fade.
    const int before = jukeBox->GetCurrentSource()->GetId();
    ASSERT_TRUE(jukeBox->PlayTrack(2));
    // A restart through PlayTrack makes a new source, unlike the repeats of an entry, which keep
    // theirs.
    EXPECT_NE(jukeBox->GetCurrentSource()->GetId(), before);
    EXPECT_EQ(jukeBox->GetFadeOutSource(), nullptr);
}

TEST_F(JukeBoxTest, StopVolumeAndPlaylistSwitches) {
    auto jukeBox = Make(3);
    jukeBox->SetMusicVolume(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(jukeBox->GetMusicVolume(), 0.0f) << "nothing playing: nothing stored";
    EXPECT_FALSE(jukeBox->IsPlaying());
    jukeBox->SetFadeTime(-3.0f);
    EXPECT_EQ(jukeBox->GetFadeTime(), 0.0f);

    jukeBox->SetFadeTime(1.0f);
    ASSERT_TRUE(jukeBox->PlayTrack(1));
    // One step as long as the fade time completes the fade-in, so the volume read next is the full
    // 1.0.
    jukeBox->Update(1.0f);
    EXPECT_FLOAT_EQ(jukeBox->GetMusicVolume(), 1.0f);
    jukeBox->SetMusicVolume(0.5f, 0.0f);
    jukeBox->Update(0.1f);
    EXPECT_FLOAT_EQ(jukeBox->GetMusicVolume(), 0.5f);
    EXPECT_TRUE(jukeBox->IsPlaying());
    jukeBox->StopMusic();
    EXPECT_FALSE(jukeBox->IsPlaying()) << "at once, while the old track still fades out";
    EXPECT_EQ(jukeBox->GetCurrentTrack(), -1);
    ASSERT_NE(jukeBox->GetFadeOutSource(), nullptr);
    // The fade-out starts from the volume in force, not from 1: half of the 1 s fade leaves 0.5 *
    // 0.5 = 0.25. The second half second ends it.
    jukeBox->Update(0.5f);
    EXPECT_NEAR(jukeBox->GetFadeOutSource()->GetGain(), 0.25f, 1e-5f);
    jukeBox->Update(0.5f);
    EXPECT_EQ(jukeBox->GetFadeOutSource(), nullptr);

    Playlist* other = jukeBox->AddPlaylist("Boss");
    EXPECT_NE(jukeBox->GetCurrentPlaylist(), other) << "the first playlist stays current";
    EXPECT_TRUE(other->AddEntry(paths[2], 0));
    // The file exists on disk, but Make(3) loaded only paths 0 to 2, and an entry needs a loaded
    // track.
    EXPECT_FALSE(other->AddEntry(paths[4], 0)) << "not one of the tracks";
    EXPECT_FALSE(jukeBox->SetCurrentPlaylist("None"));
    ASSERT_TRUE(jukeBox->PlayTrack(0));
    EXPECT_TRUE(jukeBox->SetCurrentPlaylist("Boss"));
    EXPECT_EQ(jukeBox->GetCurrentPlaylist(), other);
    EXPECT_FALSE(jukeBox->IsMusicOn()) << "switching stops the music and starts none";
    EXPECT_EQ(jukeBox->GetCurrentTrack(), -1);
    // The index is out of range, but this playlist has a single entry, so paths[2] is the only
    // possible result.
    ASSERT_TRUE(jukeBox->PlayTrack(-1));
    EXPECT_EQ(jukeBox->GetCurrentSource()->GetSoundData()->GetPath(), paths[2]);

    // With one entry and no repeat there is neither a next nor a previous track, so both calls
    // leave the index at 0.
    jukeBox->NextTrack();  // nothing after the last
    EXPECT_EQ(jukeBox->GetCurrentTrack(), 0);
    jukeBox->PreviousTrack();
    EXPECT_EQ(jukeBox->GetCurrentTrack(), 0);
}

TEST_F(JukeBoxTest, SavedJukeBoxesRestartTheirMusic) {
    auto jukeBox = Make(3);
    Playlist* boss = jukeBox->AddPlaylist("Boss");
    // The entries run in the opposite order to the tracks: entry 1 is paths[0]. That lets the path
    // check after loading tell an index into the playlist from an index into the tracks.
    ASSERT_TRUE(boss->AddEntry(paths[2], 1));
    ASSERT_TRUE(boss->AddEntry(paths[0], 0));
    ASSERT_TRUE(jukeBox->SetCurrentPlaylist("Boss"));
    jukeBox->SetShuffle(true);
    jukeBox->SetFadeTime(1.5f);
    ASSERT_TRUE(jukeBox->PlayTrack(1));
    jukeBox->SetMusicVolume(0.5f, 0.0f);
    jukeBox->Update(0.1f);

    Core::MemoryFile file;
    file.WriteObject(jukeBox.Get());
    // The music is stopped only after saving, so the file records it as playing. Ten seconds are
    // well past the 1.5 s fade, so the old source is gone before the loaded jukebox starts its
    // own.
    jukeBox->StopMusic();
    jukeBox->Update(10.0f);
    Core::MemoryFile read(file.GetData(), file.GetSize());
    Core::SmartPointer<JukeBox> loaded;
    read >> loaded;
    ASSERT_FALSE(read.HasFailed());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTracks().size(), 3u);
    EXPECT_EQ(loaded->GetPlaylistCount(), 2u) << "a fresh Default and the saved Boss";
    ASSERT_NE(loaded->GetCurrentPlaylist(), nullptr);
    EXPECT_EQ(loaded->GetCurrentPlaylist()->GetName(), "Boss");
    ASSERT_EQ(loaded->GetCurrentPlaylist()->GetEntries().size(), 2u);
    EXPECT_EQ(loaded->GetCurrentPlaylist()->GetEntries()[0].repeatCount, 1);
    // Entries and playlists are rebuilt on loading, and the playlist must point to its new owner
    // rather than to the jukebox that was saved.
    EXPECT_EQ(loaded->GetCurrentPlaylist()->GetJukeBox(), loaded.Get());
    EXPECT_TRUE(loaded->GetShuffle());
    EXPECT_FLOAT_EQ(loaded->GetFadeTime(), 1.5f);
    EXPECT_TRUE(loaded->IsMusicOn());
    EXPECT_EQ(loaded->GetCurrentTrack(), 1) << "the saved track starts again";
    EXPECT_EQ(loaded->GetCurrentSource()->GetSoundData()->GetPath(), paths[0]);

    // Stopped when saved: the music starts all the same, from the first entry.
    loaded->StopMusic();
    // With shuffle left on, the first track could be either entry, and the expected index 0 would
    // not be certain.
    loaded->SetShuffle(false);
    Core::MemoryFile stopped;
    stopped.WriteObject(loaded.Get());
    Core::MemoryFile readStopped(stopped.GetData(), stopped.GetSize());
    Core::SmartPointer<JukeBox> again;
    readStopped >> again;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCurrentTrack(), 0);
    EXPECT_TRUE(again->IsMusicOn());
    EXPECT_EQ(again->GetPlaylistCount(), 2u) << "saving and loading again adds no playlist";
}

TEST_F(JukeBoxTest, TracksOutsideTheResourcesAreSavedEmptyAndLostOnLoad) {
    // This file lies directly in the host's directory, while paths[0] is under Resources. Both
    // load and count as tracks before saving; afterwards only paths[0] is left, and the playlist
    // loses the other entry too.
    const std::string outside = directory.Write("loose.wav", Track(1.0, 90));
    Core::SmartPointer<JukeBox> jukeBox(new JukeBox());
    jukeBox->LoadTracks({paths[0], outside.c_str()});
    ASSERT_EQ(jukeBox->GetTracks().size(), 2u);
    Core::MemoryFile file;
    file.WriteObject(jukeBox.Get());
    Core::MemoryFile read(file.GetData(), file.GetSize());
    Core::SmartPointer<JukeBox> loaded;
    read >> loaded;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTracks().size(), 1u);
    EXPECT_EQ(loaded->GetCurrentPlaylist()->GetEntries().size(), 1u);
}

TEST_F(JukeBoxTest, AReleaseOrNoEngineLeavesAHarmlessJukeBox) {
    auto jukeBox = Make(2);
    ASSERT_TRUE(jukeBox->PlayTrack(0));
    // No step comes between the two starts, so the first track's source has had no Update in which
    // to be dropped before the release.
    ASSERT_TRUE(jukeBox->PlayTrack(1));
    engine.ReleaseAll();  // a level switch frees every source and sound
    // The step after the release must notice that its sources and sounds no longer exist. From
    // then on the track list is empty, which is why PlayTrack fails even though the engine still
    // runs.
    jukeBox->Update(0.016f);
    EXPECT_EQ(jukeBox->GetCurrentSource(), nullptr);
    EXPECT_EQ(jukeBox->GetFadeOutSource(), nullptr);
    EXPECT_TRUE(jukeBox->GetTracks().empty());
    EXPECT_FALSE(jukeBox->PlayTrack(0));
    jukeBox->StopMusic();
    EXPECT_EQ(engine.GetSourceCount(), 0u);

    // From here the host answers with no engine. Loading then yields no tracks, and every later
    // call must cope with that, as must the destruction of both jukeboxes at the end of the test.
    host.engine = nullptr;
    auto silent = Make(3);
    EXPECT_TRUE(silent->GetTracks().empty());
    EXPECT_FALSE(silent->PlayTrack(0));
    silent->Update(0.016f);
    silent->StopMusic();
    EXPECT_FALSE(silent->IsPlaying());
}

} // namespace
