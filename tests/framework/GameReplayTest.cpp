// Replays of a running game: 600 frames of scripted keyboard and mouse input recorded and
// played back from the snapshot to the same frames and the same state hash; a changed
// input that gives another hash; the cancel key; recordings of no frame and damaged data
// files that end cleanly; names kept inside the Saves directory; the data file written
// whole or not at all; a load inside a recording, and every order of record, stop, play,
// save and load, never losing a recording nor pairing two recordings' files. Each test
// owns a window (Xvfb).
#include "framework/Game.h"

#include "core/AddressSanitizer.h"
#include "core/Clock.h"
#include "core/File.h"
#include "core/Random.h"
#include "framework/GameObject.h"
#include "framework/GameRandom.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SaveFileSeal.h"
#include "framework/SavedGame.h"
#include "framework/StateHash.h"
#include "framework/StateMachine.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/VirtualKeys.h"
#include "physics/MassProperties.h"
#include "platform/FileSystem.h"
#include "platform/Quit.h"
#include "platform/SaveFileSystem.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace GameReplayTestFile {

using Core::SmartPointer;
using Kelvane::Game;
using Kelvane::GameObject;
using Kelvane::Layer;
using Kelvane::Level;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A walker driven by the keyboard through a state machine (idle, walk, jump), that
// jitters by a random amount each frame, and whose body takes its velocity from the
// mouse: everything the state hash covers moves with the input.
class Walker : public GameObject {
    CORE_DECLARE_CLASS(Walker)
public:
    using Machine = Kelvane::StateMachine<Walker>;
    using Leaf = Kelvane::State<Walker>;

    Walker() {
        SetName("walker");
        Machine::StateList states(3);
        Leaf* idle = new Leaf(0.0f);
        idle->AddTransition(1, &Walker::Walking, 0.0f);
        idle->AddTransition(2, &Walker::Jumping, 0.0f);
        states[0] = idle;
        Leaf* walk = new Leaf(0.1f);
        walk->SetUpdateFunction(&Walker::Walk);
        walk->AddTransition(0, &Walker::Standing, 0.05f);
        walk->AddTransition(2, &Walker::Jumping, 0.0f);
        states[1] = walk;
        Leaf* jump = new Leaf(0.25f);
        jump->SetUpdateFunction(&Walker::Rise);
        jump->AddTransition(0, &Walker::Standing, 0.0f);
        states[2] = jump;
        m_Machine = new Machine(states, 0, 0.0f, this);
    }

    void Update(float dt) override {
        Input::Keyboard* keyboard = Game::GetInstance()->GetKeyboard();
        m_Direction = keyboard->IsPressed(Input::kKeyRight) ? 1.0f : keyboard->IsPressed(Input::kKeyLeft) ? -1.0f : 0.0f;
        m_Jump = keyboard->IsTriggered(Input::kKeySpace);
        m_Machine->UpdateWithOwner(dt);
        SetPositionXY(GetPositionX() + Kelvane::RandomFloat(-0.5f, 0.5f), GetPositionY());
        if (GetPhysicsId() != 0) {
            Input::Mouse* mouse = Game::GetInstance()->GetMouse();
            const float push = mouse->IsPressed(0) ? 2.0f : 1.0f;
            SetVelocity(Math::Vector2D(static_cast<float>(mouse->GetPositionX()) * push * 0.01f,
                                       static_cast<float>(mouse->GetPositionY()) * 0.01f));
        }
    }
    void AddToStateHash(Kelvane::StateHash& hash) override { hash.AddRecord(*m_Machine); }
    void Save(Core::File& file) override {
        GameObject::Save(file);
        m_Machine->Save(file);
    }
    void Load(Core::File& file) override {
        GameObject::Load(file);
        m_Machine->Load(file);
    }

    std::int32_t GetState() const { return m_Machine->GetCurrentIndex(); }

private:
    bool Walking(float) { return m_Direction != 0.0f; }
    bool Standing(float) { return m_Direction == 0.0f && !m_Jump; }
    bool Jumping(float) { return m_Jump; }
    void Walk(float dt) { SetPositionXY(GetPositionX() + m_Direction * 40.0f * dt, GetPositionY()); }
    void Rise(float dt) { SetPositionXY(GetPositionX(), GetPositionY() + 60.0f * dt); }

    SmartPointer<Machine> m_Machine;
    float m_Direction = 0.0f;
    bool m_Jump = false;
};

CORE_IMPLEMENT_CLASS(Walker, "GameReplayTest::Walker")

// One level, "field": a walker with a body and one without.
class FieldFactory : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 1; }
    Level* CreateLevel(std::uint32_t) override {
        auto* level = new Level();
        level->SetName("field");
        SmartPointer<Layer> layer(new Layer());
        level->AppendLayer(*layer);
        auto* bodied = new Walker();
        bodied->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0);
        layer->AddGameObject(bodied);
        auto* plain = new Walker();
        plain->SetPositionXY(50.0f, 0.0f);
        layer->AddGameObject(plain);
        return level;
    }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }
};

// A game on the field that keeps the state hash of every frame while `tracing`.
class TracingGame : public Game {
public:
    TracingGame() : Game(new FieldFactory(), Engine::ApplicationSettings(320, 240, 60, 0, false, false), 0) {}
    void PostCollisionUpdate(float) override {
        if (tracing) trace.push_back(ComputeStateHash());
    }
    bool tracing = false;
    std::vector<std::uint64_t> trace;
};

