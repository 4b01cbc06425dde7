// The framework's application: it owns the engines of a running game (scene graph,
// collision, physics, sound, HUD), the level factory and the current level, and turns the
// run loop's Update into one fixed sequence of steps per frame. One game per process.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/ApplicationSettings.h"
#include "engine/RenderingApplication.h"
#include "core/LuaMethodEntry.h"
#include "engine/SceneGraph.h"
#include "framework/LevelFactory.h"
#include "framework/NetworkSeam.h"
#include "framework/Replay.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LuaScript;
class SoundEngine;

namespace Collision2D {
class CollisionActor;
class CollisionEngine;
} // namespace Collision2D
namespace Physics2D {
class PhysicsEngine;
}
namespace GUI {
class HUD;
}

#define GAME_SCRIPT_METHODS(X, Class)                                            \
    X(Class, "ObjectFunction", ScriptObjectFunction)                             \
    X(Class, "SetTitle", ScriptSetTitle)                                         \
    X(Class, "GetTitle", ScriptGetTitle)                                         \
    X(Class, "SetIcon", ScriptSetIcon)                                           \
    X(Class, "GetIcon", ScriptGetIcon)                                           \
    X(Class, "GetDirectory", ScriptGetDirectory)                                 \
    X(Class, "GetExecutableName", ScriptGetExecutableName)                       \
    X(Class, "GetExecutableNameNoExtension", ScriptGetExecutableNameNoExtension) \
    X(Class, "GetCollisionEngine", ScriptGetCollisionEngine)                     \
    X(Class, "GetPhysicsEngine", ScriptGetPhysicsEngine)                         \
    X(Class, "GetNetworkEngine", ScriptGetNetworkEngine)                         \
    X(Class, "GetSoundEngine", ScriptGetSoundEngine)                                    \
    X(Class, "GetSceneGraph", ScriptGetSceneGraph)                                     \
    X(Class, "SetMasterVolume", ScriptSetMasterVolume)                           \
    X(Class, "GetMasterVolume", ScriptGetMasterVolume)                           \
    X(Class, "GetResolutionWidth", ScriptGetResolutionWidth)                     \
    X(Class, "GetResolutionHeight", ScriptGetResolutionHeight)                   \
    X(Class, "AddCollisionAssets", ScriptAddCollisionAssets)                     \
    X(Class, "GetCollisionAssets", ScriptGetCollisionAssets)                     \
    X(Class, "NetworkStart", ScriptNetworkStart)                                 \
    X(Class, "NetworkShutdown", ScriptNetworkShutdown)                           \
    X(Class, "HostNetworkGame", ScriptHostNetworkGame)                           \
    X(Class, "JoinNetworkGame", ScriptJoinNetworkGame)                           \
    X(Class, "IsNetworkGame", ScriptIsNetworkGame)                               \
    X(Class, "IsServer", ScriptIsServer)                                         \
    X(Class, "GetOnlineSessionsCount", ScriptGetOnlineSessionsCount)             \
    X(Class, "GetOnlineSession", ScriptGetOnlineSession)                                  \
    X(Class, "SetDesiredFrameRate", ScriptSetDesiredFrameRate)                   \
    X(Class, "LockFrameRate", ScriptLockFrameRate)                               \
    X(Class, "IsFrameRateLocked", ScriptIsFrameRateLocked)                       \
    X(Class, "GetDesiredFrameRate", ScriptGetDesiredFrameRate)                   \
    X(Class, "GetCurrentFrameRate", ScriptGetCurrentFrameRate)                   \
    X(Class, "GetKeyboard", ScriptGetKeyboard)                                   \
    X(Class, "GetMouse", ScriptGetMouse)                                         \
    X(Class, "SetVSync", ScriptSetVSync)                                         \
    X(Class, "IsVSync", ScriptIsVSync)                                           \
    X(Class, "ToggleFullScreen", ScriptToggleFullScreen)                         \
    X(Class, "IsFullScreen", ScriptIsFullScreen)                                 \
    X(Class, "AutoToggleFullScreen", ScriptAutoToggleFullScreen)                 \
    X(Class, "Exit", ScriptExit)                                                 \
    X(Class, "SetOneWayCollision", ScriptSetOneWayCollision)                     \
    X(Class, "AddManagedObject", ScriptAddManagedObject)                         \
    X(Class, "ReplayRecordingStart", ScriptReplayRecordingStart)                 \
    X(Class, "ReplayRecordingStop", ScriptReplayRecordingStop)                   \
    X(Class, "ReplayStart", ScriptReplayStart)                                   \
    X(Class, "ReplayStop", ScriptReplayStop)                                     \
    X(Class, "GoToLevel", ScriptGoToLevel)                                       \
    X(Class, "GoToNextLevel", ScriptGoToNextLevel)                               \
    X(Class, "GoToPreviousLevel", ScriptGoToPreviousLevel)                       \
    X(Class, "GoToLastLevel", ScriptGoToLastLevel)                               \
    X(Class, "GoToFirstLevel", ScriptGoToFirstLevel)                             \
    X(Class, "GoToStartingLevel", ScriptGoToStartingLevel)                       \
    X(Class, "RestartLevel", ScriptRestartLevel)                                 \
    X(Class, "GetLevelsCount", ScriptGetLevelsCount)                             \
    X(Class, "GetCurrentLevelIndex", ScriptGetCurrentLevelIndex)                 \
    X(Class, "GetCurrentLevel", ScriptGetCurrentLevel)                           \
    X(Class, "Save", ScriptSave)                                                 \
    X(Class, "Load", ScriptLoad)                                                 \
    X(Class, "GetSavedGames", ScriptGetSavedGames)                               \
    X(Class, "GetReplayFiles", ScriptGetReplayFiles)

