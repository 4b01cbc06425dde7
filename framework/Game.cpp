/*
 * Owns the engines, drives one level at a time through a fixed frame order and takes everything
 * apart at the end. The first Update builds the starting level; later ones hand FrameStep the
 * length of the previous frame. GoToLevel only records a level change, which is carried out when
 * FrameStep reaches ProcessLevelSwitch, before the level is updated. Framework code reaches the
 * engines through a services table, which is reinstalled when the network changes and cleared
 * before the engines are deleted. After Shutdown or a failed level build, Update does nothing.
 */
#include "framework/Game.h"

#include "audio/JukeBoxHost.h"
#include "audio/SoundEngine.h"
#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "core/Clock.h"
#include "core/ErrorReport.h"
#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/Level.h"
#include "framework/script/ScriptEngine.h"
#include "gui/HUD.h"
#include "physics/PhysicsEngine.h"
#include "platform/FileSystem.h"
#include "platform/HeapTuning.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kelvane {

namespace {

Game* g_Game = nullptr;
// Kept outside the Game object, so the setting is not touched by a level switch.
bool g_OneWayCollision = false;

constexpr int kDefaultSoundDevice = -1;
constexpr int kSoundStreamPeriod = 30;  // ms
constexpr int kInverseDistanceClamped = 2;
constexpr float kMaximumMasterVolume = 10.0f;

// Asks the game for its sound engine at each call instead of keeping a pointer. It holds a
// reference to the game, which owns it.
class GameJukeBoxHost : public JukeBoxHost {
public:
    explicit GameJukeBoxHost(Game& game) : m_Game(game) {}
    SoundEngine* GetSoundEngine() override { return m_Game.GetSoundEngine(); }
    Core::String GetDirectory() override { return PAL::GetExecutableDirectory(); }

private:
    Game& m_Game;
};

// A free function, so that its address can go into the services table. It copes with there being
// no game or no level.
Core::String CurrentLevelName() {
    Level* level = g_Game != nullptr ? g_Game->GetCurrentLevel() : nullptr;
    return level != nullptr ? level->GetName() : Core::String();
}

} // namespace

Game::Game(LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startingLevel)
    : Engine::RenderingApplication(settings) {
    // Before any level loads: its textures must go back to the system when it ends.
    PAL::TuneHeapForLevels();
    m_HUD = ENGINE_NEW GUI::HUD();
    g_Game = this;
    m_LevelFactory = factory;
    m_TimeStamp = Core::GetTime();
    m_LastFrameDuration = 0.0;
    m_SceneGraph = ENGINE_NEW Engine::SceneGraph(GetRenderer());
    const std::uint32_t count = m_LevelFactory ? m_LevelFactory->GetLevelsCount() : 0;
    // An index out of range falls back to the first level: with 5 levels, 7 becomes 0. Without a
    // factory the count is 0, so the result is 0 too.
    m_StartingLevelIndex = startingLevel < count ? startingLevel : 0;
    m_CurrentLevelIndex = m_StartingLevelIndex;
    m_CollisionEngine = ENGINE_NEW Collision2D::CollisionEngine();
    m_PhysicsEngine = ENGINE_NEW Physics2D::PhysicsEngine();
    // The callback is a plain function pointer, so the game itself travels separately as its data.
    m_PhysicsEngine->SetContactListUpdate(&Game::BuildContacts);
    m_PhysicsEngine->SetContactListUpdateData(this);
    m_SoundEngine = ENGINE_NEW SoundEngine();
    m_SoundEngine->Initialize(kDefaultSoundDevice, kSoundStreamPeriod);
    m_SoundEngine->SetDistanceModel(kInverseDistanceClamped);
    // The network layer of the application, when one was installed; else none.
    if (NetworkFactory factory = GetNetworkFactory()) m_OwnNetwork = factory();
    // m_Network is never left null: the built-in stand-by object takes the place of a real layer,
    // so the calls in this class need no test.
    m_Network = m_OwnNetwork ? m_OwnNetwork.get() : &m_NoNetwork;
    m_Network->SetGameEvents(this);
    m_ResolutionWidth = settings.width;
    m_ResolutionHeight = settings.height;
    m_JukeBoxHost.reset(ENGINE_NEW GameJukeBoxHost(*this));
    SetJukeBoxHost(m_JukeBoxHost.get());
    // Comes after the engines and the network exist, because the table copies their pointers.
    InstallServices();
}

Game::~Game() {
    if (!m_ShutDown) Shutdown();
    // Shutdown has already deleted the HUD and set this to null, in which case the delete does
    // nothing.
    delete m_HUD;
    m_HUD = nullptr;
    m_CurrentLevel = nullptr;
    m_SceneGraph = nullptr;
    m_LevelFactory = nullptr;
    if (g_Game == this) g_Game = nullptr;
}