constexpr std::uint32_t kSnapshotTag = 0x50414E53u;

// The snapshot of this game is the level as the factory builds it: a snapshot names its
// level, and loading it asks for that level afresh, which the frame builds before any
// input is read. Recordings start from that very state. So the replays are tested apart
// from what a saved game holds.
class ReplayGame : public TracingGame {
public:
    void Save(Core::File& file) override {
        file.WriteUInt32(kSnapshotTag);
        ++saves;
    }
    void Load(Core::File& file) override {
        std::uint32_t tag = 0;
        if (!file.ReadUInt32(tag) || tag != kSnapshotTag) {
            file.SetFailed();
            return;
        }
        ++loads;
        GoToLevel(0);
    }
    int saves = 0;
    int loads = 0;
};

std::string SavesFile(const char* name) { return Kelvane::GetSavePath(name); }

Bytes ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
// The record of a file the game wrote, without its trailer.
Bytes RecordOf(const Bytes& file) {
    const Kelvane::SealCheck check = Kelvane::CheckSeal(file.data(), file.size(), Kelvane::kReplayDataSeal);
    EXPECT_EQ(check.outcome, Kelvane::SealCheck::kSealed) << check.reason;
    return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(check.recordSize));
}
// The record of a data file as the build before the snapshot's digest wrote it: the check
// without the digest, under its first tag.
Bytes InFirstFormat(Bytes record) {
    EXPECT_GE(record.size(), Kelvane::kReplaySnapshotCheckSize);
    if (record.size() < Kelvane::kReplaySnapshotCheckSize) return record;
    record.resize(record.size() - (Kelvane::kReplaySnapshotCheckSize - Kelvane::kReplayCheckSize));
    const std::size_t tag = record.size() - Kelvane::kReplayCheckSize;
    for (int i = 0; i < 4; ++i) record[tag + i] = static_cast<std::uint8_t>(Kelvane::kReplayCheckTag >> (8 * i));
    return record;
}
void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test has a save directory of its own, as tests run side by side.
template <class GameClass>
class ReplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Directory = std::string(PAL::GetExecutableDirectory()) + "/replay-saves-" + test;
        std::filesystem::remove_all(m_Directory);
        Kelvane::SetSaveDirectory(m_Directory);
        m_Input.SetClientArea(0, 0, 320, 240);
        m_Input.MoveCursor(100, 100);
        Core::SRand(1);
        GameObject::ResetIdCounter();
        m_Game.reset(new GameClass());
        // The first Update builds the level; frames are stepped by hand after it.
        m_Game->Update();
        ASSERT_NE(m_Game->GetCurrentLevel(), nullptr);
    }
    void TearDown() override {
        m_Game->Shutdown();
        m_Game.reset();
        PAL::PumpMessages();
        Kelvane::SetSaveDirectory("");
        std::error_code ignored;
        std::filesystem::remove_all(m_Directory, ignored);
    }

    // The scripted input of frame `f`: walks right, stops, walks left, jumps, clicks,
    // and moves the cursor along a slope.
    void ScriptInput(int f) {
        const int phase = f % 120;
        m_Input.HoldOnly({});
        if (phase >= 10 && phase < 50) m_Input.SetDown(Input::kVkRight, true);
        if (phase >= 70 && phase < 100) m_Input.SetDown(Input::kVkLeft, true);
        if (phase == 55 || phase == 56 || phase == 105) m_Input.SetDown(Input::kVkSpace, true);
        if (f % 37 < 5) m_Input.SetDown(Input::kVkLeftButton, true);
        m_Input.MoveCursor((f * 7) % 320, (f * 3) % 240);
    }
    static float FrameDt(int f) { return 1.0f / 60.0f + static_cast<float>(f % 5) * 0.001f; }

    // Records `frames` written frames (the frame of the stop is one more and is left out)
    // and returns the hash written at the end of the data.
    // Each recording starts from the same random numbers.
    std::uint64_t Record(const char* name, int frames, int changedFrame = -1) {
        Core::SRand(1);
        EXPECT_TRUE(m_Game->StartReplayRecording(name));
        m_Game->tracing = true;
        m_Game->trace.clear();
        for (int f = 0; f <= frames; ++f) {
            ScriptInput(f);
            if (f == changedFrame) m_Input.SetDown(Input::kVkSpace, true);
            m_Game->FrameStep(FrameDt(f));
        }
        m_Game->tracing = false;
        m_Game->StopReplayRecording();
        EXPECT_FALSE(m_Game->IsRecordingReplay());
        m_Game->FrameStep(0.01f);  // writes the data
        return m_Game->GetLastReplayHash();
    }

    // Plays the replay with the machine's own input still (the cursor elsewhere, no key)
    // and a measured dt unlike the recorded one; returns the frames played.
    int Play(const char* name) {
        m_Input.HoldOnly({});
        m_Input.MoveCursor(5, 5);
        if (!m_Game->StartReplay(name)) return -1;
        m_Game->tracing = true;
        m_Game->trace.clear();
        int frames = 0;
        while (m_Game->IsPlayingReplay() && frames < 2000) {
            m_Game->FrameStep(0.5f);
            ++frames;
        }
        m_Game->tracing = false;
        m_Game->FrameStep(0.01f);  // judges the playback and brings the live game back
        return frames;
    }

    InputTest::FakeInputSource m_Input;
    std::unique_ptr<GameClass> m_Game;
    std::string m_Directory;
};

