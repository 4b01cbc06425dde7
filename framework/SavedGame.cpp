// Saved games: the game's record, the load that reads it off to the side before it
// replaces anything, the requests the frame step carries out, and the save folder's listings.
#include "framework/SavedGame.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/InterpolationLimit.h"
#include "collision/StaticShapes.h"
#include "collision/TileMap.h"
#include "core/BorrowedBytesFile.h"
#include "core/Clock.h"
#include "core/CountedList.h"
#include "core/File.h"
#include "core/Random.h"
#include "core/RecordCheck.h"
#include "engine/SceneGraph.h"
#include "framework/Camera.h"
#include "framework/CurrentLevel.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SaveFileSeal.h"
#include "framework/StateFields.h"
#include "framework/script/ScriptEngine.h"
#include "gui/HUD.h"
#include "gui/MousePosition.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace Kelvane {

// The trailer names the version the records were written in: this build's writers write
// the newest.
static_assert(kSavedGameSeal.version == Core::File::kSpriteFrameTimeRecordVersion,
              "a saved game's trailer names the newest record version");

namespace {

// Process-wide values that reading a record changes on the way (counters that objects
// take identifiers from, shared physics settings, the listener, the GUI depth and mouse).
struct ProcessState {
    ProcessState()
        : layerCounter(Collision2D::GetLayerIndexCounter()),
          circleCounter(Collision2D::StaticCollisionCircle::GetIdCounter()),
          segmentCounter(Collision2D::StaticCollisionLineSegment::GetIdCounter()),
          tileMapCounter(Collision2D::TileMap::GetIdCounter()),
          maximumInterpolation(Collision2D::GetMaximumInterpolationValue()),
          objectCounter(GameObject::GetIdCounter()),
          listener(Camera::GetActiveListener()),
          depth(GUI::HUD::DepthCounter()),
          mouse(GUI::GetMousePosition()),
          oneWay(Game::GetOneWayCollision()),
          randomState(Core::GetRandState()) {}

    void Apply() const {
        Collision2D::SetLayerIndexCounter(layerCounter);
        Collision2D::StaticCollisionCircle::RestoreIdCounter(circleCounter);
        Collision2D::StaticCollisionLineSegment::RestoreIdCounter(segmentCounter);
        Collision2D::TileMap::RestoreIdCounter(tileMapCounter);
        Collision2D::RestoreMaximumInterpolationValue(maximumInterpolation);
        physics.Apply();
        GameObject::SetIdCounter(objectCounter);
        Camera::SetActiveListener(listener);
        GUI::HUD::DepthCounter() = depth;
        Game::SetOneWayCollision(oneWay);
        Core::SRand(randomState);
    }

    std::uint8_t layerCounter;
    std::uint32_t circleCounter;
    std::uint32_t segmentCounter;
    std::int32_t tileMapCounter;
    std::int32_t maximumInterpolation;
    Physics2D::PhysicsSettingsSnapshot physics;
    std::uint32_t objectCounter;
    Camera* listener;
    float depth;
    Math::Point2D mouse;
    bool oneWay;
    // What the read's scripts drew from the generator is given back with the rest.
    std::uint32_t randomState;
};

// A saved level index as the checks read it: one past every level a factory builds
// stays past them.
constexpr std::uint32_t kMostLevels = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
std::int32_t AsIndex(std::uint32_t index) { return static_cast<std::int32_t>(std::min(index, kMostLevels)); }

// The game's own values, for the writer and the reader alike: indexes the factory cannot
// build would end the game at the next switch (a changed save is told by the index and the
// levels there are), and a frame's length is the clock's, in milliseconds.
bool CheckGameRecord(Core::File& file, std::uint32_t levelCount, std::uint32_t current, std::uint32_t starting,
                     std::uint32_t target, bool switchPending, double lastFrameDuration) {
    const std::int32_t highest = static_cast<std::int32_t>(std::min<std::uint32_t>(levelCount, kMostLevels)) - 1;
    Core::RecordCheck check(file, "the game");
    check.Within("level index", AsIndex(current), 0, highest).Within("starting level index", AsIndex(starting), 0, highest);
    if (switchPending) check.Within("next level index", AsIndex(target), 0, highest);
    check.Within("last frame's length", static_cast<float>(lastFrameDuration), 0.0f, 3.6e6f);
    return check.Passed();
}

// An actor record holds at least its counts.
constexpr std::size_t kMinimumActorRecord = 4;

// The most a saved game's record may take: with its trailer, what a file may hold.
constexpr std::size_t kLargestSavedRecord = static_cast<std::size_t>(kMaximumSaveFileSize) - kSealSize;

} // namespace