int Game::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

Game* Game::GetInstance() { return g_Game; }

void Game::SetScript(LuaScript* script) {
    m_Script = script;
    // The generation is stored with the pointer so that GetScript can tell when the script engine
    // has moved on. A script set in generation 3 reads as null in generation 4, and the old
    // pointer is not handed out.
    m_ScriptGeneration = ScriptEngine::GetGeneration();
}

LuaScript* Game::GetScript() const {
    return m_ScriptGeneration == ScriptEngine::GetGeneration() ? m_Script : nullptr;
}

void Game::InstallServices() {
    GameServices services;
    services.collision = m_CollisionEngine;
    services.physics = m_PhysicsEngine;
    services.network = m_Network;
    services.collisionActors = &m_CollisionAssets;
    services.currentLevelName = &CurrentLevelName;
    SetGameServices(services);
}

void Game::SetNetwork(NetworkServices* network) {
    // The outgoing layer is unhooked before the pointer changes, so it no longer reports to this
    // game.
    m_Network->SetGameEvents(nullptr);
    m_Network = network != nullptr ? network : &m_NoNetwork;
    // After Shutdown only the pointer changes; hooking up events or installing services again
    // would expose engines that are already deleted.
    if (m_ShutDown) return;
    m_Network->SetGameEvents(this);
    InstallServices();
}

// ---------------------------------------------------------------------------------------
// Frames

bool Game::BuildCurrentLevel() {
    Level* level = m_LevelFactory ? m_LevelFactory->CreateLevel(m_CurrentLevelIndex) : nullptr;
    if (level == nullptr) {
        // Nothing can run without a level: say so and end the run instead of stepping a
        // game that has none.
        const std::string text = "The level " + std::to_string(m_CurrentLevelIndex) + " could not be created.";
        PAL::ShowMessageBox("Script Error", text.c_str(), PAL::IconError, PAL::ButtonsOK);
        // Makes later Update calls return at once, so the build is not tried and the message not
        // shown again on each frame.
        m_Failed = true;
        Engine::Application::Exit();
        return false;
    }
    m_CurrentLevel = level;
    SetCurrentLevel(level);
    ++m_LevelsBuilt;
    m_DrawingToSize = true;
    return true;
}

void Game::ReleaseCurrentLevel() {
    if (GetCurrentLevel() == m_CurrentLevel.Get()) SetCurrentLevel(nullptr);
    m_CurrentLevel = nullptr;
}

void Game::Update() {
    if (m_Failed || m_ShutDown) return;
    if (!m_CurrentLevel) {
        if (!BuildCurrentLevel()) return;
        OnStart();
        if (m_CurrentLevel) m_CurrentLevel->OnStart();
        // Stamped again after loading, so the time spent building the level does not count as part
        // of a frame.
        m_TimeStamp = Core::GetTime();
    }
    // Clock values are in milliseconds and the step in seconds: 16 ms becomes 0.016. The duration
    // starts at 0, so the call that builds the first level runs no step.
    float dt = static_cast<float>(m_LastFrameDuration / 1000.0);
    if (dt != 0.0f) FrameStep(dt);
    const double now = Core::GetTime();
    m_LastFrameDuration = now - m_TimeStamp;
    // Reuses the value read above, so no time is lost between one frame's end and the next one's
    // start.
    m_TimeStamp = now;
}