// Replays over the level-restarting snapshot; each recording starts from the level as the
// factory builds it, as that snapshot does.
class GameReplayTest : public ReplayFixture<ReplayGame> {
protected:
    std::uint64_t Record(const char* name, int frames, int changedFrame = -1) {
        m_Game->GoToLevel(0);
        return ReplayFixture::Record(name, frames, changedFrame);
    }
};

// Replays over real saved games.
using SavedGameReplayTest = ReplayFixture<TracingGame>;

} // namespace

TEST_F(GameReplayTest, PlaybackFromTheSnapshotReproducesEveryRecordedFrame) {
    const std::uint64_t recorded = Record("run", 600);
    const std::vector<std::uint64_t> recordedTrace = m_Game->trace;
    ASSERT_EQ(recordedTrace.size(), 601u);
    EXPECT_EQ(m_Game->saves, 1) << "one snapshot, at the start of the first recorded frame";
    // 600 frames written: the count, then records of at least 14 bytes, then the check.
    const Bytes data = ReadBytes(SavesFile("run_replayData"));
    ASSERT_GE(data.size(), 4u + 600u * 14u + 16u);
    EXPECT_EQ(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24, 600);
    EXPECT_FALSE(std::filesystem::exists(SavesFile("run_replayData.tmp")));

    // The game runs on with other input before the playback starts.
    for (int f = 0; f < 30; ++f) {
        ScriptInput(1000 - f);
        m_Game->FrameStep(0.02f);
    }
    const std::uint64_t live = m_Game->ComputeStateHash();
    EXPECT_NE(live, recorded);

    EXPECT_EQ(Play("run"), 600);
    EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kMatched);
    EXPECT_EQ(m_Game->GetLastReplayHash(), recorded);
    // Frame for frame: the first 600 states the recording went through.
    ASSERT_EQ(m_Game->trace.size(), 600u);
    for (std::size_t f = 0; f < 600; ++f) ASSERT_EQ(m_Game->trace[f], recordedTrace[f]) << "frame " << f;
    EXPECT_EQ(m_Game->loads, 2) << "the snapshot, then the live game";
    EXPECT_TRUE(std::filesystem::exists(SavesFile("gameSaved_OnReplayStart")));

    // The hash covers the generator, and a walker's machine state and pose.
    const std::uint64_t now = m_Game->ComputeStateHash();
    EXPECT_EQ(m_Game->ComputeStateHash(), now);
    const std::uint32_t state = Core::GetRandState();
    Core::Rand();
    EXPECT_NE(m_Game->ComputeStateHash(), now);
    Core::SRand(state);
    EXPECT_EQ(m_Game->ComputeStateHash(), now);
}

TEST_F(GameReplayTest, AChangedInputGivesAnotherHashAndAChangedFileDiverges) {
    const std::uint64_t first = Record("run", 600);
    const std::uint64_t second = Record("other", 600, 330);  // a jump while walking left
    EXPECT_NE(first, second);

    // The second recording's frames with the first one's check: the playback reaches the
    // second hash and says that it differs from the one the file holds.
    // Written without the trailer, as files from before it were.
    Bytes data = InFirstFormat(RecordOf(ReadBytes(SavesFile("other_replayData"))));
    const Bytes firstData = InFirstFormat(RecordOf(ReadBytes(SavesFile("run_replayData"))));
    ASSERT_GE(data.size(), 16u);
    std::copy(firstData.end() - 16, firstData.end(), data.end() - 16);
    WriteBytes(SavesFile("other_replayData"), data);
    EXPECT_EQ(Play("other"), 600);
    EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kDiverged);
    EXPECT_EQ(m_Game->GetLastReplayHash(), second);

    // Without a check the playback cannot tell, and says so; nor does it put the random
    // generator back, so this one starts it where the recording did.
    data.resize(data.size() - 16);
    WriteBytes(SavesFile("other_replayData"), data);
    Core::SRand(1);
    EXPECT_EQ(Play("other"), 600);
    EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kUnchecked);
    EXPECT_EQ(m_Game->GetLastReplayHash(), second);
}

TEST_F(GameReplayTest, TheCancelKeyAndReplayStopEndThePlaybackEarly) {
    Record("run", 120);
    for (const bool cancelKey : {true, false}) {
        SCOPED_TRACE(cancelKey ? "cancel key" : "ReplayStop");
        m_Input.HoldOnly({});
        ASSERT_TRUE(m_Game->StartReplay("run"));
        EXPECT_FALSE(m_Game->StartReplay("run")) << "a second start would keep the replay as the live game";
        for (int f = 0; f < 10; ++f) m_Game->FrameStep(0.5f);
        EXPECT_EQ(m_Game->GetReplayCursor(), 10u);
        if (cancelKey) {
            m_Input.SetDown(Input::kVkEscape, true);
            m_Game->FrameStep(0.5f);
        } else {
            m_Game->EndReplay();
        }
        EXPECT_FALSE(m_Game->IsPlayingReplay());
        EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kStopped);
        const int loads = m_Game->loads;
        m_Input.HoldOnly({});
        m_Game->FrameStep(0.5f);
        EXPECT_EQ(m_Game->loads, loads + 1) << "the live game comes back at the next frame";
        EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kStopped);
    }
}

