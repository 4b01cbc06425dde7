// Replays of the game: recording each frame's input and dt after a snapshot, writing and
// reading the replay data file, feeding the records back frame by frame from the
// snapshot, and the state hash that tells whether the playback reproduced the recording.
#include "framework/Game.h"

#include "core/BorrowedBytesFile.h"
#include "core/Clock.h"
#include "core/File.h"
#include "core/Random.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SaveFileSeal.h"
#include "framework/SavedGame.h"
#include "framework/StateHash.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Kelvane {

namespace {

// The live game, kept aside while a replay plays.
const char kLiveGameFile[] = "gameSaved_OnReplayStart";

// The replay data with its trailer, whole or not at all (see WriteSaveFileAtomically).
SaveWriteResult WriteReplayFile(const Core::String& path, std::vector<std::uint8_t>&& bytes) {
    AppendSeal(bytes, kReplayDataSeal);
    return WriteSaveFileAtomically(path.c_str(), bytes.data(), bytes.size());
}

// Reads a file of `seal`'s kind whole, up to `maximumSize` bytes, and checks its trailer;
// `recordSize` is the length of the record in `bytes`. False when it is missing,
// unreadable, too large or disagrees with its trailer (said on stderr, naming `what` and
// what was `notDone`: a player would otherwise see nothing).
bool ReadSealedFile(const std::string& path, const SealFormat& seal, std::uint64_t maximumSize, const char* what,
                    const char* notDone, std::vector<std::uint8_t>& bytes, std::size_t& recordSize,
                    std::uint32_t* version = nullptr) {
    const SaveReadResult read = ReadSaveFile(path, maximumSize, bytes);
    if (!read.read) {
        if (!read.missing)
            std::fprintf(stderr, "The %s %s was not %s: %s.\n", what, path.c_str(), notDone, read.failure.c_str());
        return false;
    }
    const SealCheck check = CheckSeal(bytes.data(), bytes.size(), seal);
    if (check.outcome == SealCheck::kRefused) {
        std::fprintf(stderr, "The %s %s was not %s: %s.\n", what, path.c_str(), notDone, check.reason.c_str());
        return false;
    }
    recordSize = check.recordSize;
    if (version != nullptr) *version = check.version;
    return true;
}

// The replay's files are its name with a suffix: each must be a save name too.
bool IsValidReplayName(const Core::String& name) {
    return IsValidSaveName(name) && IsValidSaveFileName(name + kSnapshotSuffix) &&
           IsValidSaveFileName(name + kReplayDataSuffix);
}

Core::String SavePathOf(const Core::String& fileName) { return Core::String(GetSavePath(fileName).c_str()); }

const std::vector<std::uint8_t> kNoCodes;
const std::vector<Input::KeyRecord> kNoRecords;

} // namespace

// ---------------------------------------------------------------------------------------
// Requests

bool Game::StartReplayRecording(const Core::String& name) {
    if (m_Playing != 0 || !IsValidReplayName(name)) return false;
    // A stop asked earlier in this frame still has its frames to write.
    WritePendingReplay();
    m_Recording = 1;
    m_ReplayFrames.clear();
    m_ReplayFileBytes = ReplayFileOverhead();
    m_ReplayName = GetStoredSaveName(name);
    m_ReplayCheck = ReplayCheck();
    m_ReplayHasCheck = false;
    m_FrameStartHashTaken = false;
    m_PreviousFrameStartHashTaken = false;
    m_ReplaySnapshotPending = !m_Network->IsNetworkGame();
    return true;
}

void Game::StopReplayRecording() {
    if (m_Recording == 0 || m_Playing != 0) return;
    m_Recording = 0;
    m_ReplaySnapshotPending = false;
    if (m_Network->IsNetworkGame()) return;
    // The frame in which the stop is asked is not written: the hash is the state at its
    // start, which the last frame written left.
    m_ReplayCheck.endStateHash = m_FrameStartHash;
    m_ReplayHasCheck = m_FrameStartHashTaken;
    m_LastReplayHash = m_FrameStartHash;
    m_ReplayPath = SavePathOf(m_ReplayName + kReplayDataSuffix);
    m_ReplayWritePending = true;
}

