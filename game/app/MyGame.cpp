#include "game/app/MyGame.h"

#include "bindings/ScriptBindings.h"
#include "core/File.h"
#include "framework/CollisionData.h"
#include "framework/FindObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "framework/StateFields.h"
#include "game/world/RecordBounds.h"
#include "framework/script/ScriptEngine.h"
#include "game/app/MyGameLevelsManagementSM.h"
#include "game/app/ScreenSprites.h"
#include "game/player/CharacterClass_S2.h"
#include "game/world/MonkeyClass.h"
#include "input/KeyCodes.h"
#include "physics/PhysicsEngine.h"
#include "platform/FileSystem.h"

#include <cmath>

namespace {

using Kelvane::FindObject;
using Kelvane::Sound;
using Kelvane::Sprite;

constexpr float kPhysicsScale = 15.0f;        // game units to physics units
constexpr std::uint32_t kSolverIterations = 150;
constexpr double kFrameRate = 60.0;

constexpr int kKeyF4 = Input::kKeyF1 + 3;
constexpr int kKeyF12 = Input::kKeyF1 + 11;

constexpr std::uint32_t kMenuLevel = 3;
constexpr std::uint32_t kAboutLevel = 4;
constexpr std::uint32_t kLogoLevel = 6;
constexpr std::uint32_t kLastStageLevel = 2;
// The dialog is on screen while its panel is above this y.
constexpr float kDialogShownBelow = 300.0f;
// The dialog's panel.
constexpr const char* kDialogPanel = "yesno";
// The music's layer in every level that plays it.
constexpr std::uint32_t kMusicLayer = 1;
constexpr float kMusicIntensity = 10.0f;
constexpr float kMusicFadePerFrame = 0.005f;
// "gameover" is placed and played only while the player starved, not in the closing scene.
constexpr float kStarvedAbove = -50.0f;
constexpr float kGameOverFood = 1.0f;
// What a save may hold: food is eaten up to 100 and beyond by a meal, and runs down to the
// ending's -110; a menu choice is 0 to 3. The logo phase counts up from its wait to 1 on the
// logo, and stays where a key left it; the monkeys number their throws in it from 0 to
// their last serial.
constexpr float kFarthestFood = 1000.0f;
constexpr std::int32_t kLastMenuChoice = 3;
constexpr std::int32_t kLogoFadeOutPhase = 1;
constexpr auto kLogoState = static_cast<std::int32_t>(LevelsManagementState::StudioLogo);

bool IsMusicLevel(std::uint32_t index) { return index == 0 || index == 1 || index == 2 || index == 5; }

using ScreenSprites::FindSprite;

// Whether `level` has the yes/no dialog's panel, the only thing that pauses the game.
bool HoldsDialog(const Kelvane::Level* level) {
    if (level == nullptr) return false;
    for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) {
        const Kelvane::Layer* layer = level->GetLayer(i);
        const Kelvane::Layer::ObjectList* panels = layer != nullptr ? layer->FindNameList(kDialogPanel) : nullptr;
        if (panels != nullptr && !panels->empty()) return true;
    }
    return false;
}

// Refuses the game's shared values read from a save that play cannot give; false then. The
// writer holds what it writes to the same list.
// The pause is checked against the level of the same save: set in a level without the
// dialog, nothing could ever clear it there. Whether the panel is on screen is not asked:
// a save taken the frame after the dialog closed still holds the pause. On the logo, which
// no monkey shares, the logo phase is the logo's own (`flowState` is the levels-management
// state of the same save, -1 without one).
bool IsPlayable(Core::File& file, const MyGameFields& read, const Kelvane::Level* level, std::int32_t flowState) {
    const std::int32_t lastLogoPhase = flowState == kLogoState ? kLogoFadeOutPhase : MonkeyClass::kLastProjectileSerial;
    Core::RecordCheck(file, "the game")
        .Within("food", read.food, -kFarthestFood, kFarthestFood)
        .Within("menu choice", read.menuChoice, 0, kLastMenuChoice)
        .Within("logo phase", read.logoPhase, -kLogoWaitFrames, lastLogoPhase)
        .Within("logo count", read.logoCounter, 0, RecordBounds::kLargestCount)
        .Keeps(!read.pause || HoldsDialog(level), "the pause is set in a level without the dialog");
    return !file.HasFailed();
}

} // namespace

MyGame* GetMyGame() { return static_cast<MyGame*>(Kelvane::Game::GetInstance()); }