TEST_F(GameReplayTest, RecordingsOfNoFrameAndDamagedDataEndCleanly) {
    // Started and stopped within one frame: no frame at all, and a count of 0 (not one
    // less than none). One frame recorded: the frame of the stop is left out, count 0.
    ASSERT_TRUE(m_Game->StartReplayRecording("run"));
    m_Game->StopReplayRecording();
    m_Game->FrameStep(0.01f);
    EXPECT_EQ(RecordOf(ReadBytes(SavesFile("run_replayData"))), (Bytes{0, 0, 0, 0}));
    ASSERT_TRUE(m_Game->StartReplayRecording("run"));
    m_Game->FrameStep(0.01f);
    m_Game->StopReplayRecording();
    m_Game->FrameStep(0.01f);
    const Bytes oneFrame = RecordOf(ReadBytes(SavesFile("run_replayData")));
    ASSERT_EQ(oneFrame.size(), 4u + Kelvane::kReplaySnapshotCheckSize);
    EXPECT_EQ(Bytes(oneFrame.begin(), oneFrame.begin() + 4), (Bytes{0, 0, 0, 0}));

    // Each of these starts no playback: nothing is saved or loaded and the game runs on.
    Bytes record = {1, 0, 0, 0};                      // one frame
    const Bytes keys = {1, 2, 0, 0, 0, 37, 39};       // keyboard: two codes
    const Bytes oneRecord = {1, 0, 0, 0, 1, 1, 0, 1, 0};  // ... but one record
    const Bytes tail = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3C};
    Bytes mismatched = record;
    mismatched.insert(mismatched.end(), keys.begin(), keys.end());
    mismatched.insert(mismatched.end(), oneRecord.begin(), oneRecord.end());
    mismatched.insert(mismatched.end(), tail.begin(), tail.end());
    const struct {
        const char* what;
        Bytes data;
        bool present;
    } cases[] = {
        {"missing", {}, false},
        {"no frame", {0, 0, 0, 0}, true},
        {"count past the end", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, true},
        {"key and record counts disagree", mismatched, true},
        {"short", {1, 0, 0, 0, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SavesFile("run_replayData"));
        if (c.present) WriteBytes(SavesFile("run_replayData"), c.data);
        const int saves = m_Game->saves;
        const int loads = m_Game->loads;
        ASSERT_TRUE(m_Game->StartReplay("run"));
        m_Game->FrameStep(0.01f);
        EXPECT_FALSE(m_Game->IsPlayingReplay());
        EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kStopped);
        EXPECT_EQ(m_Game->saves, saves);
        EXPECT_EQ(m_Game->loads, loads);
    }

    // Without its snapshot the playback ends after the data was read; the live game was
    // put aside but never left.
    Record("run", 10);
    std::filesystem::remove(SavesFile("run_gameSaved"));
    const int loads = m_Game->loads;
    ASSERT_TRUE(m_Game->StartReplay("run"));
    m_Game->FrameStep(0.01f);
    EXPECT_FALSE(m_Game->IsPlayingReplay());
    EXPECT_EQ(m_Game->loads, loads);
}

// Every key changing every frame fills the file fastest: the recording stops by itself
// before its file would pass what a playback reads, says so, and what it wrote plays.
TEST_F(GameReplayTest, ARecordingStopsBeforeItsFileOutgrowsWhatAPlaybackReads) {
    m_Game->GoToLevel(0);
    Core::SRand(1);
    ASSERT_TRUE(m_Game->StartReplayRecording("long"));
    testing::internal::CaptureStderr();
    int frames = 0;
    // Each frame's record is about 1.5 KB: the bound comes after about 44,000 frames.
    constexpr int kFramesBeyondTheBound = 60000;
    while (m_Game->IsRecordingReplay() && frames < kFramesBeyondTheBound) {
        // Not Escape, the playback's cancel key, which would end the check early.
        for (int key = Input::kVkBackspace; key < 256; ++key)
            m_Input.SetDown(key, key != Input::kVkEscape && frames % 2 == 0);
        m_Game->FrameStep(1.0f / 60.0f);
        ++frames;
    }
    m_Input.HoldOnly({});
    m_Game->FrameStep(1.0f / 60.0f);  // writes the data
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(m_Game->IsRecordingReplay()) << "still recording after " << frames << " frames";
    EXPECT_NE(said.find("The replay long stops recording here"), std::string::npos) << said;

    const Bytes file = ReadBytes(SavesFile("long_replayData"));
    EXPECT_LE(file.size(), Kelvane::kMaximumReplayFileSize);
    EXPECT_GT(file.size(), Kelvane::kMaximumReplayFileSize - 4096) << "it stopped at the bound, not before";
    const Bytes record = RecordOf(file);
    EXPECT_EQ(record[0] | record[1] << 8 | record[2] << 16 | record[3] << 24, frames - 1)
        << "every frame but the one that reached the bound";
    m_Input.MoveCursor(5, 5);
    ASSERT_TRUE(m_Game->StartReplay("long"));
    while (m_Game->IsPlayingReplay()) m_Game->FrameStep(0.5f);
    m_Game->FrameStep(0.01f);
    EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kMatched);
}