// ---------------------------------------------------------------------------------------
// The loader: everything read goes into objects of its own, with the game's services
// pointed at them, until the whole record is known good.

struct SavedGameLoader {
    explicit SavedGameLoader(Game& game) : m_Game(game) {
        // Asked of the running factory, before any restart: the record's level indexes
        // are checked against it.
        m_LevelCount = game.m_LevelFactory ? game.m_LevelFactory->GetLevelsCount() : 0;
        if (game.RestartsScriptsOnLoad()) {
            // The record is read into a fresh script engine; the running one is put aside
            // whole until the record is known good, and comes back as it was otherwise.
            ScriptEngine::Park();
            ScriptEngine::Initialize();
            game.PrepareRestartedScripts();
            m_Restarted = true;
            // Nothing read may reach the factory: its script belongs to the engine put
            // aside, and a run of it in the new one would be lost with a damaged record.
            std::swap(m_Factory, game.m_LevelFactory);
        }
        if (Engine::SceneGraph* scene = Engine::SceneGraph::GetInstance()) {
            for (std::size_t i = 0; i < scene->GetChildCount(); ++i) m_SceneChildren.push_back(scene->GetChild(i));
        }
        m_PreviousLevel = GetCurrentLevel();
        // Objects read while the level is being read see what they would after the
        // game's reset for a load: no current level, empty engines, counters from the
        // start; a script of theirs cannot reach the running level meanwhile.
        SetCurrentLevel(nullptr);
        Collision2D::SetLayerIndexCounter(0);
        Collision2D::StaticCollisionCircle::ResetIdCounter();
        Collision2D::StaticCollisionLineSegment::ResetIdCounter();
        Collision2D::TileMap::ResetIdCounter();
        GameObject::ResetIdCounter();
        m_Collision.reset(new Collision2D::CollisionEngine());
        m_ScratchPhysics.reset(new Physics2D::PhysicsEngine(nullptr));
        m_Saved.physics.Apply();  // the scratch engine publishes nothing, but be sure
        InstallStagingServices(m_ScratchPhysics.get());
        // The HUD read becomes the process-wide one while it is read: its controls ask
        // the instance whether a load is under way.
        m_HUD.reset(new GUI::HUD());
    }

    ~SavedGameLoader() {
        if (!m_Committed) Abandon();
    }

    void InstallStagingServices(Physics2D::PhysicsEngine* physics) {
        GameServices services;
        services.collision = m_Collision.get();
        services.physics = physics;
        services.network = m_Game.m_Network;
        services.collisionActors = &m_Assets;
        SetGameServices(services);
    }

