// The class "Sound" in scripts, on OpenAL Soft's null backend: the constructor's optional
// arguments and their type errors, the sound's methods with their effects, and the table's
// shape (the game object's methods, the sound's own, then Clone).
#include "BindingTestSupport.h"

#include "audio/JukeBoxHost.h"
#include "audio/SoundEngine.h"
#include "bindings/ScriptRegistry.h"
#include "framework/Sound.h"
#include "tests/audio/AudioFixtures.h"

#include <string>
#include <vector>

namespace SoundScriptTestFile {

using namespace BindingTest;
using Kelvane::Sound;

namespace {

class TestHost : public Kelvane::JukeBoxHost {
public:
    SoundEngine* GetSoundEngine() override { return engine; }
    Core::String GetDirectory() override { return Core::String(); }
    // Null until SetUp points it at the fixture's engine; the host does not own it.
    SoundEngine* engine = nullptr;
};

class SoundScripts : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        ASSERT_TRUE(m_Engine.Initialize(-1, 30));
        m_Host.engine = &m_Engine;
        // The engine is running and the host is set before a test's script makes its first Sound,
        // because a sound reaches the engine through this host.
        Kelvane::SetJukeBoxHost(&m_Host);
        AudioTest::FormatFields fields;
        fields.bits = 8;
        fields.rate = 8000;
        // Eight-bit WAV samples are unsigned with 0x80 as their midpoint, so the clip is silent.
        // At 8000 samples a second, 4000 one-byte samples last half a second on one channel.
        m_Path = m_Directory.Write("beep.wav", AudioTest::WavBuilder()
                                                   .Format(fields)
                                                   .Chunk("data", AudioTest::Bytes(4000, 0x80))
                                                   .Build());
        // Scripts use the global path, so the file name never has to be quoted or escaped inside a
        // Lua statement.
        lua_pushstring(L, m_Path.c_str());
        lua_setglobal(L, "path");
    }
    void TearDown() override {
        // The sounds go first, while the host is still set and the engine, a member of the
        // fixture, is still alive.
        for (Sound* sound : m_Made) delete sound;
        Kelvane::SetJukeBoxHost(nullptr);
        BindingsTest::TearDown();
    }
    // Scripts do not own the objects they make: the test frees them.
    Sound* Adopt(const char* global) {
        // Reads the global, checks that it is a Sound and clears the stack again. Adopt each
        // object only once: a second call for the same one would put it in m_Made twice and
        // TearDown would delete it twice.
        lua_getglobal(L, global);
        Sound* sound = LuaBinding<Sound>::CheckObject(L, -1);
        lua_settop(L, 0);
        if (sound != nullptr) m_Made.push_back(sound);
        return sound;
    }

    AudioTest::TempDirectory m_Directory;
    // Members are destroyed in reverse order, so the host goes before the engine it points at, and
    // the engine before the directory holding the clip.
    SoundEngine m_Engine;
    TestHost m_Host;
    std::string m_Path;
    std::vector<Sound*> m_Made;
};

} // namespace