bool Game::StartReplay(const Core::String& name) {
    // A second start while one plays would save the replay's state as the live game.
    if (m_Playing != 0 || !IsValidReplayName(name) || m_Network->IsNetworkGame()) return false;
    // A recording already stopped is written; one in progress is dropped unwritten.
    WritePendingReplay();
    m_Recording = 0;
    m_ReplaySnapshotPending = false;
    m_Playing = 1;
    m_ReplayFrames.clear();
    m_ReplayCursor = 0;
    m_ReplayName = GetStoredSaveName(name);
    m_ReplayPath = SavePathOf(m_ReplayName + kReplayDataSuffix);
    m_ReplayStartPending = true;
    m_ReplayEndCheckPending = false;
    return true;
}

void Game::EndReplayRecordingAtLoad(const std::string& loadedPath) {
    if (m_Recording == 0 || m_Playing != 0) return;
    if (m_ReplayFrames.empty()) {
        // Asked in the frame that started the recording (a script that loads a game and
        // records from there): no frame was recorded yet, so the recording starts from
        // the loaded game instead.
        m_FrameStartHash = ComputeStateHash();
        m_FrameStartHashTaken = true;
        m_PreviousFrameStartHashTaken = false;
        SaveRecordingSnapshot();
        return;
    }
    // A replay feeds input to the game its snapshot starts; a load replaces that game
    // with a file's, which may have changed or gone by the time the replay is played, so
    // no replay could play the load back. The recording ends as a stop asked in the frame
    // that asked for the load would end it: that frame is left out and the check is the
    // state it started from. Its data is written now, before anything else can happen.
    std::fprintf(stderr,
                 "The replay %s stops recording here: the saved game %s was loaded, and a replay cannot play a "
                 "load back. What was recorded before the load is kept.\n",
                 m_ReplayName.c_str(), loadedPath.c_str());
    m_FrameStartHash = m_PreviousFrameStartHash;
    m_FrameStartHashTaken = m_PreviousFrameStartHashTaken;
    StopReplayRecording();
    WritePendingReplay();
}

void Game::EndReplay() {
    if (m_Playing == 0) return;
    FinishReplay(false);
}

void Game::FinishReplay(bool ranToEnd) {
    m_Playing = 0;
    m_ReplayRestorePending = true;
    // A playback that ran to its end is judged at the start of the next frame, on the
    // state its last frame left.
    m_ReplayEndCheckPending = ranToEnd;
    if (!ranToEnd) m_ReplayOutcome = ReplayOutcome::kStopped;
}

// ---------------------------------------------------------------------------------------
// Frame steps

void Game::ProcessReplayWrite() {
    if (m_ReplayEndCheckPending) {
        m_ReplayEndCheckPending = false;
        m_LastReplayHash = ComputeStateHash();
        if (!m_ReplayHasCheck)
            m_ReplayOutcome = ReplayOutcome::kUnchecked;
        else
            m_ReplayOutcome =
                m_LastReplayHash == m_ReplayCheck.endStateHash ? ReplayOutcome::kMatched : ReplayOutcome::kDiverged;
        if (m_ReplayOutcome == ReplayOutcome::kDiverged)
            std::fprintf(stderr, "The replay %s did not reproduce its recording.\n", m_ReplayName.c_str());
    }
    if (m_ReplayRestorePending) {
        m_ReplayRestorePending = false;
        m_ReplayFrames.clear();
        // The live game as it was when the playback started; when it cannot be read the
        // game goes on from where the replay left it.
        if (LoadReplaySnapshot(kLiveGameFile)) {
            Core::SRand(m_LiveRandomState);
            m_TimeStamp = Core::GetTime();
        }
    }
    if (m_Recording != 0 && m_Playing == 0) {
        // The frame before's is kept for a load, which ends the recording at that frame.
        m_PreviousFrameStartHash = m_FrameStartHash;
        m_PreviousFrameStartHashTaken = m_FrameStartHashTaken;
        m_FrameStartHash = ComputeStateHash();
        m_FrameStartHashTaken = true;
    }
    if (m_ReplaySnapshotPending) {
        m_ReplaySnapshotPending = false;
        SaveRecordingSnapshot();
    }
    WritePendingReplay();
}