    bool Read(Core::File& file) {
        std::uint32_t count = 0;
        if (!Core::ReadCount(file, count, kMinimumActorRecord)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            m_Assets.push_back(new Collision2D::CollisionActor());
            if (!m_Assets.back()->Load(file)) return Fail(file);
        }
        if (!m_Collision->Load(file)) return Fail(file);

        file >> m_Level;
        if (file.HasFailed() || !m_Level) return Fail(file);

        std::uint8_t flags[4] = {};
        if (!file.ReadDouble(m_LastFrameDuration) || !file.ReadInt32(m_Width) || !file.ReadInt32(m_Height) ||
            !file.ReadUInt32(m_CurrentIndex) || !file.ReadUInt32(m_StartingIndex) || !file.ReadUInt32(m_TargetIndex) ||
            !file.ReadByte(flags[0]) || !file.ReadByte(flags[1]) || !file.ReadByte(flags[2]))
            return Fail(file);
        m_SwitchPending = flags[0] != 0 ? 1 : 0;
        m_OneWay = flags[1] != 0;
        // flags[2], whether the saving game was recording a replay, is not taken: a
        // recording is this session's, with its own snapshot and frames, which no saved
        // game holds.
        if (!CheckGameRecord(file, m_LevelCount, m_CurrentIndex, m_StartingIndex, m_TargetIndex, m_SwitchPending != 0,
                             m_LastFrameDuration))
            return Fail(file);

        if (!m_HUD->Load(file)) return Fail(file);
        m_Mouse = GUI::GetMousePosition();
        m_Depth = GUI::HUD::DepthCounter();

        Core::ReadString(file, m_Title);
        if (file.HasFailed()) return Fail(file);

        Core::Object* object = file.ReadObject();
        auto* camera = dynamic_cast<Camera*>(object);
        if (object != nullptr && camera == nullptr) {
            file.RefuseReadObject(object);
            return Fail(file);
        }
        m_Listener = camera;
        if (file.HasFailed()) return Fail(file);

        std::uint32_t physicsFlags[2] = {};
        if (!file.ReadUInt32(m_NextObjectIdentifier) || !file.ReadUInt32(physicsFlags[0]) ||
            !file.ReadUInt32(physicsFlags[1]))
            return Fail(file);
        m_ContactBuilder = physicsFlags[0] == 1;
        m_GameIsContactData = physicsFlags[1] == 1;

        file >> m_Physics;
        if (file.HasFailed() || !m_Physics) return Fail(file);
        // From here on objects read let go of their bodies in the engine they came with.
        InstallStagingServices(m_Physics.Get());
        // The random generator, so that a loaded game draws the numbers the saved one would.
        m_HasRandomState = RecordsCarryGameState(file);
        if (m_HasRandomState && !file.ReadUInt32(m_RandomState)) return Fail(file);
        m_Game.m_LevelBeingLoaded = m_Level.Get();
        const bool application = m_Game.LoadApplicationRecord(file);
        m_Game.m_LevelBeingLoaded = nullptr;
        if (!application || file.HasFailed()) return Fail(file);
        if (file.GetBytesLeft() != 0) return Fail(file);
        m_ReadPhysics.reset(new Physics2D::PhysicsSettingsSnapshot());
        m_ReadState.reset(new ProcessState());
        return true;
    }

    bool Fail(Core::File& file) {
        file.SetFailed();
        return false;
    }

    // Drops what was read while the services still point at its engines, then puts back
    // everything the read changed.
    void Abandon() {
        if (m_Physics) InstallStagingServices(m_Physics.Get());
        if (m_Level) {
            m_Level->TearDown();
            m_Level = nullptr;
        }
        if (m_Restarted) {
            // What the new engine's scripts still hold goes while the engines it was read
            // into are installed; then the running scripts come back untouched.
            ScriptEngine::RestoreParked();
            std::swap(m_Factory, m_Game.m_LevelFactory);
        }
        m_Listener = nullptr;
        m_Physics = nullptr;
        m_Collision.reset();
        m_ScratchPhysics.reset();
        Collision2D::DeleteCollisionAssets(m_Assets);
        m_HUD.reset();
        if (m_Game.m_HUD != nullptr) m_Game.m_HUD->Publish();
        m_Saved.Apply();
        GUI::SetMousePosition(m_Saved.mouse);
        if (Engine::SceneGraph* scene = Engine::SceneGraph::GetInstance()) {
            scene->RemoveAllChildren();
            for (const Engine::NodePtr& child : m_SceneChildren) scene->AddChild(child);
        }
        m_Game.InstallServices();
        SetCurrentLevel(m_PreviousLevel);
    }

