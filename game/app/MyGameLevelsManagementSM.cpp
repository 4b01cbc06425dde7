/*
 * Runs the game's screens as one state machine built from the two tables below. Enter steps reset
 * shared values such as levelComplete and menuChoice, update steps fade sprites or close the
 * dialog, and conditions read the shared values, sprites and clicks to decide when to move on. A
 * full game goes from the logo to the menu, then through the tutorial, Level0, Level1 and Level2,
 * and back to the menu. The menu and stages change level on entering, while About and Tutorial do
 * so from their update step, once a fade is opaque.
 */
#include "game/app/MyGameLevelsManagementSM.h"

#include "framework/FindObject.h"
#include "framework/Sprite.h"
#include "game/app/MyGame.h"
#include "game/app/ScreenSprites.h"
#include "game/app/StateMachineTable.h"
#include "gui/HUD.h"

namespace {

using Kelvane::Sprite;

constexpr std::int32_t kStudioLogo = static_cast<std::int32_t>(LevelsManagementState::StudioLogo);
constexpr std::int32_t kAbout = static_cast<std::int32_t>(LevelsManagementState::About);
constexpr std::int32_t kLevel1 = static_cast<std::int32_t>(LevelsManagementState::Level1);
constexpr std::int32_t kLevel2 = static_cast<std::int32_t>(LevelsManagementState::Level2);
constexpr std::int32_t kLevel0 = static_cast<std::int32_t>(LevelsManagementState::Level0);
constexpr std::int32_t kMenu = static_cast<std::int32_t>(LevelsManagementState::Menu);
constexpr std::int32_t kTutorial = static_cast<std::int32_t>(LevelsManagementState::Tutorial);

// Row order must follow LevelsManagementState, because BuildStateMachine takes a row's position as
// its state index: Level0 is the first stage played, yet it stays the fifth row, index 4.
const StateRow<MyGame> kStates[] = {
    {"StudioLogo", 0.0f, &MyGame::LogoStart, &MyGame::LogoUpdate, nullptr},
    {"ABOUT", 0.0f, &MyGame::AboutStart, &MyGame::AboutUpdate, nullptr},
    {"Level1", 0.0f, &MyGame::Level1Start, &MyGame::StageUpdate, nullptr},
    {"level2", 0.0f, &MyGame::Level2Start, &MyGame::StageUpdate, nullptr},
    {"Level0", 0.0f, &MyGame::Level0Start, &MyGame::StageUpdate, nullptr},
    {"Menu", 0.0f, &MyGame::MenuStart, &MyGame::MenuUpdate, nullptr},
    {"Tutorial", 0.0f, &MyGame::TutorialStart, &MyGame::TutorialUpdate, nullptr},
};

// Rows of one state stand in checking order, so in Level1 a game over or a yes is tested before
// the completed level. BuildStateMachine silently drops a row whose index is out of range.
const TransitionRow<MyGame> kTransitions[] = {
    {kStudioLogo, kMenu, &MyGame::LogoFinishedOrSkipped, 0.0f},
    {kAbout, kMenu, &MyGame::BackToMainMenu, 0.0f},
    {kLevel1, kMenu, &MyGame::GameOverOrYes, 0.0f},
    {kLevel1, kLevel2, &MyGame::LevelCompleted, 0.0f},
    {kLevel2, kMenu, &MyGame::EndOfStage2, 0.0f},
    {kLevel0, kMenu, &MyGame::GameOverOrYes, 0.0f},
    {kLevel0, kLevel1, &MyGame::LevelCompleted, 0.0f},
    {kMenu, kTutorial, &MyGame::PlayChosen, 0.0f},
    {kMenu, kAbout, &MyGame::CreditsChosen, 0.0f},
    {kTutorial, kMenu, &MyGame::GameOverOrYes, 0.0f},
    {kTutorial, kLevel0, &MyGame::LevelCompleted, 0.0f},
};

// These are level indices, not state indices: About is state 1 but level 4, and Tutorial is state
// 6 but level 5.
constexpr std::uint32_t kAboutLevel = 4;
constexpr std::uint32_t kTutorialLevel = 5;
// Frames the logos are held.
constexpr std::int32_t kLogoHoldFrames = 120;
constexpr std::int32_t kGameOverLastFrame = 24;
constexpr float kCreditsEnd = 850.0f;
constexpr float kFoodFull = 100.0f;
constexpr float kGameOverFood = 1.0f;
constexpr float kEndingStarts = -100.0f;
constexpr float kEndingOver = -110.0f;

using ScreenSprites::FindSprite;

// Opacity steps are summed in double precision and stored in single, as the fades'
// frame counts rely on.
void AddOpacity(Sprite& sprite, double step) {
    // The sum is not clamped here, so callers compare with <= and >= instead of testing for
    // exactly 0 or 1.
    sprite.SetOpacity(static_cast<float>(static_cast<double>(sprite.GetOpacity()) + step));
}

} // namespace