// The data and the snapshot of a name are one recording's: the old data goes before the
// new snapshot takes the name, so that whatever stops the new recording before its data is
// written (a crash, a playback asked meanwhile) leaves a snapshot without data, never a
// snapshot with another recording's input. The data names the snapshot's digest too, for
// pairs that were not made here (a build before this one, a file copied in).
void Game::SaveRecordingSnapshot() {
    const std::string snapshot = GetSavePath(m_ReplayName + kSnapshotSuffix);
    const std::string oldData = GetSavePath(m_ReplayName + kReplayDataSuffix);
    SaveWriteResult saved = RemoveSaveFile(oldData);
    const char* failedStep = "the previous recording's data";
    const std::string* failedPath = &oldData;
    if (saved) {
        saved = SaveGameToFile(*this, snapshot);
        failedStep = "its starting point";
        failedPath = &snapshot;
    }
    std::vector<std::uint8_t> bytes;
    if (saved) {
        // The digest of the file as it lies on the disk, which is what a playback reads.
        const SaveReadResult read = ReadSaveFile(snapshot, kMaximumSaveFileSize, bytes);
        if (!read.read) {
            saved.written = false;
            saved.failure = read.missing ? "it was not there after its write" : read.failure;
        }
    }
    if (!saved) {
        // Without its starting point the recording could never play: it ends here, and
        // no replay data is written for it.
        std::fprintf(stderr, "The replay %s is not recorded: %s %s could not be %s: %s.\n", m_ReplayName.c_str(),
                     failedStep, failedPath->c_str(), failedPath == &oldData ? "removed" : "saved",
                     DescribeWriteFailure(saved).c_str());
        m_Recording = 0;
        m_ReplayFrames.clear();
        m_FrameStartHashTaken = false;
        m_PreviousFrameStartHashTaken = false;
        return;
    }
    m_ReplayCheck.startRandomState = Core::GetRandState();
    m_ReplayCheck.hasSnapshotDigest = true;
    m_ReplayCheck.snapshotDigest = ReplaySnapshotDigest(bytes.data(), bytes.size());
}

void Game::WritePendingReplay() {
    if (!m_ReplayWritePending) return;
    m_ReplayWritePending = false;
    std::vector<std::uint8_t> bytes;
    {
        Core::MemoryFile data;
        WriteReplayData(data);
        bytes.assign(data.GetData(), data.GetData() + data.GetSize());
    }
    m_ReplayFrames.clear();
    const SaveWriteResult written = WriteReplayFile(m_ReplayPath, std::move(bytes));
    if (!written)
        std::fprintf(stderr, "The replay %s was not saved to %s: %s.\n", m_ReplayName.c_str(), m_ReplayPath.c_str(),
                     DescribeWriteFailure(written).c_str());
}

void Game::ProcessReplayRead() {
    if (!m_ReplayStartPending) return;
    m_ReplayStartPending = false;
    std::vector<std::uint8_t> bytes;
    std::size_t recordSize = 0;
    // No frame to play, or a file that is missing or not a replay, cancels the playback
    // before anything is saved or loaded. The record is read where it lies, not copied.
    std::uint32_t version = 0;
    const auto refuse = [this](const char* why, const std::string& path) {
        std::fprintf(stderr, "The replay %s is not played: %s%s.\n", m_ReplayName.c_str(), why, path.c_str());
        m_ReplayFrames.clear();
        m_Playing = 0;
        m_ReplayOutcome = ReplayOutcome::kStopped;
    };
    if (!ReadSealedFile(m_ReplayPath.c_str(), kReplayDataSeal, kMaximumReplayFileSize, "replay", "played", bytes,
                        recordSize, &version)) {
        refuse(IsPlainSaveFile(m_ReplayPath.c_str()) ? "its recorded input could not be read from "
                                                     : "it has no recorded input at ",
               m_ReplayPath.c_str());
        return;
    }
    {
        Core::BorrowedBytesFile data(bytes.data(), recordSize);
        data.SetRecordVersion(version);
        if (!ReadReplayData(data)) {
            refuse("its recorded input is damaged or not a replay's: ", m_ReplayPath.c_str());
            return;
        }
    }
    if (m_ReplayFrames.empty()) {
        refuse("it holds no recorded frame: ", m_ReplayPath.c_str());
        return;
    }
    // The starting point is read, and known to be the recording's, before the live game
    // is put aside.
    const std::string snapshot = GetSavePath(m_ReplayName + kSnapshotSuffix);
    if (!ReadSealedFile(snapshot, kSavedGameSeal, kMaximumSaveFileSize, "saved game", "loaded", bytes, recordSize,
                        &version)) {
        refuse("its starting point could not be read from ", snapshot);
        return;
    }
    if (m_ReplayHasCheck && m_ReplayCheck.hasSnapshotDigest &&
        ReplaySnapshotDigest(bytes.data(), bytes.size()) != m_ReplayCheck.snapshotDigest) {
        refuse("its recorded input and its starting point are of two different recordings; the starting point is ",
               snapshot);
        return;
    }
    // Without the live game put aside there would be nothing to come back to. A saved game
    // holds the random generator, but a snapshot recorded by the build before the game's
    // state was saved does not, and loading it leaves the generator as the playback left
    // it: the live game's generator is kept beside it too.
    m_LiveRandomState = Core::GetRandState();
    if (!SaveReplaySnapshot(kLiveGameFile) || !LoadSnapshotBytes(snapshot, bytes, recordSize, version)) {
        m_ReplayFrames.clear();
        m_Playing = 0;
        m_ReplayOutcome = ReplayOutcome::kStopped;
        return;
    }
    m_Recording = 0;
    m_ReplayCursor = 0;
    if (m_ReplayHasCheck) Core::SRand(m_ReplayCheck.startRandomState);
    m_TimeStamp = Core::GetTime();
}