TEST_F(SoundScripts, TheConstructorTakesOptionalArgumentsAndRefusesWrongTypes) {
    ASSERT_EQ(Run(L, "plain = Sound:new(path)"), "");
    Sound* plain = Adopt("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->GetSoundData(), nullptr);
    // With only a path given, these are the defaults: position mode 0, intensity 10, no looping,
    // loop start 0 and not loaded whole.
    EXPECT_EQ(plain->GetPositionMode(), 0);
    EXPECT_EQ(plain->GetIntensity(), 10.0f);
    EXPECT_FALSE(plain->GetLooping());
    EXPECT_EQ(plain->GetLoopStartFraction(), 0.0f);
    EXPECT_FALSE(plain->GetLoadWhole());
    EXPECT_TRUE(plain->IsScripted());

    // After the path come position mode, intensity, looping, loop start fraction and load whole.
    // Each value differs from its default, so an argument that was dropped or swapped shows in the
    // getters below.
    ASSERT_EQ(Run(L, "full = Sound:new(path, 2, 30, true, 0.25, true)"), "");
    Sound* full = Adopt("full");
    EXPECT_EQ(full->GetPositionMode(), 2);
    EXPECT_EQ(full->GetIntensity(), 30.0f);
    EXPECT_TRUE(full->GetLooping());
    EXPECT_EQ(full->GetLoopStartFraction(), 0.25f);
    EXPECT_TRUE(full->GetLoadWhole());
    // Both sounds name the same file, yet they do not share sound data when one is loaded whole
    // and the other is not. A clone, in contrast, shares its original's data.
    EXPECT_NE(full->GetSoundData(), plain->GetSoundData());

    // No argument: no file, nothing plays, nothing fails.
    ASSERT_EQ(Run(L, "empty = Sound:new() empty:Play(true)"), "");
    Sound* empty = Adopt("empty");
    EXPECT_EQ(empty->GetSoundData(), nullptr);
    EXPECT_EQ(empty->GetSource(), nullptr);
    // The result is just the word false, so the file name adds no characters and the missing sound
    // counts as not playing.
    EXPECT_EQ(Eval(L, "empty:GetFileName() .. tostring(empty:IsPlaying())"), "false");

    // Each row has valid arguments up to the one under test, so the error comes from that one. 0 /
    // 0 and 1e12 are both of type number and pass a type check; only the range check can refuse
    // them. The 1 given for looping shows that numbers are not taken as booleans.
    const struct {
        const char* script;
        const char* message;
    } errors[] = {
        {"Sound:new({})", "string expected"},
        {"Sound:new(path, 'near')", "number expected"},
        {"Sound:new(path, 0 / 0)", "position mode out of range"},
        {"Sound:new(path, 1e12)", "position mode out of range"},
        {"Sound:new(path, 0, 'loud')", "number expected"},
        {"Sound:new(path, 0, 10, 1)", "boolean expected"},
        {"Sound:new(path, 0, 10, false, {})", "number expected"},
        {"Sound:new(path, 0, 10, false, 0, 'yes')", "boolean expected"},
    };
    // Only part of the message is matched, since Lua puts the script position and argument details
    // around it.
    for (const auto& e : errors) {
        const std::string message = Run(L, e.script);
        EXPECT_NE(message.find(e.message), std::string::npos) << e.script << ": " << message;
    }
}

TEST_F(SoundScripts, MethodsDriveTheSoundAndItsSource) {
    ASSERT_EQ(Run(L, "s = Sound:new(path, 1, 10, true)"), "");
    Sound* sound = Adopt("s");
    // The rows run in order on one sound, and each starts from the state the previous ones left.
    // Volume is set to 0.5, then -1 and a call without an argument both leave it at 0.5. Pitch
    // likewise stays 2 after 0 and after no argument, while intensity accepts -3. Reordering rows
    // changes what the later ones should expect.
    const struct {
        const char* statement;
        const char* check;
        const char* expected;
    } calls[] = {
        {"", "s:GetFileName() == path", "true"},
        {"", "s:IsPlaying()", "false"},
        {"s:Play()", "s:IsPlaying()", "true"},
        {"s:Play(true)", "s:IsPlaying()", "true"},
        {"s:Pause()", "s:IsPlaying()", "false"},
        {"s:Play(false)", "s:IsPlaying()", "true"},
        {"s:Rewind()", "s:IsPlaying()", "true"},
        {"s:SetVolume(0.5)", "s:GetVolume()", "0.5"},
        {"s:SetVolume(-1) s:SetVolume()", "s:GetVolume()", "0.5"},
        {"s:SetPitch(2)", "s:GetPitch()", "2"},
        {"s:SetPitch(0) s:SetPitch()", "s:GetPitch()", "2"},
        {"s:SetIntensity(-3)", "s:GetIntensity()", "-3"},
        {"s:SetIntensity()", "s:GetIntensity()", "-3"},
        {"s:SetLooping(false)", "s:GetLooping()", "false"},
        {"s:SetLooping()", "s:GetLooping()", "false"},
        {"s:SetPositionX(4)", "s:GetPositionX()", "4"},
        {"s:Stop()", "s:IsPlaying()", "false"},
    };
    // A statement that fails ends the test, because later rows build on it; a wrong reading is
    // only recorded and the loop goes on.
    for (const auto& c : calls) {
        ASSERT_EQ(Run(L, c.statement), "") << c.statement;
        EXPECT_EQ(Eval(L, c.check), c.expected) << c.statement << " -> " << c.check;
    }
    // The effects reached the engine's source.
    ASSERT_NE(sound->GetSource(), nullptr);
    // The source is still attached after the last row's Stop, so the values the rows set can be
    // read from it directly.
    EXPECT_EQ(sound->GetSource()->GetGain(), 0.5f);
    EXPECT_EQ(sound->GetSource()->GetPitch(), 2.0f);
    EXPECT_FALSE(sound->GetSource()->IsLooping());
    // Stop alone does not release the source; the next frame update does.
    sound->FrameUpdate(0.01f);
    EXPECT_EQ(sound->GetSource(), nullptr);  // stopped: given back
    // With the source gone, volume and pitch must come from the sound itself, which keeps them for
    // the next time it plays.
    EXPECT_EQ(Eval(L, "s:GetVolume() .. ',' .. s:GetPitch()"), "0.5,2");

    // Arguments of the wrong type raise the argument error.
    for (const char* wrong : {"s:SetVolume('x')", "s:SetPitch({})", "s:SetIntensity('far')", "s:SetLooping(1)",
                              "s:Play('again')"}) {
        // Any error text passes here. A missing argument is different: the rows above call
        // SetVolume, SetPitch, SetIntensity and SetLooping without one and get no error.
        EXPECT_NE(Run(L, wrong), "") << wrong;
    }
    // Destroy stops a playing sound.
    ASSERT_EQ(Run(L, "s:Play() s:Destroy()"), "");
    // Destroy marks the object and silences it but does not free it, so it can still be read here
    // and TearDown can delete it.
    EXPECT_TRUE(sound->IsDestroyRequested());
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(SoundScripts, CloneMakesASoundOfTheSameFileWithoutASource) {
    // The original is playing when it is cloned, so the copy's missing source and silence show
    // that playback is not carried over, while name, volume, intensity and looping are.
    ASSERT_EQ(Run(L, "s = Sound:new(path, 2, 15, true) s:SetName('bell') s:SetVolume(0.25) s:Play() c = s:Clone()"),
              "");
    Sound* sound = Adopt("s");
    Sound* copy = Adopt("c");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sound);
    // Both point at the same sound data, so cloning does not load the file a second time.
    EXPECT_EQ(copy->GetSoundData(), sound->GetSoundData());
    EXPECT_EQ(copy->GetSource(), nullptr);
    EXPECT_EQ(Eval(L, "c:GetName() .. ',' .. c:GetVolume() .. ',' .. c:GetIntensity() .. ',' .. tostring(c:GetLooping())"),
              "bell,0.25,15,true");
    EXPECT_EQ(Eval(L, "c:IsPlaying()"), "false");
}

TEST_F(SoundScripts, TheTableHoldsTheGameObjectsMethodsThenTheSoundsThenClone) {
    std::vector<std::string> names;
    // The table has no stored length; an entry with a null name ends it.
    for (const auto* entry = Sound::s_ScriptMethods; entry->name != nullptr; ++entry) names.emplace_back(entry->name);
    std::vector<std::string> gameObject;
    // The game object's entries up to its collided-data tables, which a sound does not bind,
    // and without ChangeNetworkOwner, which only the plain game object binds.
    for (const auto* entry = Kelvane::GameObject::s_ScriptMethods;
         entry->name != nullptr && std::string(entry->name) != "GetCollidedCircleData"; ++entry)
        if (std::string(entry->name) != "ChangeNetworkOwner") gameObject.emplace_back(entry->name);
    // The sound's own list below has 15 names, so the table needs at least that many beyond the
    // game object's. This must hold before the comparisons: with a shorter table they would read
    // outside the names.
    ASSERT_GT(names.size(), gameObject.size() + 14);
    EXPECT_EQ(std::find(names.begin(), names.end(), "GetCollidedSpriteData"), names.end());
    // Compares names and order from the start of the table; a game object method missing or moved
    // in the sound's table fails here.
    EXPECT_TRUE(std::equal(gameObject.begin(), gameObject.end(), names.begin()));
    const std::vector<std::string> own = {"GetFileName", "Play",      "Stop",      "Pause",        "Rewind",
                                          "IsPlaying",   "SetVolume", "GetVolume", "SetPitch",     "GetPitch",
                                          "SetIntensity", "GetIntensity", "SetLooping", "GetLooping", "Clone"};
    // Counts back 15 entries from the end, so Clone must be the very last one. Entries between the
    // two blocks are not compared, which is why some names are searched for separately.
    EXPECT_TRUE(std::equal(own.begin(), own.end(), names.end() - static_cast<std::ptrdiff_t>(own.size())));
    EXPECT_NE(std::find(names.begin(), names.end(), "Destroy"), names.end());
    // The class takes its slot in the fixed order.
    const ScriptRegistrationInfo* entries = nullptr;
    const int count = GetScriptRegistrations(&entries);
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (entries[i].slot == BindingSlot::Sound) found = std::string(entries[i].name) == "Sound";
    // Stays false both when no entry has the Sound slot and when the entry there has another name.
    EXPECT_TRUE(found);
}

} // namespace SoundScriptTestFile