MyGame::MyGame(Kelvane::LevelFactory* factory, const Engine::ApplicationSettings& settings, std::uint32_t startingLevel)
    : Kelvane::Game(factory, settings, startingLevel) {
    SetDesiredFrameRate(kFrameRate);
    LockFrameRate(true);
    SetMasterVolume(1.0f);
    Physics2D::PhysicsEngine::SetScale(kPhysicsScale);
    GetPhysicsEngine()->SetAccuracy(kSolverIterations);
    // The title the window was shown with: the game's own, not the class's name, which
    // would flash between the loading title and the logo's.
    GetWindow()->SetTitle(kLoadingTitle);
    Core::String icon(PAL::GetExecutableDirectory());
    icon += "\\Resources\\GameIcon\\GameIcon.ico";
    GetWindow()->SetIcon(icon.c_str());
    levelsManagementSM = BuildLevelsManagementSM(this);
}

MyGame::~MyGame() {
    // The level's objects end while their scripts still exist; then every script goes.
    if (!IsShutDown()) Shutdown();
    ScriptEngine::Shutdown();
    levelsManagementSM = nullptr;
}

int MyGame::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

void MyGame::SaveApplicationRecord(Core::File& file) {
    if (levelsManagementSM) levelsManagementSM->Save(file);
    // The reader's list, on what the load will hold beside it: the level saved and the flow
    // machine's state just written.
    const auto* machine = dynamic_cast<const Kelvane::StateMachine<MyGame>*>(levelsManagementSM.Get());
    IsPlayable(file, *this, GetCurrentLevel(), machine != nullptr ? machine->GetCurrentIndex() : -1);
    Kelvane::SaveFields(file, static_cast<MyGameFields&>(*this));
}

bool MyGame::LoadApplicationRecord(Core::File& file) {
    m_LoadedMachineRecord.clear();
    m_LoadedStateRead = false;
    std::int32_t flowState = -1;
    if (levelsManagementSM) {
        // Read into a copy first: the running machine must not change before the whole
        // save is known good. The copy's own record is what the commit reads back.
        Core::SmartPointer<Kelvane::StateBase<MyGame>> staged(levelsManagementSM->Clone());
        staged->Load(file);
        if (file.HasFailed()) return false;
        Core::MemoryFile record;
        staged->Save(record);
        if (const auto* machine = dynamic_cast<const Kelvane::StateMachine<MyGame>*>(staged.Get()))
            flowState = machine->GetCurrentIndex();
        m_LoadedMachineRecord.assign(record.GetData(), record.GetData() + record.GetSize());
    }
    if (!Kelvane::RecordsCarryGameState(file)) return true;
    m_LoadedState = MyGameFields();
    Kelvane::LoadFields(file, m_LoadedState);
    if (!IsPlayable(file, m_LoadedState, GetLevelBeingLoaded(), flowState)) return false;
    m_LoadedStateRead = true;
    return true;
}

void MyGame::CommitApplicationRecord() {
    if (m_LoadedStateRead) static_cast<MyGameFields&>(*this) = m_LoadedState;
    m_LoadedStateRead = false;
    if (!levelsManagementSM || m_LoadedMachineRecord.empty()) return;
    Core::MemoryFile record(m_LoadedMachineRecord.data(), m_LoadedMachineRecord.size());
    levelsManagementSM->Load(record);
    m_LoadedMachineRecord.clear();
}

void MyGame::AddApplicationToStateHash(Kelvane::StateHash& hash) const {
    Kelvane::HashFields(hash, static_cast<const MyGameFields&>(*this));
}

void MyGame::PrepareRestartedScripts() { RegisterScriptBindings(); }

void MyGame::OnStart() {
    food = 100.0f;
    levelComplete = false;
    menuChoice = 0;
    volume = 1.0f;
    mute = false;
    sliderX = 0.0f;
    logoPhase = 0;
    pause = false;
}

bool MyGame::IsClicked(Core::String name) {
    Sprite* cursor = FindSprite("cursor");
    if (cursor == nullptr) return false;
    const Kelvane::CollisionData data = cursor->GetCollisionData();
    if (data.IsNull() || !data.IsCollidedWithSprite(name, false)) return false;
    return GetMouse()->IsTriggered(0);
}

// ---------------------------------------------------------------------------------------
// The per-frame hook