void Game::FrameStep(float dt) {
    Step("replay write");
    ProcessReplayWrite();
    Step("replay read");
    ProcessReplayRead();
    Step("save load");
    ProcessSaveLoad();
    m_PendingCommand = 0;
    Step("level switch");
    ProcessLevelSwitch();
    // A failed switch leaves no current level, and the rest of the step uses m_CurrentLevel
    // without testing it.
    if (m_Failed) return;
    // The mouse is not updated while a replay plays. The keyboard still is, ahead of the replay's
    // own frame.
    if (m_Playing == 0) {
        Step("mouse");
        GetMouse()->Update();
    }
    Step("keyboard");
    GetKeyboard()->Update();
    if (m_Playing != 0) {
        Step("replay play");
        PlayReplayFrame(dt);
    }
    Step("hud update");
    m_HUD->Update(dt);
    Step("replay record");
    RecordReplayFrame(dt);
    Step("pre level update");
    PreLevelUpdate(dt);
    Step("level");
    m_CurrentLevel->FrameUpdate(dt);
    m_CurrentLevel->RunPostUpdateHook1(dt);
    m_CurrentLevel->RunPostUpdateHook2(dt);
    Step("physics");
    // Physics has two turns, one before the collision pass and one after it, so its second turn
    // can work with this frame's collisions.
    m_PhysicsEngine->Update(dt);
    Step("collision");
    m_CollisionEngine->Update(dt);
    Step("post collision update");
    PostCollisionUpdate(dt);
    Step("contacts");
    m_PhysicsEngine->PostCollisionUpdate(dt);
    // The network layer clears its remote keyboards, pumps its sessions and refreshes the
    // found-session list here.
    Step("network");
    m_Network->FrameStep(dt);
    m_Network->UpdateOnlineSessions();
    Step("node transforms");
    m_CurrentLevel->UpdateNodeTransforms();
    Step("scene");
    m_SceneGraph->UpdateScene(dt);
    if (m_CurrentLevel->GetClearBackBuffer()) {
        Step("clear");
        m_SceneGraph->ClearScreen(m_CurrentLevel->GetClearColor());
    }
    // A level's objects join its layers at its first update, a loaded level's too: once
    // they have, before its first draw, the render queue is sized for all of them.
    if (m_DrawingToSize) {
        m_SceneGraph->ReserveDrawing();
        m_DrawingToSize = false;
    }
    Step("viewports");
    m_CurrentLevel->RenderViewports(dt);
    Step("hud draw");
    // Drawn after the viewports, so that the HUD lies on top of the level.
    m_HUD->Draw();
}

// Saved games are in SavedGame.cpp, replays in GameReplay.cpp.

void Game::ProcessLevelSwitch() {
    if (m_SwitchPending == 0) return;
    m_HUD->Clear();
    if (m_CurrentLevel) {
        // Objects end first, then the level, and only then is it torn down, so both end steps
        // still run on a level that is whole.
        m_CurrentLevel->EndAllObjects();
        m_CurrentLevel->OnEnd();
        m_CurrentLevel->TearDown();
        ReleaseCurrentLevel();
    }
    m_CollisionEngine->Clear();
    m_PhysicsEngine->Reset();
    m_SoundEngine->ReleaseAll();
    GetKeyboard()->Reset();
    GetMouse()->Reset();
    ReleaseCollisionAssets();
    // Changed only after the old level has ended, so its end handlers still see their own index.
    m_CurrentLevelIndex = m_TargetLevelIndex;
    // The factory is not tested because GoToLevel refuses to record a switch without one.
    m_LevelFactory->Reload();
    // The old level's scripts and the factory's previous run are garbage now: collected
    // before the next level loads, whatever their values still hold goes now, not
    // whenever the incremental collector reaches it during the next level.
    ScriptEngine::CollectGarbage();
    // The network layer forgets its base network objects here.
    m_Network->LevelSwitchStarting();
    GameObject::ResetIdCounter();
    // Cleared before the new level is built, so a GoToLevel call made while it loads or starts
    // stays pending for the next frame instead of being lost.
    m_SwitchPending = 0;
    if (!BuildCurrentLevel()) return;
    m_CurrentLevel->OnStart();
    // A client tells the host that it has switched here (the network layer's message 16).
    m_Network->LevelSwitchDone();
    // Leaves the loading time out of the duration that Update measures after this step.
    m_TimeStamp = Core::GetTime();
}

void Game::Shutdown() {
    if (m_ShutDown) return;
    // Set before any work, so a second call made during the shutdown returns at once.
    m_ShutDown = true;
    delete m_HUD;
    m_HUD = nullptr;
    // The session ends unheard: the level's script is not called while the game comes apart.
    m_Network->SetGameEvents(nullptr);
    m_Network->NetworkShutdown();
    if (m_CurrentLevel) {
        m_CurrentLevel->EndAllObjects();
        m_CurrentLevel->OnEnd();
        OnEnd();
        m_CurrentLevel->TearDown();
        ReleaseCurrentLevel();
    }
    ReleaseCollisionAssets();
    m_LevelFactory = nullptr;
    // The table holds raw pointers to the engines deleted below, so it has to be emptied first.
    ClearGameServices();
    // Another host may have been installed since; only this game's own is removed.
    if (GetJukeBoxHost() == m_JukeBoxHost.get()) SetJukeBoxHost(nullptr);
    // Moved to the built-in object before the owned layer is destroyed, so the pointer does not
    // dangle.
    m_Network = &m_NoNetwork;
    m_OwnNetwork.reset();
    delete m_SoundEngine;
    m_SoundEngine = nullptr;
    delete m_PhysicsEngine;
    m_PhysicsEngine = nullptr;
    delete m_CollisionEngine;
    m_CollisionEngine = nullptr;
    m_ReplayFrames.clear();
    m_ReplayFrames.shrink_to_fit();
    // Managed objects go whatever their count: the game was given them to delete.
    const std::vector<GameObject*> managed = std::move(m_ManagedObjects);
    m_ManagedObjects.clear();
    m_ManagedObjectNames.clear();
    // The list was moved to a local and the members emptied first, so a destructor that calls back
    // into the game does not find objects that are being deleted.
    for (GameObject* object : managed) delete object;
}