void Game::PlayReplayFrame(float& dt) {
    if (m_Playing == 0) return;
    Input::Keyboard* keyboard = GetKeyboard();
    Input::Mouse* mouse = GetMouse();
    if (keyboard->IsTriggered(keyboard->GetCancelKey())) {
        keyboard->Reset();
        keyboard->CancelReset();
        FinishReplay(false);
        return;
    }
    // Never a record that does not exist: with none left the playback ends, and this
    // frame runs on the machine's own input.
    if (m_ReplayCursor >= m_ReplayFrames.size()) {
        FinishReplay(false);
        return;
    }
    const ReplayFrame& frame = m_ReplayFrames[m_ReplayCursor];
    if (frame.hasKeyboard) {
        keyboard->ApplyReplaySnapshot(frame.keyCodes, frame.keyRecords);
    } else {
        keyboard->Reset();
        keyboard->CancelReset();
    }
    if (frame.hasMouse)
        mouse->ApplyReplaySnapshot(frame.mouse, frame.mouseButtons, frame.mouseRecords);
    else
        mouse->ApplyReplaySnapshot(frame.mouse, kNoCodes, kNoRecords);
    dt = frame.dt;
    ++m_ReplayCursor;
    if (m_ReplayCursor >= m_ReplayFrames.size()) FinishReplay(true);
}

void Game::RecordReplayFrame(float& dt) {
    if (m_Recording == 0 || m_Playing != 0) return;
    ReplayFrame frame;
    frame.hasKeyboard = GetKeyboard()->GetReplaySnapshot(frame.keyCodes, frame.keyRecords);
    if (!frame.hasKeyboard) {
        frame.keyCodes.clear();
        frame.keyRecords.clear();
    }
    frame.hasMouse = GetMouse()->GetReplaySnapshot(frame.mouse, frame.mouseButtons, frame.mouseRecords);
    if (!frame.hasMouse) {
        frame.mouseButtons.clear();
        frame.mouseRecords.clear();
    }
    frame.dt = dt;
    const std::uint64_t frameBytes = ReplayFrameRecordSize(frame);
    m_ReplayFrames.push_back(std::move(frame));
    // The frame in which a recording stops is not written, so this one may tip the count.
    if (m_ReplayFileBytes + frameBytes > kMaximumReplayFileSize) {
        std::fprintf(stderr,
                     "The replay %s stops recording here: it has reached the %llu MiB a replay may take, and a longer "
                     "one could never be played.\n",
                     m_ReplayName.c_str(), static_cast<unsigned long long>(kMaximumReplayFileSize >> 20));
        StopReplayRecording();
        return;
    }
    m_ReplayFileBytes += frameBytes;
}

void Game::WriteReplayData(Core::File& file) {
    // The last recorded frame, the one in which the stop was asked for, is left out; a
    // recording that holds no frame writes a count of 0, not one less.
    const std::size_t count = m_ReplayFrames.empty() ? 0 : m_ReplayFrames.size() - 1;
    WriteReplay(file, m_ReplayFrames, count, m_ReplayHasCheck ? &m_ReplayCheck : nullptr);
}

bool Game::ReadReplayData(Core::File& file) {
    ReplayData data;
    if (!ReadReplay(file, data)) return false;
    m_ReplayFrames = std::move(data.frames);
    m_ReplayHasCheck = data.hasCheck;
    m_ReplayCheck = data.check;
    return true;
}

// ---------------------------------------------------------------------------------------
// Snapshots