void MyGame::PreLevelUpdate(float dt) {
    UpdatePause();
    if (levelsManagementSM) levelsManagementSM->UpdateWithOwner(dt);
    const std::uint32_t level = GetCurrentLevelIndex();
    if (level == kLogoLevel) return;
    KeepMusicAlive();
    RunGameOverFade();
    Input::Keyboard* keyboard = GetKeyboard();
    if (keyboard->IsTriggered(Input::kKeyEscape) && level != kMenuLevel && level != kAboutLevel) OpenDialog();
    ApplyMasterVolume();
    if (keyboard->IsTriggered(kKeyF12)) ToggleFullScreen();
    if (keyboard->IsPressed(kKeyF4) && keyboard->IsPressed(Input::kKeyAlt)) Engine::Application::Exit();
    if (level == kMenuLevel && keyboard->IsTriggered(Input::kKeyEnter)) {
        Sprite* exit = FindSprite("exit");
        Sprite* credit = FindSprite("credit");
        Sprite* play = FindSprite("play");
        if (exit != nullptr && exit->GetVisible())
            Engine::Application::Exit();
        else if (play != nullptr && play->GetVisible())
            menuChoice = 1;
        else
            menuChoice = credit != nullptr && credit->GetVisible() ? 2 : 0;
    }
    if (level == kAboutLevel && keyboard->IsTriggered(Input::kKeyEnter)) {
        Sprite* back = FindSprite("backToMain");
        if (back != nullptr && back->GetVisible()) menuChoice = 3;
    }
}

void MyGame::UpdatePause() {
    Sprite* panel = FindSprite(kDialogPanel);
    if (panel == nullptr || !(panel->GetPositionY() < kDialogShownBelow)) {
        pause = false;
        return;
    }
    // A loading screen fading in keeps the game running under the dialog.
    Sprite* loading = FindSprite("loading");
    if (loading != nullptr && loading->GetOpacity() > 0.0f) return;
    // Once the last stage's ending has begun, the dialog no longer stops it.
    if (GetCurrentLevelIndex() == kLastStageLevel) {
        const CharacterClass_S2* character = FindObject<CharacterClass_S2>("character");
        if (character != nullptr && character->won) return;
    }
    pause = true;
}

void MyGame::KeepMusicAlive() {
    if (!IsMusicLevel(GetCurrentLevelIndex()) || FindObject<Sound>("BGM") != nullptr) return;
    Kelvane::Level* level = GetCurrentLevel();
    Kelvane::Layer* layer = level != nullptr ? level->GetLayer(kMusicLayer) : nullptr;
    // Without the music's layer there is nowhere to keep it.
    if (layer == nullptr) return;
    Core::String path(PAL::GetExecutableDirectory());
    path += "\\Resources\\Sounds\\QUENTARI2DRONE.wav";
    Core::SmartPointer<Sound> music(ENGINE_NEW Sound(path, 0, kMusicIntensity, false, 0.0f, false));
    music->SetName("BGM");
    music->SetPositionXY(0.0f, 0.0f);
    // Silent at first: the player character raises it.
    music->Play(true);
    music->SetLooping(true);
    music->SetVolume(0.0f);
    music->SetPitch(1.0f);
    music->SetLifeTime(0.0f);
    layer->AddGameObject(music.Get(), false, nullptr);
}

void MyGame::RunGameOverFade() {
    if (!(food <= kGameOverFood)) return;
    Sprite* fade = FindSprite("fade");
    if (fade == nullptr) return;
    if (fade->GetOpacity() >= 1.0f) {
        Sound* music = FindObject<Sound>("BGM");
        if (music != nullptr && music->GetVolume() > 0.0f) music->SetVolume(music->GetVolume() - kMusicFadePerFrame);
        Sprite* gameOver = FindSprite("gameover");
        if (gameOver != nullptr && !gameOver->GetVisible() && food >= kStarvedAbove) {
            gameOver->SetPositionXY(0.0f, -64.0f);
            gameOver->Play(true);
            gameOver->SetVisible(true);
            if (Sprite* cursor = FindSprite("cursor")) cursor->SetVisible(false);
        }
    } else {
        fade->SetCurrentFrameIndex(1, false);
    }
}

void MyGame::OpenDialog() {
    Sprite* panel = FindSprite(kDialogPanel);
    Sprite* yes = FindSprite("yes");
    Sprite* no = FindSprite("no");
    Sprite* handle = FindSprite("barhandle");
    Sprite* bar = FindSprite("barslider");
    Sprite* muted = FindSprite("vol_0");
    Sprite* sounding = FindSprite("vol_1");
    if (panel != nullptr && yes != nullptr && no != nullptr) {
        panel->SetPositionXY(20.0f, -1.0f);
        yes->SetPositionXY(-130.0f, -19.0f);
        no->SetPositionXY(93.0f, -16.0f);
        if (handle != nullptr) handle->SetPositionY(-95.0f);
        if (bar != nullptr) bar->SetPositionY(-95.0f);
    }
    Sprite* icon = mute ? muted : sounding;
    if (icon != nullptr) icon->SetPositionY(-95.0f);
}

void MyGame::ApplyMasterVolume() {
    if (mute) {
        SetMasterVolume(0.0f);
        return;
    }
    Sprite* panel = FindSprite(kDialogPanel);
    SetMasterVolume(panel != nullptr && panel->GetPositionY() <= 0.0f ? volume / 3.0f : volume);
}