    // Ends the running level and engines as a level switch does, and puts what was read
    // in their places.
    void Commit() {
        Game& game = m_Game;
        // The old level's objects let go of their collision objects and bodies in the
        // engines they were made in.
        m_Saved.Apply();
        game.InstallServices();
        SetCurrentLevel(m_PreviousLevel);

        if (game.m_HUD != nullptr) {
            game.m_HUD->Publish();
            game.m_HUD->Clear();
            delete game.m_HUD;
        }
        game.m_HUD = m_HUD.release();
        game.m_HUD->Publish();

        if (game.m_CurrentLevel) {
            game.m_CurrentLevel->EndAllObjects();
            game.m_CurrentLevel->OnEnd();
            game.m_CurrentLevel->TearDown();
            game.ReleaseCurrentLevel();
        }
        if (m_Restarted) {
            // The old scripts go with the old level, while the engines its objects were
            // made in are still installed for whatever their scripts held.
            ScriptEngine::DiscardParked();
            std::swap(m_Factory, game.m_LevelFactory);
        }
        game.GetKeyboard()->Reset();
        game.GetMouse()->Reset();
        game.ReleaseCollisionAssets();
        if (game.m_LevelFactory) game.m_LevelFactory->Reload();

        delete game.m_CollisionEngine;
        game.m_CollisionEngine = m_Collision.release();
        delete game.m_PhysicsEngine;
        // The game owns its engine outright, uncounted, as the one it was built with.
        game.m_PhysicsEngine = m_Physics.Get();
        game.m_PhysicsEngine->AddReference();
        m_Physics = nullptr;
        game.m_PhysicsEngine->RemoveReference();
        game.m_PhysicsEngine->SetContactListUpdate(m_ContactBuilder ? &Game::BuildContacts : nullptr);
        game.m_PhysicsEngine->SetContactListUpdateData(m_GameIsContactData ? &game : nullptr);
        game.m_CollisionAssets.swap(m_Assets);
        m_ScratchPhysics.reset();
        game.InstallServices();

        // The old level's teardown emptied the scene; the layers read hang there again.
        if (Engine::SceneGraph* scene = Engine::SceneGraph::GetInstance()) {
            scene->RemoveAllChildren();
            for (std::uint32_t i = 0; i < m_Level->GetLayersCount(); ++i)
                if (Layer* layer = m_Level->GetLayer(i)) scene->AddChild(Engine::NodePtr(&layer->GetGroup()));
        }
        game.m_DrawingToSize = true;
        game.m_CurrentLevel = m_Level;
        SetCurrentLevel(m_Level.Get());
        m_Level = nullptr;

        // What the read left in the shared values, as the record had it.
        m_ReadState->Apply();
        m_ReadPhysics->Apply();
        GUI::HUD::DepthCounter() = m_Depth;
        GUI::SetMousePosition(m_Mouse);

        game.m_LastFrameDuration = m_LastFrameDuration;
        game.m_ResolutionWidth = m_Width;
        game.m_ResolutionHeight = m_Height;
        game.m_CurrentLevelIndex = m_CurrentIndex;
        game.m_StartingLevelIndex = m_StartingIndex;
        game.m_TargetLevelIndex = m_TargetIndex;
        game.m_SwitchPending = m_SwitchPending;
        Game::SetOneWayCollision(m_OneWay);
        game.GetWindow()->SetTitle(m_Title.c_str());
        // A camera that no layer holds would not outlive this load.
        Camera* listener = m_Listener.Get();
        if (listener != nullptr && listener->GetReferenceCount() == 1) listener = nullptr;
        m_Listener = nullptr;
        Camera::SetActiveListener(listener);
        GameObject::SetIdCounter(m_NextObjectIdentifier);
        RelinkBodies();
        game.m_TimeStamp = Core::GetTime();
        game.CommitApplicationRecord();
        m_Committed = true;
        RebuildLoadedObjects();
        // Last: whatever the commit made drew nothing the game will draw.
        if (m_HasRandomState) Core::SRand(m_RandomState);
    }

