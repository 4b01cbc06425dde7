// The jukebox as scripts see it ("JukeBox"): construction from paths, argument errors,
// setters without arguments, and the method table over a real engine.
#include "tests/bindings/BindingTestSupport.h"

#include "audio/JukeBox.h"
#include "audio/JukeBoxHost.h"
#include "audio/SoundEngine.h"

#include "tests/audio/AudioFixtures.h"

namespace {

using BindingTest::BindingsTest;

// Supplies the jukebox with the fixture's sound engine. The pointer is null until SetUp fills it
// in, and the host does not own the engine.
class Host : public Kelvane::JukeBoxHost {
public:
    SoundEngine* GetSoundEngine() override { return engine; }
    Core::String GetDirectory() override { return ""; }
    SoundEngine* engine = nullptr;
};

// Runs scripts against an initialized sound engine and real WAV files in a temporary directory.
// SetUp registers the host and publishes the paths as the Lua globals first, third and missing;
// TearDown unregisters the host while the engine and the host still exist.
class JukeBoxScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        ASSERT_TRUE(engine.Initialize(-1, 30));
        // The engine goes into the host before the host is registered, so the jukebox code never
        // sees a host without one.
        host.engine = &engine;
        Kelvane::SetJukeBoxHost(&host);
        AudioTest::FormatFields fields;
        fields.bits = 8;
        // Ten seconds at 8 kHz, played in real time: the checks that it plays all came
        // within the case's 20 ms under AddressSanitizer, some 60 ms at a third of the speed.
        const AudioTest::Bytes track =
            AudioTest::WavBuilder().Format(fields).Chunk("data", AudioTest::Bytes(80000, 128)).Build();
        first = directory.Write("first.wav", track);
        third = directory.Write("third.wav", track);
        lua_pushstring(L, first.c_str());
        lua_setglobal(L, "first");
        lua_pushstring(L, third.c_str());
        lua_setglobal(L, "third");
        // No file is written under this name, which gives the constructor a path it cannot load.
        // lua_pushstring copies the text, so the temporary string may go at the end of the
        // statement.
        lua_pushstring(L, (directory.Path() + "/missing.wav").c_str());
        lua_setglobal(L, "missing");
    }
    void TearDown() override {
        Kelvane::SetJukeBoxHost(nullptr);
        BindingsTest::TearDown();
    }

    // Members are destroyed in reverse order: the host goes before the engine it points to, and
    // the directory goes after both.
    AudioTest::TempDirectory directory;
    SoundEngine engine;
    Host host;
    std::string first;
    std::string third;
};

TEST_F(JukeBoxScriptTest, ScriptsBuildAndDriveAJukeBox) {
    // Three paths go in and two tracks come out: the missing file is skipped without an error, so
    // "third" gets index 1.
    ASSERT_EQ(Run(L, "j = JukeBox:new(first, missing, third)"), "");
    lua_getglobal(L, "j");
    Kelvane::JukeBox* jukeBox = LuaBinding<Kelvane::JukeBox>::CheckObject(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(jukeBox, nullptr);
    EXPECT_EQ(jukeBox->GetTracks().size(), 2u);
    ASSERT_NE(jukeBox->GetCurrentPlaylist(), nullptr);
    EXPECT_EQ(jukeBox->GetCurrentPlaylist()->GetEntries().size(), 2u);

    // -1 means that no track is current, which is the state before the first PlayMusic and again
    // after StopMusic.
    EXPECT_EQ(Eval(L, "j:GetCurrentTrack()"), "-1");
    EXPECT_EQ(Eval(L, "j:IsPlaying()"), "false");
    EXPECT_EQ(Eval(L, "j:GetMusicVolume()"), "0");
    EXPECT_EQ(Run(L, "j:PlayMusic()"), "");
    EXPECT_EQ(Eval(L, "j:GetCurrentTrack()"), "0");
    EXPECT_EQ(Eval(L, "j:IsPlaying()"), "true");
    EXPECT_EQ(Run(L, "j:NextTrack()"), "");
    EXPECT_EQ(Eval(L, "j:GetCurrentTrack()"), "1");
    // A second NextTrack on the last track stays at index 1 and does not wrap round to 0; repeat
    // has not been switched on yet.
    EXPECT_EQ(Run(L, "j:NextTrack()"), "");
    EXPECT_EQ(Eval(L, "j:GetCurrentTrack()"), "1");
    EXPECT_EQ(Run(L, "j:PreviousTrack()"), "");
    EXPECT_EQ(Eval(L, "j:GetCurrentTrack()"), "0");

    EXPECT_EQ(Run(L, "j:SetMusicVolume(0.5)"), "");
    // The new volume is read back after an update, not straight after the setter.
    jukeBox->Update(0.016f);
    EXPECT_EQ(Eval(L, "j:GetMusicVolume()"), "0.5");
    // A negative fade time is stored as 0.
    EXPECT_EQ(Run(L, "j:SetFadeTime(-1)"), "");
    EXPECT_EQ(Eval(L, "j:GetFadeTime()"), "0");
    EXPECT_EQ(Run(L, "j:SetFadeTime(2.5)"), "");
    EXPECT_EQ(Eval(L, "j:GetFadeTime()"), "2.5");
    // Setters without their argument do nothing.
    EXPECT_EQ(Run(L, "j:SetRepeat(true) j:SetRepeat() j:SetShuffle(true) j:SetShuffle() j:SetFadeTime()"), "");
    EXPECT_EQ(Eval(L, "j:GetRepeat()"), "true");
    EXPECT_EQ(Eval(L, "j:GetShuffle()"), "true");
    EXPECT_EQ(Eval(L, "j:GetFadeTime()"), "2.5");
    // No argument gives no value, an unknown name gives false, and a known name gives true.
    EXPECT_EQ(Eval(L, "select('#', j:SetCurrentPlaylist())"), "0");
    EXPECT_EQ(Eval(L, "j:SetCurrentPlaylist('Other')"), "false");
    EXPECT_EQ(Eval(L, "j:IsPlaying()"), "true") << "an unknown playlist changes nothing";
    EXPECT_EQ(Eval(L, "j:SetCurrentPlaylist('Default')"), "true");
    // Selecting a playlist that exists stops the music, even though a track was playing until
    // then.
    EXPECT_EQ(Eval(L, "j:IsPlaying()"), "false");
    EXPECT_EQ(Run(L, "j:PlayMusic(1) j:PauseMusic()"), "");
    EXPECT_EQ(Eval(L, "j:IsPlaying()"), "false");
    EXPECT_EQ(Run(L, "j:RewindMusic() j:StopMusic()"), "");
    EXPECT_EQ(Eval(L, "j:GetCurrentTrack()"), "-1");

    // Scripts never own what they make.
    delete jukeBox;
}

TEST_F(JukeBoxScriptTest, EveryConstructorArgumentMustBeAPath) {
    // The class is called directly here, without new. Lua could turn the number 3 into a string,
    // but the constructor refuses it.
    const std::string error = Run(L, "j = JukeBox(first, 3)");
    EXPECT_NE(error.find("string expected, got number"), std::string::npos) << error;
    // The error leaves the statement before the assignment takes place, so the global was never
    // set.
    EXPECT_EQ(Eval(L, "j"), "nil") << "no jukebox was made";
}

} // namespace