// ---------------------------------------------------------------------------------------
// Levels

void Game::GoToLevel(std::uint32_t index) {
    // With 5 levels, 4 is the last index accepted. A refused index leaves an earlier request in
    // place.
    if (!m_LevelFactory || index >= m_LevelFactory->GetLevelsCount()) return;
    m_TargetLevelIndex = index;
    // Nothing is switched here, so a running level can call this safely from its own update. If
    // several calls come before the switch, the last one wins.
    m_SwitchPending = 1;
}

void Game::GoToLevelByName(const Core::String& name) {
    std::uint32_t index = 0;
    if (!m_LevelFactory || !m_LevelFactory->GetLevelIndexFromName(name, index)) return;
    GoToLevel(index);
}

// ---------------------------------------------------------------------------------------
// Assets, managed objects, sound

void Game::AddCollisionAsset(Collision2D::CollisionActor* actor) {
    if (actor == nullptr) return;
    if (std::find(m_CollisionAssets.begin(), m_CollisionAssets.end(), actor) != m_CollisionAssets.end()) return;
    m_CollisionAssets.push_back(actor);
}

void Game::ReleaseCollisionAssets() {
    // Nothing else frees the animations and frames a script built for its actors; shared
    // ones go once.
    std::vector<Collision2D::CollisionActor*> assets = std::move(m_CollisionAssets);
    // A moved-from vector has no guaranteed content, and the services table points at this very
    // member, so it is emptied explicitly.
    m_CollisionAssets.clear();
    Collision2D::DeleteCollisionAssets(assets);
}

void Game::AddManagedObject(GameObject* object, const Core::String& name) {
    if (object == nullptr) return;
    // Shutdown deletes every entry, so an object listed twice would be deleted twice. A repeated
    // add also keeps the first name.
    if (std::find(m_ManagedObjects.begin(), m_ManagedObjects.end(), object) != m_ManagedObjects.end()) return;
    m_ManagedObjects.push_back(object);
    // Names run parallel to the objects: the same index must refer to the same object in both
    // lists.
    m_ManagedObjectNames.push_back(name);
}

void Game::SetMasterVolume(float volume) {
    // A NaN would pass through the min and max below unchanged, because its comparisons are false.
    if (std::isnan(volume)) return;
    // Limits the volume to 0 to 10: 25 becomes 10 and -1 becomes 0.
    volume = std::min(std::max(volume, 0.0f), kMaximumMasterVolume);
    if (m_SoundEngine != nullptr) m_SoundEngine->SetListenerGain(volume);
}

float Game::GetMasterVolume() const { return m_SoundEngine != nullptr ? m_SoundEngine->GetListenerGain() : 0.0f; }

// ---------------------------------------------------------------------------------------
// Network

bool Game::StartNetwork(const Core::String& gameName) {
    // The result is ignored here, while HostNetwork gives up if the old session cannot be closed.
    m_Network->NetworkShutdown();
    if (!m_Network->StartSession(false, Core::String(), Core::String())) return false;
    m_Network->SetGameName(gameName);
    return true;
}

bool Game::HostNetwork(const Core::String& sessionName, const Core::String& playerName, const Core::String& password,
                       std::int32_t maximumPlayers) {
    if (!m_Network->NetworkShutdown()) return false;
    if (!m_Network->StartSession(true, sessionName, password)) return false;
    return m_Network->HostSession(playerName, maximumPlayers);
}

bool Game::JoinNetwork(const Core::String& playerName, lua_State* state, int sessionIndex,
                       const Core::String& password) {
    return m_Network->JoinNetworkGame(playerName, state, sessionIndex, password);
}

// ---------------------------------------------------------------------------------------
// Contacts

bool Game::ContactFilter(GameObject*, GameObject*, float& restitution, float& friction) {
    // Neither object is looked at: every pair is accepted with the default restitution and
    // friction.
    restitution = kDefaultRestitution;
    friction = kDefaultFriction;
    return true;
}

void Game::SetOneWayCollision(bool oneWay) { g_OneWayCollision = oneWay; }
bool Game::GetOneWayCollision() { return g_OneWayCollision; }

} // namespace Kelvane