    // Identifier order within each layer, layers in order: the same every load; then the
    // level itself.
    void RebuildLoadedObjects() {
        Level* level = m_Game.m_CurrentLevel.Get();
        std::vector<GameObject*> objects;
        for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i)
            if (const Layer* layer = level->GetLayer(i)) layer->CollectGameObjects(objects);
        // Held while they rebuild: a rebuild may remove another object.
        std::vector<Core::SmartPointer<GameObject>> held(objects.begin(), objects.end());
        for (const auto& object : held) object->RebuildAfterLoad();
        for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i)
            if (Layer* layer = level->GetLayer(i)) layer->RedrawCollisionDataAfterLoad();
        level->RebuildAfterLoad();
    }

    // Every body that a game object of the level owns gets the object's callbacks and
    // the object as its data. Objects still waiting to enter their layer own bodies too;
    // a body that no object owns (a script's own) is left as it was read.
    void RelinkBodies() {
        Level* level = m_Game.m_CurrentLevel.Get();
        Physics2D::PhysicsEngine* physics = m_Game.m_PhysicsEngine;
        std::vector<GameObject*> owners(physics->GetBodySlotCount() + 1, nullptr);
        auto consider = [&](GameObject* object) {
            if (object == nullptr) return;
            const std::int32_t id = object->GetPhysicsId();
            if (id > 0 && static_cast<std::size_t>(id) < owners.size()) owners[static_cast<std::size_t>(id)] = object;
        };
        for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) {
            const Layer* layer = level->GetLayer(i);
            if (layer == nullptr) continue;
            for (const auto& entry : layer->GetUpdateSet()) consider(entry.second.Get());
            for (const auto& object : layer->GetPendingAdditions()) consider(object.Get());
        }
        for (std::size_t id = 1; id < owners.size(); ++id) {
            const Core::SmartPointer<Physics2D::RigidBody> body = physics->GetRigidBody(static_cast<int>(id));
            if (!body || owners[id] == nullptr) continue;
            body->SetUpdateCallback(&GameObject::RigidBodyUpdated);
            body->SetPostCollisionUpdateCallback(&GameObject::RigidBodyCollided);
            body->SetData(owners[id]);
        }
    }

    Game& m_Game;
    std::uint32_t m_LevelCount = 0;
    // The script engine was restarted for the read; the factory waits aside meanwhile.
    bool m_Restarted = false;
    Core::SmartPointer<LevelFactory> m_Factory;
    ProcessState m_Saved;
    std::vector<Engine::NodePtr> m_SceneChildren;
    Level* m_PreviousLevel = nullptr;
    std::unique_ptr<Collision2D::CollisionEngine> m_Collision;
    std::unique_ptr<Physics2D::PhysicsEngine> m_ScratchPhysics;
    std::unique_ptr<GUI::HUD> m_HUD;
    // Owned, with their animations and frames, until they become the game's.
    std::vector<Collision2D::CollisionActor*> m_Assets;
    Core::SmartPointer<Level> m_Level;
    Core::SmartPointer<Camera> m_Listener;
    Core::SmartPointer<Physics2D::PhysicsEngine> m_Physics;
    std::unique_ptr<Physics2D::PhysicsSettingsSnapshot> m_ReadPhysics;
    std::unique_ptr<ProcessState> m_ReadState;
    double m_LastFrameDuration = 0.0;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::uint32_t m_CurrentIndex = 0;
    std::uint32_t m_StartingIndex = 0;
    std::uint32_t m_TargetIndex = 0;
    std::uint8_t m_SwitchPending = 0;
    bool m_OneWay = false;
    Math::Point2D m_Mouse;
    float m_Depth = 0.0f;
    Core::String m_Title;
    std::uint32_t m_NextObjectIdentifier = 0;
    bool m_ContactBuilder = false;
    bool m_GameIsContactData = false;
    bool m_HasRandomState = false;
    std::uint32_t m_RandomState = 0;
    bool m_Committed = false;
};

// ---------------------------------------------------------------------------------------
// The record

void Game::Save(Core::File& file) {
    // Writing makes engine objects on the way (bounding volumes draw their debug colours
    // from the generator): the game's numbers are kept as they were, so a save never
    // changes what the game does next.
    const std::uint32_t randomState = Core::GetRandState();
    file.WriteUInt32(static_cast<std::uint32_t>(m_CollisionAssets.size()));
    for (const Collision2D::CollisionActor* actor : m_CollisionAssets) actor->Save(file);
    m_CollisionEngine->Save(file);
    file.WriteObject(m_CurrentLevel.Get());
    CheckGameRecord(file, m_LevelFactory ? m_LevelFactory->GetLevelsCount() : 0, m_CurrentLevelIndex,
                    m_StartingLevelIndex, m_TargetLevelIndex, m_SwitchPending != 0, m_LastFrameDuration);
    file.WriteDouble(m_LastFrameDuration);
    file.WriteInt32(m_ResolutionWidth);
    file.WriteInt32(m_ResolutionHeight);
    file.WriteUInt32(m_CurrentLevelIndex);
    file.WriteUInt32(m_StartingLevelIndex);
    file.WriteUInt32(m_TargetLevelIndex);
    file.WriteByte(m_SwitchPending);
    file.WriteByte(GetOneWayCollision() ? 1 : 0);
    file.WriteByte(m_Recording);
    m_HUD->Save(file);
    Core::WriteString(file, Core::String(GetWindow()->GetTitle()));
    Camera::SaveActiveListener(file);
    file.WriteUInt32(GameObject::GetIdCounter());
    // The callback's address is compared through a variable: the build warns about
    // comparing a function's address with itself otherwise.
    const Physics2D::ContactListUpdate builder = &Game::BuildContacts;
    file.WriteUInt32(m_PhysicsEngine->GetContactListUpdate() == builder ? 1 : 0);
    file.WriteUInt32(m_PhysicsEngine->GetContactListUpdateData() == this ? 1 : 0);
    file.WriteObject(m_PhysicsEngine);
    file.WriteUInt32(randomState);
    SaveApplicationRecord(file);
    Core::SRand(randomState);
}