TEST_F(GameReplayTest, ReplayStartDropsARecordingInProgressAndStopKeepsAStoppedOne) {
    Record("run", 20);
    // In progress: dropped unwritten. Its snapshot took the name, so the old data, which
    // was recorded from the old snapshot, went before it: the name has no replay now, and
    // the playback says so rather than play the old input from the new starting point.
    ASSERT_TRUE(m_Game->StartReplayRecording("run"));
    for (int f = 0; f < 5; ++f) m_Game->FrameStep(0.01f);
    EXPECT_FALSE(std::filesystem::exists(SavesFile("run_replayData")));
    ASSERT_TRUE(m_Game->StartReplay("run"));
    EXPECT_FALSE(m_Game->IsRecordingReplay());
    ::testing::internal::CaptureStderr();
    m_Game->FrameStep(0.01f);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(m_Game->IsPlayingReplay());
    EXPECT_NE(said.find("The replay run is not played: it has no recorded input"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(SavesFile("run_replayData")));
    m_Game->FrameStep(0.01f);

    // Stopped in this frame and a playback asked right after: the data is written first.
    ASSERT_TRUE(m_Game->StartReplayRecording("other"));
    for (int f = 0; f < 5; ++f) m_Game->FrameStep(0.01f);
    m_Game->StopReplayRecording();
    ASSERT_TRUE(m_Game->StartReplay("other"));
    const Bytes written = ReadBytes(SavesFile("other_replayData"));
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written[0], 4) << "five frames recorded, the last one left out";
    m_Game->FrameStep(0.01f);
    EXPECT_TRUE(m_Game->IsPlayingReplay());
    EXPECT_EQ(m_Game->GetReplayFrameCount(), 4u);
}

TEST_F(GameReplayTest, NamesStayInsideTheSavesDirectory) {
    const std::string kLongest(255 - 11, 'a');
    const std::string kTooLong(255 - 10, 'a');
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"run", true},        {"Level-2_best.v1", true}, {"", false},       {"../run", false},
        {"a/b", false},       {"a\\b", false},           {"..", false},     {".hidden", false},
        {"a..b", true},       {"wait...", true},         {"C:run", true},           {"run\n", false},  {"sp ace", true},
        {"caf\xc3\xa9 (2)", true},
        // A replay's own files end so; found from the end, a suffix inside is part of the name.
        {"run_replayData", false}, {"run_gameSaved", false}, {"a_replayData_b", true},
        {"zero\xe2\x80\x8bwidth", false},
        // The data file's name (with "_replayData") must fit the file system's 255 bytes.
        {kLongest.c_str(), true},
        {kTooLong.c_str(), false},
    };
    for (const auto& c : cases) {
        if (c.safe) {
            EXPECT_TRUE(m_Game->StartReplayRecording(c.name)) << c.name;
            m_Game->StopReplayRecording();
            m_Game->FrameStep(0.01f);
            EXPECT_TRUE(std::filesystem::exists(SavesFile((std::string(c.name) + "_replayData").c_str()))) << c.name;
            continue;
        }
        EXPECT_FALSE(m_Game->StartReplayRecording(c.name)) << c.name;
        EXPECT_FALSE(m_Game->IsRecordingReplay());
        EXPECT_FALSE(m_Game->StartReplay(c.name)) << c.name;
        EXPECT_FALSE(m_Game->IsPlayingReplay());
    }
    EXPECT_FALSE(Kelvane::IsValidSaveName(Core::String("a\0b", 3)));
}

TEST_F(GameReplayTest, TheDataFileIsReplacedOnlyByAWholeWrite) {
    Record("run", 30);
    const Bytes first = ReadBytes(SavesFile("run_replayData"));
    // A write that cannot be renamed into place (a directory holds the name) leaves no
    // temporary file behind; the recording is lost, not half written.
    std::filesystem::remove(SavesFile("run_replayData"));
    std::filesystem::create_directories(SavesFile("run_replayData"));
    Record("run", 10);
    EXPECT_TRUE(std::filesystem::is_directory(SavesFile("run_replayData")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_Directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"run_gameSaved", "run_replayData"}));
}

// The disk fills: at the snapshot the recording ends at once and says so; at the data the
// replay is reported lost with the system's reason.
TEST_F(GameReplayTest, AFullDiskWhileRecordingIsReportedWithItsCause) {
    // Every new file of the save folder fails as on a full disk.
    class FullDisk : public PAL::SaveFileSystem {
    public:
        int CreateNewFile(int, const std::string&, int& file) override {
            file = -1;
            return ENOSPC;
        }
    } disk;
    PAL::SetSaveFileSystem(&disk);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(m_Game->StartReplayRecording("full"));
    m_Game->FrameStep(0.5f);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(m_Game->IsRecordingReplay()) << "no starting point, no recording";
    EXPECT_NE(said.find("The replay full is not recorded"), std::string::npos) << said;
    EXPECT_NE(said.find(PAL::DescribeError(ENOSPC)), std::string::npos) << said;
    EXPECT_EQ(said.find("previous save is kept"), std::string::npos) << said;

    // The snapshot made, the data cannot be.
    PAL::SetSaveFileSystem(nullptr);
    EXPECT_TRUE(m_Game->StartReplayRecording("full"));
    m_Game->FrameStep(0.5f);
    m_Game->FrameStep(0.5f);
    PAL::SetSaveFileSystem(&disk);
    ::testing::internal::CaptureStderr();
    m_Game->StopReplayRecording();
    m_Game->FrameStep(0.01f);
    said = ::testing::internal::GetCapturedStderr();
    PAL::SetSaveFileSystem(nullptr);
    EXPECT_NE(said.find("The replay full was not saved"), std::string::npos) << said;
    EXPECT_NE(said.find(PAL::DescribeError(ENOSPC)), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(SavesFile("full_replayData")));
}