Core::SmartPointer<Kelvane::StateMachine<MyGame>> BuildLevelsManagementSM(MyGame* owner) {
    return BuildStateMachine(kStates, kTransitions, kStudioLogo, 0.0f, owner, "levelsManagementSM");
}

// ---------------------------------------------------------------------------------------
// Conditions

bool MyGame::LogoFinishedOrSkipped(float) {
    Sprite* second = FindSprite("kvlogo");
    // Zero opacity counts as the end only in phase 1, so a second logo that is still clear during
    // the wait or the fade in does not end the sequence.
    if (second != nullptr && second->GetOpacity() <= 0.0f && logoPhase == 1) {
        logoPhase = 0;
        return true;
    }
    Input::Mouse* mouse = GetMouse();
    return GetKeyboard()->AnyKey() || mouse->IsPressed(0) || mouse->IsPressed(2) || mouse->IsPressed(1);
}

bool MyGame::BackToMainMenu(float) { return IsClicked("backToMain") || menuChoice == 3; }
bool MyGame::PlayChosen(float) { return IsClicked("play") || menuChoice == 1; }
bool MyGame::CreditsChosen(float) { return IsClicked("credit") || menuChoice == 2; }

bool MyGame::GameOverOrYes(float) {
    Sprite* gameOver = FindSprite("gameover");
    // Low food alone waits for the animation to reach frame 24, and that frame alone does not
    // count while food is above 1.
    if (gameOver != nullptr && gameOver->GetCurrentFrameIndex() >= kGameOverLastFrame && food <= kGameOverFood)
        return true;
    return IsClicked("yes");
}

// With food at -105 this stays false whatever is clicked, and at -110 it turns true. With food at
// 0 the usual game-over rule still applies.
bool MyGame::EndOfStage2(float dt) {
    // During the closing scene neither starvation nor the dialog leaves the stage.
    if (food <= kEndingStarts) return food <= kEndingOver;
    return GameOverOrYes(dt);
}

bool MyGame::LevelCompleted(float) { return levelComplete; }

// ---------------------------------------------------------------------------------------
// Enter steps

void MyGame::LogoStart(float) {
    logoCounter = 0;
    logoPhase = -kLogoWaitFrames;
    GetWindow()->SetTitle(kLoadingTitle);
}

void MyGame::AboutStart(float) {
    menuChoice = 0;
    SetMasterVolume(volume);
    food = kFoodFull;
}

void MyGame::Level1Start(float) {
    // The state before was left because levelComplete was true; kept set, it would make
    // LevelCompleted pass again and skip this stage.
    levelComplete = false;
    GoToLevel(1);
    menuChoice = 0;
}

void MyGame::Level2Start(float) {
    levelComplete = false;
    GoToLevel(2);
    menuChoice = 0;
}

void MyGame::Level0Start(float) {
    levelComplete = false;
    GoToLevel(0);
    menuChoice = 0;
}

void MyGame::MenuStart(float) {
    GoToLevelByName("Menu");
    SetMasterVolume(volume);
    GetWindow()->SetTitle(kTitle);
    // A leftover 1 or 2 would leave the menu again at once.
    menuChoice = 0;
}

void MyGame::TutorialStart(float) {
    if (Sprite* loading = FindSprite("loading")) {
        // The level does not change yet: TutorialUpdate raises this opacity from zero and switches
        // level when it reaches 1.
        loading->SetVisible(true);
        loading->SetOpacity(0.0f);
    }
    levelComplete = false;
    food = kFoodFull;
    menuChoice = 0;
}