void Game::Load(Core::File& file) { LoadGame(file); }

bool Game::LoadGame(Core::File& file) {
    // The record is read whole first: objects the read makes and the stream alone holds
    // must go while the engines they were read into are still the ones installed.
    const std::uint64_t left = file.GetBytesLeft();
    if (file.HasFailed() || left > kMaximumSaveFileSize) {
        file.SetFailed();
        return false;
    }
    // Bytes already in memory are read where they are, not copied once more.
    if (auto* borrowed = dynamic_cast<Core::BorrowedBytesFile*>(&file)) {
        const bool loaded = LoadGameFromBytes(*this, borrowed->GetBytesAhead(), static_cast<std::size_t>(left),
                                              file.GetRecordVersion());
        borrowed->SkipToEnd();
        if (!loaded) file.SetFailed();
        return loaded;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(left));
    if (!bytes.empty()) file.Read(bytes.data(), bytes.size());
    if (file.HasFailed()) return false;
    if (!LoadGameFromBytes(*this, bytes.data(), bytes.size(), file.GetRecordVersion())) {
        file.SetFailed();
        return false;
    }
    return true;
}

SaveRecordOutcome SaveGameToRecord(Game& game, std::vector<std::uint8_t>& out, std::size_t limit,
                                   std::string* refusal) {
    out.clear();
    if (refusal != nullptr) refusal->clear();
    if (game.IsShutDown() || game.GetCurrentLevel() == nullptr || game.GetHUD() == nullptr)
        return SaveRecordOutcome::kNoLevel;
    Core::MemoryFile file;
    file.SetWriteLimit(limit);
    game.Save(file);
    if (file.ReachedWriteLimit()) return SaveRecordOutcome::kTooLarge;
    if (!file.GetRefusal().empty()) {
        if (refusal != nullptr) *refusal = file.GetRefusal();
        return SaveRecordOutcome::kRefused;
    }
    if (file.HasFailed()) return SaveRecordOutcome::kFailed;
    out.assign(file.GetData(), file.GetData() + file.GetSize());
    return SaveRecordOutcome::kMade;
}

bool SaveGameToBytes(Game& game, std::vector<std::uint8_t>& out, std::string* refusal) {
    return SaveGameToRecord(game, out, kLargestSavedRecord, refusal) == SaveRecordOutcome::kMade;
}

SaveWriteResult SaveGameToFile(Game& game, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string refusal;
    const SaveRecordOutcome outcome = SaveGameToRecord(game, bytes, kLargestSavedRecord, &refusal);
    if (outcome != SaveRecordOutcome::kMade) {
        SaveWriteResult result;
        // Written, a record past the bound, or one with a value the load refuses, would be
        // refused by every load: nothing is saved that cannot load.
        if (outcome == SaveRecordOutcome::kRefused)
            result.failure = "a load would refuse it: " + refusal;
        else if (outcome == SaveRecordOutcome::kTooLarge)
            result.failure = "the game's record is more than the " + std::to_string(kMaximumSaveFileSize >> 20) +
                             " MiB a saved game may take";
        else
            result.failure = outcome == SaveRecordOutcome::kNoLevel ? "the game has no level to save"
                                                                    : "the game's record could not be written";
        // Nothing was written: a save already there is untouched.
        result.hadPrevious = IsPlainSaveFile(path);
        return result;
    }
    AppendSeal(bytes, kSavedGameSeal);
    return WriteSaveFileAtomically(path, bytes.data(), bytes.size());
}

bool LoadGameFromFileBytes(Game& game, const std::uint8_t* data, std::size_t size, std::string& reason) {
    const SealCheck check = CheckSeal(data, size, kSavedGameSeal);
    if (check.outcome == SealCheck::kRefused) {
        reason = check.reason;
        return false;
    }
    std::string refusal;
    if (!LoadGameFromBytes(game, data, check.recordSize, check.version, &refusal)) {
        // A sealed record was written whole; a value in it that play cannot give was put
        // there afterwards, and the refusal names it.
        if (!refusal.empty())
            reason = refusal;
        else
            reason = check.outcome == SealCheck::kSealed
                         ? "its record does not read back (changed after it was written, or written by a "
                           "different build)"
                         : "it is damaged or not a saved game";
        return false;
    }
    return true;
}