TEST_F(GameReplayTest, LinksAtTheNamesAReplayUsesAreNeitherFollowedNorReplaced) {
    const std::string outside = m_Directory + "-outside";
    for (const char* name : {"run_gameSaved", "run_replayData", "gameSaved_OnReplayStart"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(m_Directory);
        std::filesystem::remove_all(outside);
        WriteBytes(outside + "/target", Bytes{'k', 'e', 'e', 'p'});
        std::filesystem::create_directories(m_Directory);
        std::filesystem::create_symlink(outside + "/target", SavesFile(name));
        Record("run", 10);
        const int loads = m_Game->loads;
        EXPECT_EQ(Play("run"), 1) << "the playback ends in the frame it was to start";
        EXPECT_EQ(m_Game->loads, loads) << "nothing was loaded through the link";
        EXPECT_TRUE(std::filesystem::is_symlink(SavesFile(name)));
        EXPECT_EQ(std::filesystem::read_symlink(SavesFile(name)).string(), outside + "/target");
        EXPECT_EQ(ReadBytes(outside + "/target"), (Bytes{'k', 'e', 'e', 'p'}));
    }
    std::filesystem::remove_all(outside);
}

TEST_F(SavedGameReplayTest, AReplayFromASavedGameInMotionReproducesItsFramesAndBringsTheLiveGameBack) {
    // Play before the recording: the snapshot holds walkers in motion, a body with a
    // velocity and machines part way through their states.
    for (int f = 0; f < 45; ++f) {
        ScriptInput(f + 10);
        m_Game->FrameStep(FrameDt(f));
    }
    const std::uint64_t recorded = Record("run", 600);
    const std::vector<std::uint64_t> recordedTrace = m_Game->trace;
    for (int f = 0; f < 30; ++f) {
        ScriptInput(1000 - f);
        m_Game->FrameStep(0.02f);
    }
    const std::uint64_t live = m_Game->ComputeStateHash();
    // The state as each frame's replay steps leave it, before the frame goes on.
    struct Seen {
        Game* game;
        std::vector<std::uint64_t> hashes;
    } seen{m_Game.get(), {}};
    m_Game->SetStepObserver(
        [](const char* step, void* data) {
            auto* seen = static_cast<Seen*>(data);
            if (std::string(step) == "replay read") seen->hashes.push_back(seen->game->ComputeStateHash());
        },
        &seen);

    EXPECT_EQ(Play("run"), 600);
    EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kMatched);
    EXPECT_EQ(m_Game->GetLastReplayHash(), recorded);
    ASSERT_EQ(m_Game->trace.size(), 600u);
    for (std::size_t f = 0; f < 600; ++f) ASSERT_EQ(m_Game->trace[f], recordedTrace[f]) << "frame " << f;
    // The frame after the end brought back the live game as it was, random numbers too.
    ASSERT_EQ(seen.hashes.size(), 601u);
    EXPECT_EQ(seen.hashes.back(), live);
    m_Game->SetStepObserver(nullptr, nullptr);
}

namespace {

// The frames a recording walks between two commands, and the input of each: `offset`
// gives each stretch of walking input of its own.
void Walk(InputTest::FakeInputSource& input, Game& game, int frames, int offset) {
    for (int f = 0; f < frames; ++f) {
        const int phase = (f + offset) % 120;
        input.HoldOnly({});
        if (phase < 40) input.SetDown(Input::kVkRight, true);
        if (phase >= 60 && phase < 100) input.SetDown(Input::kVkLeft, true);
        if (phase == 45 || phase == 105) input.SetDown(Input::kVkSpace, true);
        input.MoveCursor((f * 11 + offset) % 320, (f * 5 + offset) % 240);
        game.FrameStep(1.0f / 60.0f + static_cast<float>((f + offset) % 3) * 0.002f);
    }
    input.HoldOnly({});
}

} // namespace