namespace Kelvane {

class GameObject;
class JukeBoxHost;
class Level;
class StateHash;

class Game : public Engine::RenderingApplication, public NetworkGameEvents {
public:
    static constexpr const char* kScriptName = "Game";
    // Restitution and friction a contact gets before the contact filter sees it.
    static constexpr float kDefaultRestitution = 0.3f;
    static constexpr float kDefaultFriction = 0.5f;
    // Most results a script's ObjectFunction call can ask for.
    static constexpr int kMaxObjectFunctionResults = 200;

    // Builds the window and every engine and publishes the game. A starting index not
    // below the factory's level count starts at level 0. No level exists until the first
    // Update.
    Game(LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startingLevel);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    // Runs Shutdown first when the run loop did not.
    ~Game() override;

    LuaScript* GetScriptEngine() override { return GetScript(); }
    int PushToLua(lua_State* state) override;

    // Null while no game lives.
    static Game* GetInstance();

    // The game's own script, which ObjectFunction calls into: the framework makes none; the
    // game's application may give it one of the script engine's scripts (the engine keeps
    // owning it). Null when none was given or the script engine has restarted since.
    void SetScript(LuaScript* script);
    LuaScript* GetScript() const;

    Collision2D::CollisionEngine* GetCollisionEngine() const { return m_CollisionEngine; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() const { return m_PhysicsEngine; }
    SoundEngine* GetSoundEngine() const { return m_SoundEngine; }
    // Never null while the game runs; NoNetwork until a network layer is installed.
    NetworkServices* GetNetworkEngine() const { return m_Network; }
    Engine::SceneGraph* GetSceneGraph() const { return m_SceneGraph.Get(); }
    GUI::HUD* GetHUD() const { return m_HUD; }
    LevelFactory* GetLevelFactory() const { return m_LevelFactory.Get(); }
    Level* GetCurrentLevel() const { return m_CurrentLevel.Get(); }
    std::uint32_t GetCurrentLevelIndex() const { return m_CurrentLevelIndex; }
    // Levels the first frame and the level switches have built: a frame that changes it
    // has switched levels.
    std::uint32_t GetLevelsBuilt() const { return m_LevelsBuilt; }
    std::uint32_t GetStartingLevelIndex() const { return m_StartingLevelIndex; }
    std::int32_t GetResolutionWidth() const { return m_ResolutionWidth; }
    std::int32_t GetResolutionHeight() const { return m_ResolutionHeight; }
    bool IsShutDown() const { return m_ShutDown; }
    // True once a level could not be built: the game has asked the run loop to end and
    // runs no more frames.
    bool HasFailed() const { return m_Failed; }

    // The first call builds the starting level and runs the OnStart hooks; every later call
    // runs one frame step with the wall time between the ends of the two previous calls.
    void Update() override;
    // One frame of work, dt in seconds.
    void FrameStep(float dt);
    void Shutdown() override;

    // Hooks of the game's own application class.
    // Once, when the first level has been built.
    virtual void OnStart() {}
    // At shutdown, after the level's OnEnd.
    virtual void OnEnd() {}
    virtual void PreLevelUpdate(float dt) {}
    // Decides whether a contact between `a` and `b` (null: the static world) is made, and
    // with which restitution and friction; may set the one-way collision flag.
    virtual bool ContactFilter(GameObject* a, GameObject* b, float& restitution, float& friction);
    virtual void PostCollisionUpdate(float dt) {}

    // The session's events. The framework hands each to the current level's script, to
    // the global function of the hook's name (players as their script objects); a join
    // request is refused only when that function returns false. The game's application
    // class may override them.
    bool OnNetworkJoinRequest(Core::Object& player) override;
    void OnNetworkJoinReply(std::int32_t status) override;
    void OnNetworkSessionJoined() override;
    void OnNetworkSessionHosted() override;
    void OnNetworkSessionEnded() override;
    void OnNetworkPlayerJoined(Core::Object& player) override;
    void OnNetworkPlayerLeft(Core::Object& player) override;
    void OnNetworkTextMessage(Core::Object* sender, const Core::String& text) override;
    void OnNetworkDataMessage(Core::Object* sender, std::int32_t value, std::uint32_t size,
                              const void* data) override;

    // Level requests: recorded only, carried out at the next frame step. An index not below
    // the level count and an unknown name are ignored; the last request of a frame wins.
    void GoToLevel(std::uint32_t index);
    void GoToLevelByName(const Core::String& name);
    bool IsLevelSwitchPending() const { return m_SwitchPending != 0; }
    std::uint32_t GetTargetLevelIndex() const { return m_TargetLevelIndex; }

    // The game owns the actor from then on, with the animations and frames it lists: they
    // are deleted at every level switch, before a load and at shutdown. An actor already
    // listed is not listed again.
    void AddCollisionAsset(Collision2D::CollisionActor* actor);
    const std::vector<Collision2D::CollisionActor*>& GetCollisionAssets() const { return m_CollisionAssets; }
    void ReleaseCollisionAssets();
    // The game owns the object from then on and deletes it at shutdown.
    void AddManagedObject(GameObject* object, const Core::String& name);
    std::size_t GetManagedObjectCount() const { return m_ManagedObjects.size(); }

    // Clamped to [0, 10].
    void SetMasterVolume(float volume);
    float GetMasterVolume() const;

    // Saved games. Requests are recorded only and carried out at the next frame step; a
    // later request of the same frame replaces an earlier one. Ignored in a network game
    // and for a name that is not a plain save name (IsValidSaveName); false then.
    bool RequestSave(const Core::String& name);
    bool RequestLoad(const Core::String& name);
    std::int32_t GetPendingCommand() const { return m_PendingCommand; }
    // The game's record in a stream. Load reads the whole record into new objects off
    // to the side and changes nothing of the running game unless every part of it was
    // sound and the stream holds nothing after it; false (the stream failed) otherwise.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    bool LoadGame(Core::File& file);
    // Outcome of the last save or load that the frame step carried out.
    enum SaveLoadResult { SaveLoadNone, Saved, SaveFailed, Loaded, LoadFailed };
    SaveLoadResult GetLastSaveLoadResult() const { return m_LastSaveLoadResult; }
    // Plain files of the save directory; saved games (neither replay snapshots nor
    // replay data); replays (the names without their suffix).
    void ListSaveDirectory(Core::StringVector& names) const;
    void ListSavedGameNames(Core::StringVector& names) const;
    void ListReplayNames(Core::StringVector& names) const;

    // The contact callback of the game's physics engine: this frame's collision results
    // become physics contacts through the contact filter.
    static void BuildContacts(Physics2D::PhysicsEngine* engine, void* game);
    // The one-way collision flag: cleared before every contact filter call; a filter that
    // sets it turns that contact into one against the static world.
    static void SetOneWayCollision(bool oneWay);
    static bool GetOneWayCollision();

    // Clears any running network, then listens for sessions of the game of that name.
    bool StartNetwork(const Core::String& gameName);
    // Needs a network started by StartNetwork; then hosts a session with a local player.
    bool HostNetwork(const Core::String& sessionName, const Core::String& playerName, const Core::String& password,
                     std::int32_t maximumPlayers);

    // Joins a found session (a script's session value at `sessionIndex` of `state`).
    bool JoinNetwork(const Core::String& playerName, lua_State* state, int sessionIndex, const Core::String& password);

    // Installs the network layer (null: none); the caller keeps it alive while set. The
    // game starts with the layer the installed factory makes (SetNetworkFactory).
    void SetNetwork(NetworkServices* network);

    // Replays. Names are checked as save names (IsValidSaveName), with the suffixes of
    // the replay's files too: a refused name starts nothing.
    // Recording: the snapshot is saved at the start of the next frame, then every frame's
    // input and dt is kept; the stop writes them at the start of the frame after it,
    // without the frame in which it was asked for.
    // A new snapshot replaces the name's old data first: the data and the snapshot of a
    // name are always one recording's. A load that replaces the game while it records
    // ends the recording as a stop in the frame that asked for the load would, says so,
    // and writes its data at once: a replay cannot play a load back. A load asked before
    // the first recorded frame gives the recording its starting point instead.
    bool StartReplayRecording(const Core::String& name);
    void StopReplayRecording();
    // Playback: at the start of the next frame the data is read, the live game saved and
    // the snapshot loaded; recorded input and dt then replace the machine's. A data file
    // that is missing, damaged or holds no frame starts nothing, nor does one recorded
    // from another snapshot than the name's (each said on stderr). A recording in progress
    // is dropped unwritten. Nothing starts in a network game.
    bool StartReplay(const Core::String& name);
    // The live game comes back at the start of the next frame.
    void EndReplay();
    bool IsRecordingReplay() const { return m_Recording != 0; }
    bool IsPlayingReplay() const { return m_Playing != 0; }
    std::size_t GetReplayFrameCount() const { return m_ReplayFrames.size(); }
    std::uint32_t GetReplayCursor() const { return m_ReplayCursor; }

    // How the last playback ended.
    enum class ReplayOutcome {
        kNone,       // none ended yet
        kMatched,    // every frame played; the state hash is the recorded one
        kDiverged,   // every frame played; the state hash differs from the recorded one
        kUnchecked,  // every frame played; the file holds no recorded hash
        kStopped,    // ended early: ReplayStop, the cancel key, or a snapshot that failed
    };
    ReplayOutcome GetReplayOutcome() const { return m_ReplayOutcome; }
    // The hash the last recording wrote, or the last playback reached.
    std::uint64_t GetLastReplayHash() const { return m_LastReplayHash; }

    // The simulation state as one digest: the random generator, the level indexes, every
    // game object's identity, pose, age and body (with what AddToStateHash adds), and
    // every rigid body's position, orientation and velocities.
    std::uint64_t ComputeStateHash() const;
    // One game object's share of that digest: identity, pose, age, life, visibility, body
    // and what its AddToStateHash adds. Tools that tell which object diverged use it too.
    static void AddObjectToStateHash(StateHash& hash, GameObject& object);

    // Called with the name of each frame step as it begins; for tools and tests.
    using StepObserver = void (*)(const char* step, void* data);
    void SetStepObserver(StepObserver observer, void* data) {
        m_StepObserver = observer;
        m_StepObserverData = data;
    }

    GAME_SCRIPT_METHODS(LUA_METHOD_DECLARATION, Game)
    static const LuaMethodEntry<Game> s_ScriptMethods[];

protected:
    // What the game's own application class adds after the game's record. Load reads it
    // while the rest is still off to the side, so it must only keep what it reads until
    // the load is known good; false refuses the whole save.
    virtual void SaveApplicationRecord(Core::File&) {}
    virtual bool LoadApplicationRecord(Core::File&) { return true; }
    // While LoadApplicationRecord runs: the level read from the same save, not yet running,
    // against which the application's values are checked. Null at any other time.
    const Level* GetLevelBeingLoaded() const { return m_LevelBeingLoaded; }
    // The load was good and has replaced the running game: what LoadApplicationRecord
    // kept takes effect.
    virtual void CommitApplicationRecord() {}
    // What the game's own application class keeps of the simulation, for the state hash.
    virtual void AddApplicationToStateHash(StateHash&) const {}
    // True when a load restarts the script engine around the saved game, as the game's
    // application does: the record is read into a fresh engine, which
    // PrepareRestartedScripts fills first (the application's script API), and the running
    // engine is put aside until the record is known good. A damaged record brings it back
    // as it was; a good one ends it with the old level. The framework alone keeps its
    // engine.
    virtual bool RestartsScriptsOnLoad() const { return false; }
    virtual void PrepareRestartedScripts() {}

    // The pending command of saved games and replays: 0 none, 1 save, 2 load, 3 write
    // replay data, 4 start a replay.
    std::int32_t m_PendingCommand = 0;

private:
    void Step(const char* name) {
        if (m_StepObserver != nullptr) m_StepObserver(name, m_StepObserverData);
    }
    void ProcessReplayWrite();
    void ProcessReplayRead();
    void PlayReplayFrame(float& dt);
    void RecordReplayFrame(float& dt);
    void WriteReplayData(Core::File& file);
    bool ReadReplayData(Core::File& file);
    // The snapshot step of replays: the whole game written to (read from) a file of the
    // Saves directory; false when nothing was written (nothing was loaded: the running
    // game is then untouched).
    bool SaveReplaySnapshot(const Core::String& fileName);
    bool LoadReplaySnapshot(const Core::String& fileName);
    // A snapshot file's bytes, read and checked already (`path` names it in messages).
    bool LoadSnapshotBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::size_t recordSize,
                           std::uint32_t version);
    // A recording's starting point, with its digest in the check; the recording ends when
    // it cannot be saved.
    void SaveRecordingSnapshot();
    // The step of a load that replaced the game (`loadedPath`): a recording ends there.
    void EndReplayRecordingAtLoad(const std::string& loadedPath);
    // The end of a playback: the live game is asked back, and a playback that ran to its
    // end is judged at the start of the next frame.
    void FinishReplay(bool ranToEnd);
    // Writes the data of a stopped recording (at the latest at the next frame's start).
    void WritePendingReplay();
    void ProcessSaveLoad();
    void ProcessLevelSwitch();
    const Level* m_LevelBeingLoaded = nullptr;  // see GetLevelBeingLoaded
    friend struct SavedGameLoader;
    // Builds the level of the current index and makes it current; false (after reporting
    // and asking the run loop to end) when the factory gives none.
    bool BuildCurrentLevel();
    void ReleaseCurrentLevel();
    void InstallServices();