bool Game::SaveReplaySnapshot(const Core::String& fileName) {
    const std::string path = GetSavePath(fileName);
    const SaveWriteResult saved = SaveGameToFile(*this, path);
    if (!saved) std::fprintf(stderr, "The game could not be saved to %s: %s.\n", path.c_str(), DescribeWriteFailure(saved).c_str());
    return static_cast<bool>(saved);
}

// Through Load, which the game's application class may extend; a snapshot that is not
// sound is refused whole and the running game goes on untouched.
bool Game::LoadReplaySnapshot(const Core::String& fileName) {
    const std::string path = GetSavePath(fileName);
    std::vector<std::uint8_t> bytes;
    std::size_t recordSize = 0;
    std::uint32_t version = 0;
    if (!ReadSealedFile(path, kSavedGameSeal, kMaximumSaveFileSize, "saved game", "loaded", bytes, recordSize,
                        &version))
        return false;
    return LoadSnapshotBytes(path, bytes, recordSize, version);
}

bool Game::LoadSnapshotBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::size_t recordSize,
                             std::uint32_t version) {
    Core::BorrowedBytesFile data(bytes.data(), recordSize);
    data.SetRecordVersion(version);
    Load(data);
    if (data.HasFailed()) std::fprintf(stderr, "The saved game %s is damaged and was not loaded.\n", path.c_str());
    return !data.HasFailed();
}

// ---------------------------------------------------------------------------------------
// State hash

void Game::AddObjectToStateHash(StateHash& hash, GameObject& object) {
    hash.AddUInt32(object.GetIdentifier());
    hash.AddString(object.GetName());
    hash.AddFloat(object.GetPositionX());
    hash.AddFloat(object.GetPositionY());
    hash.AddFloat(object.GetRotationAngle());
    hash.AddFloat(object.GetScaleX());
    hash.AddFloat(object.GetScaleY());
    hash.AddFloat(object.GetAge());
    hash.AddFloat(object.GetLifeTime());
    hash.AddBool(object.GetVisible());
    hash.AddBool(object.IsDestroyRequested());
    hash.AddInt32(object.GetPhysicsId());
    object.AddToStateHash(hash);
}

std::uint64_t Game::ComputeStateHash() const {
    StateHash hash;
    hash.AddUInt32(Core::GetRandState());
    hash.AddUInt32(m_CurrentLevelIndex);
    hash.AddUInt32(m_TargetLevelIndex);
    hash.AddUInt32(m_SwitchPending);
    AddApplicationToStateHash(hash);
    const Level* level = m_CurrentLevel.Get();
    hash.AddBool(level != nullptr);
    if (level != nullptr) {
        hash.AddString(level->GetName());
        level->AddToStateHash(hash);
        hash.AddUInt32(level->GetLayersCount());
        for (std::uint32_t index = 0; index < level->GetLayersCount(); ++index) {
            const Layer* layer = level->GetLayer(index);
            hash.AddBool(layer != nullptr);
            if (layer == nullptr) continue;
            // Shapes showing collision data are drawn anew from their flags, not saved.
            const auto& objects = layer->GetUpdateSet();
            hash.AddUInt32(static_cast<std::uint32_t>(std::count_if(
                objects.begin(), objects.end(), [](const auto& entry) { return !entry.second->IsCollisionDisplay(); })));
            for (const auto& entry : objects)
                if (!entry.second->IsCollisionDisplay()) AddObjectToStateHash(hash, *entry.second);
        }
    }
    hash.AddBool(m_PhysicsEngine != nullptr);
    if (m_PhysicsEngine != nullptr) {
        const std::size_t slots = m_PhysicsEngine->GetBodySlotCount();
        hash.AddUInt32(static_cast<std::uint32_t>(slots));
        for (std::size_t id = 1; id <= slots; ++id) {
            const Core::SmartPointer<Physics2D::RigidBody> body = m_PhysicsEngine->GetRigidBody(static_cast<int>(id));
            hash.AddBool(body.Get() != nullptr);
            if (!body) continue;
            const Math::Point2D position = body->GetPosition();
            const Math::Vector2D velocity = body->GetVelocity();
            hash.AddFloat(position.x);
            hash.AddFloat(position.y);
            hash.AddFloat(body->GetOrientationRadians());
            hash.AddFloat(velocity.x);
            hash.AddFloat(velocity.y);
            hash.AddFloat(body->GetAngularVelocityRadians());
        }
    }
    return hash.GetValue();
}

} // namespace Kelvane