// A recording with a load inside it ends at the load, as a stop asked in the frame that
// asked for the load would end it: said on stderr, its data written at once, a later stop
// doing nothing; its playback reproduces what was recorded up to there. A load asked with
// the start, before any frame was recorded, is the recording's starting point instead.
// With an older recording of the same name too, whose input is never played from the new
// start.
TEST_F(SavedGameReplayTest, ALoadWhileRecordingEndsTheRecordingThereWithItsDataWritten) {
    Walk(m_Input, *m_Game, 30, 60);
    ASSERT_TRUE(m_Game->RequestSave("slot"));
    m_Game->FrameStep(1.0f / 60.0f);
    // Loads asked with the start, in the first recorded frame (nothing to play), in the
    // second, and later.
    for (const bool older : {false, true}) {
        for (const int framesBeforeLoad : {0, 1, 2, 3, 40}) {
            SCOPED_TRACE(std::string(older ? "an older recording of the name; " : "") + "the load asked after " +
                         std::to_string(framesBeforeLoad) + " recorded frames");
            std::filesystem::remove(SavesFile("rep5_replayData"));
            std::filesystem::remove(SavesFile("rep5_gameSaved"));
            if (older) {
                ASSERT_TRUE(m_Game->StartReplayRecording("rep5"));
                Walk(m_Input, *m_Game, 50, 70);
                m_Game->StopReplayRecording();
                m_Game->FrameStep(1.0f / 60.0f);
                ASSERT_TRUE(std::filesystem::exists(SavesFile("rep5_replayData")));
            }
            Walk(m_Input, *m_Game, 7, framesBeforeLoad);
            ASSERT_TRUE(m_Game->StartReplayRecording("rep5"));
            m_Game->tracing = true;
            m_Game->trace.clear();
            Walk(m_Input, *m_Game, framesBeforeLoad, 30);
            ASSERT_TRUE(m_Game->RequestLoad("slot"));
            ::testing::internal::CaptureStderr();
            m_Game->FrameStep(1.0f / 60.0f);  // the load, at the start of this frame
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::Loaded);
            if (framesBeforeLoad == 0) {
                // Recorded from the loaded game on: the frame just run is the first.
                EXPECT_TRUE(m_Game->IsRecordingReplay());
                EXPECT_EQ(said.find("stops recording"), std::string::npos) << said;
                Walk(m_Input, *m_Game, 39, 31);
                m_Game->StopReplayRecording();
                m_Game->FrameStep(1.0f / 60.0f);
            } else {
                EXPECT_NE(said.find("The replay rep5 stops recording here: the saved game"), std::string::npos)
                    << said;
            }
            m_Game->tracing = false;
            const std::vector<std::uint64_t> recordedTrace = m_Game->trace;
            EXPECT_FALSE(m_Game->IsRecordingReplay());
            const std::uint64_t recorded = m_Game->GetLastReplayHash();
            const Bytes data = ReadBytes(SavesFile("rep5_replayData"));
            ASSERT_GE(data.size(), 4u);
            const int written = framesBeforeLoad == 0 ? 39 : framesBeforeLoad - 1;
            EXPECT_EQ(data[0] | data[1] << 8, written) << "every frame before the one that asked for the load";

            // Walking on and stopping records nothing more.
            Walk(m_Input, *m_Game, 20, 90);
            m_Game->StopReplayRecording();
            m_Game->FrameStep(1.0f / 60.0f);
            EXPECT_EQ(ReadBytes(SavesFile("rep5_replayData")), data);

            ::testing::internal::CaptureStderr();
            const int played = Play("rep5");
            const std::string playSaid = ::testing::internal::GetCapturedStderr();
            if (written == 0) {
                EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kStopped);
                EXPECT_NE(playSaid.find("The replay rep5 is not played: it holds no recorded frame"),
                          std::string::npos)
                    << playSaid;
                continue;
            }
            EXPECT_EQ(played, written);
            EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kMatched) << playSaid;
            EXPECT_EQ(m_Game->GetLastReplayHash(), recorded);
            ASSERT_EQ(m_Game->trace.size(), static_cast<std::size_t>(written));
            for (int f = 0; f < written; ++f) EXPECT_EQ(m_Game->trace[f], recordedTrace[f]) << "frame " << f;
        }
    }
}