bool LoadGameFromBytes(Game& game, const std::uint8_t* data, std::size_t size, std::uint32_t recordVersion,
                       std::string* refusal) {
    if (refusal != nullptr) refusal->clear();
    if (game.IsShutDown() || game.GetHUD() == nullptr || game.GetPhysicsEngine() == nullptr || data == nullptr ||
        size == 0)
        return false;
    SavedGameLoader loader(game);
    bool read = false;
    {
        Core::BorrowedBytesFile file(data, size);
        file.SetRecordVersion(recordVersion);
        read = loader.Read(file);
        if (!read && refusal != nullptr) *refusal = file.GetRefusal();
        // Leaving the scope frees what only the stream held, into the engines read.
    }
    if (!read) return false;  // the loader puts everything back
    loader.Commit();
    return true;
}

// ---------------------------------------------------------------------------------------
// Requests and the frame step

bool Game::RequestSave(const Core::String& name) {
    if (m_Network->IsNetworkGame() || !IsValidSaveName(name)) return false;
    m_PendingCommand = 1;
    m_SavePath = Core::String(GetSavePath(GetStoredSaveName(name)).c_str());
    return true;
}

bool Game::RequestLoad(const Core::String& name) {
    if (m_Network->IsNetworkGame() || !IsValidSaveName(name)) return false;
    m_PendingCommand = 2;
    m_LoadPath = Core::String(GetSavePath(GetStoredSaveName(name)).c_str());
    return true;
}

void Game::ProcessSaveLoad() {
    if (m_PendingCommand == 1) {
        const std::string path(m_SavePath.c_str());
        m_SavePath.clear();
        const SaveWriteResult saved = SaveGameToFile(*this, path);
        m_LastSaveLoadResult = saved ? Saved : SaveFailed;
        if (!saved)
            std::fprintf(stderr, "The game could not be saved to %s: %s.\n", path.c_str(),
                         DescribeWriteFailure(saved).c_str());
    } else if (m_PendingCommand == 2) {
        const std::string path(m_LoadPath.c_str());
        m_LoadPath.clear();
        std::vector<std::uint8_t> bytes;
        const SaveReadResult read = ReadSaveFile(path, kMaximumSaveFileSize, bytes);
        if (!read.read) {
            // A save that is not there leaves the game as it is, without a word.
            m_LastSaveLoadResult = LoadFailed;
            if (!read.missing)
                std::fprintf(stderr, "The saved game %s could not be read: %s. The game goes on as it was.\n",
                             path.c_str(), read.failure.c_str());
            return;
        }
        std::string reason;
        const bool loaded = LoadGameFromFileBytes(*this, bytes.data(), bytes.size(), reason);
        m_LastSaveLoadResult = loaded ? Loaded : LoadFailed;
        if (!loaded)
            std::fprintf(stderr, "The saved game %s was not loaded: %s. The game goes on as it was.\n", path.c_str(),
                         reason.c_str());
        else
            EndReplayRecordingAtLoad(path);
    }
    // Command 4 (the snapshot that starts a replay) belongs to the replays.
}

// ---------------------------------------------------------------------------------------
// The save directory

void Game::ListSaveDirectory(Core::StringVector& names) const {
    const std::string directory = GetSaveDirectory();
    Core::StringVector entries;
    PAL::ListDirectory(directory.c_str(), entries);
    for (const Core::String& entry : entries) {
        // Temporary files of a save being written start with a dot; no save name does.
        // Links are not listed: a load never reads through one.
        if (entry.empty() || entry[0] == '.') continue;
        if (!IsPlainSaveFile(directory + "/" + entry.c_str())) continue;
        names.push_back(entry);
    }
}

void Game::ListSavedGameNames(Core::StringVector& names) const {
    names.clear();
    Core::StringVector listed;
    ListSaveDirectory(listed);
    for (const Core::String& name : listed)
        if (!EndsWithSaveSuffix(name, kSnapshotSuffix) && !EndsWithSaveSuffix(name, kReplayDataSuffix))
            names.push_back(name);
}

void Game::ListReplayNames(Core::StringVector& names) const {
    names.clear();
    Core::StringVector listed;
    ListSaveDirectory(listed);
    for (const Core::String& name : listed) {
        Core::String replay;
        if (EndsWithSaveSuffix(name, kReplayDataSuffix, &replay)) names.push_back(replay);
    }
}

} // namespace Kelvane