// ---------------------------------------------------------------------------------------
// Update steps

void MyGame::LogoUpdate(float) {
    if (GUI::HUD* hud = GetHUD()) hud->ShowCursor(false);
    // Unskipped, the sequence is 120 updates of waiting, about 100 of fade in at 0.01 each, a hold
    // of 120, about 100 of fade out, another 120 for the second logo and about 100 to fade that
    // one.
    if (logoPhase < 0) ++logoPhase;
    Sprite* first = FindSprite("studiologo");
    Sprite* second = FindSprite("kvlogo");
    if (first != nullptr) {
        if (first->GetOpacity() < 1.0f && logoPhase == 0) AddOpacity(*first, 0.01);
        if (first->GetOpacity() >= 1.0f && logoPhase == 0) {
            ++logoCounter;
            // Made opaque during the hold, the second logo is already there when the first has
            // faded out.
            if (second != nullptr) second->SetOpacity(1.0f);
        }
    }
    if (logoCounter >= kLogoHoldFrames && logoPhase == 0) {
        logoPhase = 1;
        // The counter starts again because it also times the second hold, which begins once the
        // first logo is clear.
        logoCounter = 0;
    }
    if (first != nullptr) {
        if (logoPhase == 1 && first->GetOpacity() > 0.0f) AddOpacity(*first, -0.01);
        if (first->GetOpacity() <= 0.0f && logoPhase == 1) ++logoCounter;
    }
    if (logoCounter >= kLogoHoldFrames && logoPhase == 1 && second != nullptr) AddOpacity(*second, -0.01);
}

void MyGame::AboutUpdate(float) {
    Sprite* fade = FindSprite("fade");
    if (GetCurrentLevelIndex() != kAboutLevel && fade != nullptr) {
        // From clear, 0.04 an update takes about 25 updates; the level test above stops the fade
        // once About is the current level.
        AddOpacity(*fade, 0.04);
        if (fade->GetOpacity() >= 1.0f) GoToLevelByName("About");
    }
    Sprite* thanks = FindSprite("thanks");
    if (thanks != nullptr && thanks->GetPositionY() <= kCreditsEnd) thanks->SetPositionY(thanks->GetPositionY() + 1.0f);
}

void MyGame::StageUpdate(float) { CloseDialogOnNo(); }

void MyGame::MenuUpdate(float) {
    Sprite* fade = FindSprite("fade");
    if (fade != nullptr && fade->GetOpacity() > 0.0f) AddOpacity(*fade, -0.01);
    if (IsClicked("exit")) Engine::Application::Exit();
    // Food keeps its old value until the fade is clear, then is put back to 100.
    if (fade != nullptr && fade->GetOpacity() <= 0.0f && food != kFoodFull) food = kFoodFull;
}

void MyGame::TutorialUpdate(float) {
    Sprite* loading = FindSprite("loading");
    if (GetCurrentLevelIndex() != kTutorialLevel && loading != nullptr) {
        AddOpacity(*loading, 0.02);
        if (loading->GetOpacity() >= 1.0f) GoToLevel(kTutorialLevel);
    }
    CloseDialogOnNo();
}

void MyGame::CloseDialogOnNo() {
    if (!IsClicked("no")) return;
    // Each part of the dialog goes back out of view; a part the level lacks is skipped.
    struct Place {
        const char* name;
        bool moveX;
        float x;
        float y;
    };
    // Where moveX is false the x of 0 is unused: the volume handle only moves vertically and keeps
    // the x that sliderX takes below.
    const Place places[] = {
        {"yesno", true, -1.0f, 660.0f},  {"yes", true, -153.0f, -680.0f}, {"no", true, 74.0f, -675.0f},
        {"barhandle", false, 0.0f, 489.0f}, {"barslider", false, 0.0f, 489.0f}, {"vol_1", false, 0.0f, 600.0f},
        {"vol_0", false, 0.0f, 600.0f},
    };
    for (const Place& place : places) {
        Sprite* sprite = FindSprite(place.name);
        if (sprite == nullptr) continue;
        if (place.moveX)
            sprite->SetPositionXY(place.x, place.y);
        else
            sprite->SetPositionY(place.y);
    }
    if (Sprite* handle = FindSprite("barhandle")) sliderX = handle->GetPositionX();
}