    LuaScript* m_Script = nullptr;
    std::uint32_t m_ScriptGeneration = 0;
    std::vector<GameObject*> m_ManagedObjects;
    std::vector<Core::String> m_ManagedObjectNames;
    Core::SmartPointer<LevelFactory> m_LevelFactory;
    Core::SmartPointer<Engine::SceneGraph> m_SceneGraph;
    Collision2D::CollisionEngine* m_CollisionEngine = nullptr;
    Physics2D::PhysicsEngine* m_PhysicsEngine = nullptr;
    SoundEngine* m_SoundEngine = nullptr;
    NoNetwork m_NoNetwork;
    NetworkServices* m_Network = &m_NoNetwork;
    // The layer the factory made for this game; destroyed at shutdown after it has ended
    // its session.
    std::unique_ptr<NetworkServices> m_OwnNetwork;
    Core::SmartPointer<Level> m_CurrentLevel;
    double m_TimeStamp = 0.0;
    double m_LastFrameDuration = 0.0;
    std::int32_t m_ResolutionWidth = 0;
    std::int32_t m_ResolutionHeight = 0;
    std::uint32_t m_CurrentLevelIndex = 0;
    std::uint32_t m_StartingLevelIndex = 0;
    std::uint32_t m_TargetLevelIndex = 0;
    std::uint8_t m_SwitchPending = 0;
    std::vector<Collision2D::CollisionActor*> m_CollisionAssets;
    std::uint8_t m_Recording = 0;
    std::uint8_t m_Playing = 0;
    std::uint32_t m_ReplayCursor = 0;
    std::vector<ReplayFrame> m_ReplayFrames;
    // The file the recording would write now, in bytes: it stops before it would grow
    // past what a playback reads (kMaximumReplayFileSize).
    std::uint64_t m_ReplayFileBytes = 0;
    // The replay's name while recording; the data file's path once written or read.
    Core::String m_ReplayName;
    Core::String m_ReplayPath;
    // Recording: what the data file ends with. Playback: what the file said.
    ReplayCheck m_ReplayCheck;
    bool m_ReplayHasCheck = false;
    // The state hash at the start of the current frame, and of the one before, while
    // recording.
    std::uint64_t m_FrameStartHash = 0;
    bool m_FrameStartHashTaken = false;
    std::uint64_t m_PreviousFrameStartHash = 0;
    bool m_PreviousFrameStartHashTaken = false;
    bool m_ReplaySnapshotPending = false;   // recording: save the snapshot next frame
    bool m_ReplayWritePending = false;      // recording stopped: write the data next frame
    bool m_ReplayStartPending = false;      // playback asked: read and start next frame
    bool m_ReplayRestorePending = false;    // playback over: load the live game next frame
    bool m_ReplayEndCheckPending = false;   // playback ran to its end: compare next frame
    ReplayOutcome m_ReplayOutcome = ReplayOutcome::kNone;
    std::uint32_t m_LiveRandomState = 0;  // the generator when the live game was put aside
    std::uint64_t m_LastReplayHash = 0;
    Core::String m_SavePath;
    Core::String m_LoadPath;
    SaveLoadResult m_LastSaveLoadResult = SaveLoadNone;
    GUI::HUD* m_HUD = nullptr;
    std::unique_ptr<JukeBoxHost> m_JukeBoxHost;
    StepObserver m_StepObserver = nullptr;
    void* m_StepObserverData = nullptr;
    bool m_ShutDown = false;
    bool m_Failed = false;
    std::uint32_t m_LevelsBuilt = 0;
    // The scene holds a level that has not been drawn yet (built or read from a saved
    // game): the render queue is sized for it before its first draw.
    bool m_DrawingToSize = false;
};

} // namespace Kelvane