// A pair this game did not make (one recording's data copied over another's, or written by
// a build that kept the old data beside a new snapshot) is refused before anything is put
// aside or loaded, and says so; data of the first format has no digest to tell by, and
// its playback can only report that it did not reproduce.
TEST_F(SavedGameReplayTest, DataRecordedFromAnotherStartingPointIsNotPlayed) {
    for (const char* name : {"a", "b"}) {
        Walk(m_Input, *m_Game, 20, name[0]);
        ASSERT_TRUE(m_Game->StartReplayRecording(name));
        Walk(m_Input, *m_Game, 30, 2 * name[0]);
        m_Game->StopReplayRecording();
        m_Game->FrameStep(1.0f / 60.0f);
    }
    const Bytes own = ReadBytes(SavesFile("a_replayData"));
    const Bytes other = ReadBytes(SavesFile("b_replayData"));
    const struct {
        const char* what;
        Bytes data;
        Game::ReplayOutcome outcome;
    } cases[] = {
        {"its own data", own, Game::ReplayOutcome::kMatched},
        {"another recording's data", other, Game::ReplayOutcome::kStopped},
        {"another recording's data in the first format", InFirstFormat(RecordOf(other)),
         Game::ReplayOutcome::kDiverged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(SavesFile("a_replayData"), c.data);
        std::filesystem::remove(SavesFile("gameSaved_OnReplayStart"));
        ::testing::internal::CaptureStderr();
        const int played = Play("a");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(m_Game->GetReplayOutcome(), c.outcome) << said;
        if (c.outcome != Game::ReplayOutcome::kStopped) continue;
        EXPECT_EQ(played, 1);
        EXPECT_NE(said.find("The replay a is not played: its recorded input and its starting point are of two "
                            "different recordings"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(std::filesystem::exists(SavesFile("gameSaved_OnReplayStart"))) << "the live game was put aside";
    }
}

// After a load the keyboard and the mouse ignore a key or button still held until it is
// let go, and the game sees none; a recording that starts then must not record the change
// lists of the update before the load, which a playback would press.
TEST_F(SavedGameReplayTest, ARecordingStartedWhileAHeldKeyOrButtonIsIgnoredReproduces) {
    for (const int held : {Input::kVkLeft, Input::kVkLeftButton}) {
        SCOPED_TRACE(held);
        m_Input.HoldOnly({});
        m_Game->FrameStep(1.0f / 60.0f);
        ASSERT_TRUE(m_Game->RequestSave("slot"));
        m_Game->FrameStep(1.0f / 60.0f);
        m_Input.HoldOnly({held});
        for (int f = 0; f < 3; ++f) m_Game->FrameStep(1.0f / 60.0f);
        ASSERT_TRUE(m_Game->RequestLoad("slot"));
        for (int f = 0; f < 3; ++f) m_Game->FrameStep(1.0f / 60.0f);
        ASSERT_TRUE(m_Game->StartReplayRecording("held"));
        // Held through the start, let go, held again.
        for (int f = 0; f < 30; ++f) {
            if (f < 10 || f >= 20)
                m_Input.HoldOnly({held});
            else
                m_Input.HoldOnly({});
            m_Game->FrameStep(1.0f / 60.0f);
        }
        m_Game->StopReplayRecording();
        m_Game->FrameStep(1.0f / 60.0f);
        const std::uint64_t recorded = m_Game->GetLastReplayHash();
        EXPECT_EQ(Play("held"), 29);
        EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kMatched);
        EXPECT_EQ(m_Game->GetLastReplayHash(), recorded);
    }
}

// Every order of record, stop, play, save and load, made from the list of commands, from a
// save folder with and without an older recording of the name, with frames walked between
// the commands: every playback that starts reproduces its recording, a recording ended by
// a stop or a load always plays, and a name whose recording was dropped plays nothing
// (and says why) rather than pair one recording's start with another's input.
TEST_F(SavedGameReplayTest, EveryOrderOfRecordStopPlaySaveAndLoadPlaysOnlyWholeRecordings) {
    // The table is about which files the folder holds, not about their reaching the disk:
    // without the syncs its two thousand writes take a second instead of many.
    class NoSync : public PAL::SaveFileSystem {
    public:
        int Sync(int) override { return 0; }
    } noSync;
    PAL::SetSaveFileSystem(&noSync);
    enum Command { kRecord, kStop, kPlay, kSave, kLoad };
    const char* const kNames[] = {"record", "stop", "play", "save", "load"};
    std::vector<Command> order = {kRecord, kStop, kPlay, kSave, kLoad};
    // Under the sanitizers, where a frame costs many times more, every fourth order is
    // checked for memory faults; the release build runs them all.
#if CORE_ADDRESS_SANITIZER
    constexpr int kEveryNthOrder = 4;
#else
    constexpr int kEveryNthOrder = 1;
#endif
    int orders = 0;
    int cases = 0;
    int playbacks = 0;
    do {
        if (orders++ % kEveryNthOrder != 0) continue;
        for (const bool older : {false, true}) {
            std::string named = older ? "an older recording, then" : "";
            for (const Command command : order) named += std::string(" ") + kNames[command];
            SCOPED_TRACE(named);
            ++cases;
            std::filesystem::remove_all(m_Directory);
            Walk(m_Input, *m_Game, 5, cases);
            ASSERT_TRUE(m_Game->RequestSave("slot"));
            m_Game->FrameStep(1.0f / 60.0f);
            // What the save folder should hold: whether "rep" has a whole recording, and
            // the hash its playback must reach.
            bool recording = false;
            bool whole = false;
            std::uint64_t expected = 0;
            if (older) {
                m_Game->StartReplayRecording("rep");
                Walk(m_Input, *m_Game, 25, 70);
                m_Game->StopReplayRecording();
                m_Game->FrameStep(1.0f / 60.0f);
                whole = true;
                expected = m_Game->GetLastReplayHash();
            }
            const auto play = [&](const char* when) {
                SCOPED_TRACE(when);
                ::testing::internal::CaptureStderr();
                Play("rep");
                const std::string said = ::testing::internal::GetCapturedStderr();
                if (!whole) {
                    EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kStopped) << said;
                    EXPECT_NE(said.find("The replay rep is not played"), std::string::npos) << said;
                    return;
                }
                ++playbacks;
                EXPECT_EQ(m_Game->GetReplayOutcome(), Game::ReplayOutcome::kMatched) << said;
                EXPECT_EQ(m_Game->GetLastReplayHash(), expected);
            };
            int segment = 0;
            for (const Command command : order) {
                switch (command) {
                case kRecord:
                    ASSERT_TRUE(m_Game->StartReplayRecording("rep"));
                    recording = true;
                    break;
                case kStop:
                    m_Game->StopReplayRecording();
                    break;
                case kSave:
                    ASSERT_TRUE(m_Game->RequestSave("slot"));
                    break;
                case kLoad:
                    ASSERT_TRUE(m_Game->RequestLoad("slot"));
                    break;
                case kPlay:
                    if (recording) whole = false;  // dropped, after its snapshot took the name
                    recording = false;
                    play("the play in the order");
                    break;
                }
                if (command == kPlay) continue;
                ::testing::internal::CaptureStderr();
                Walk(m_Input, *m_Game, 12, 17 * ++segment + cases);
                const std::string said = ::testing::internal::GetCapturedStderr();
                const bool endedByLoad = recording && command == kLoad;
                EXPECT_EQ(said.find("The replay rep stops recording here") != std::string::npos, endedByLoad) << said;
                if (recording && (command == kStop || command == kLoad)) {
                    EXPECT_FALSE(m_Game->IsRecordingReplay());
                    recording = false;
                    whole = true;
                    expected = m_Game->GetLastReplayHash();
                }
                EXPECT_EQ(m_Game->IsRecordingReplay(), recording);
            }
            m_Game->StopReplayRecording();
            m_Game->FrameStep(1.0f / 60.0f);
            if (recording) {
                whole = true;
                expected = m_Game->GetLastReplayHash();
            }
            play("a play after the order");
        }
    } while (std::next_permutation(order.begin(), order.end()));
    PAL::SetSaveFileSystem(nullptr);
    EXPECT_EQ(orders, 120);
    EXPECT_EQ(cases, 240 / kEveryNthOrder);
    RecordProperty("playbacks", playbacks);
}

} // namespace GameReplayTestFile
