/*
 * Runs a stage's hunger clock, the bar that shows it, and the buttons that appear under the
 * cursor. The food itself lives in MyGame, while the level keeps the bar's full place, the blink's
 * direction and whether hunger runs. OnStart fills the food and notes the bar's place before
 * anything moves it; each Update then drains the food and redraws the bar from that place. After a
 * load the saved fields carry on, except for a record without game state, where they are worked
 * out backwards from the bar.
 */
#include "game/app/GameLevelClass.h"

#include "core/Clock.h"
#include "framework/FindObject.h"
#include "framework/GameRandom.h"
#include "framework/Sprite.h"
#include "game/app/ClickBox.h"
#include "game/app/GameInput.h"
#include "game/app/MyGame.h"
#include "game/app/ScreenSprites.h"
#include "game/player/CharacterClass.h"
#include "game/world/RecordBounds.h"

#include <cmath>

CORE_IMPLEMENT_CLASS(GameLevelClass, "GameLevelClass")

namespace {

// Where the mute icon in view stands in a stage.
constexpr float kIconShownY = -95.0f;
constexpr float kFullFood = 100.0f;
// Food at or below this kills.
constexpr float kDeadlyFood = 1.0f;
// Below this much food the bar blinks.
constexpr float kLowFood = 40.0f;
constexpr float kBlinkStep = 0.04f;
// The bar never gets thinner than this fraction of its width.
constexpr float kThinnestBar = 0.3f;

// The remainder keeps the value below 2^32, since converting a larger double to 32 bits is
// undefined.
std::uint32_t SeedFromTheClock() { return static_cast<std::uint32_t>(std::fmod(Core::GetTime(), 4294967296.0)); }

GameLevelClass::WhimSeedSource g_WhimSeedSource = &SeedFromTheClock;

using ScreenSprites::FindSprite;

void EnsureClickBoxes(ClickBox::Missing missing = ClickBox::Missing::kMake) {
    ClickBox::EnsureCursorAndButtons({"yes", "no", "vol_1", "vol_0", "barhandle"}, missing);
}

} // namespace

// The record's checked values, for its writer and its reader alike. The bar is drawn from
// its full place and moved by the blink every frame.
static void CheckHungerBarRecord(Core::File& file, const GameLevelClassFields& fields) {
    using RecordBounds::kLargestCoordinate;
    Core::RecordCheck(file, "the level's hunger bar")
        .Within("full place", fields.barX, -kLargestCoordinate, kLargestCoordinate)
        .Within("blink step", fields.blinkStep, -kBlinkStep, kBlinkStep);
}

void GameLevelClass::Save(Core::File& file) {
    Kelvane::Level::Save(file);
    CheckHungerBarRecord(file, *this);
    Kelvane::SaveFields(file, static_cast<GameLevelClassFields&>(*this));
}

void GameLevelClass::Load(Core::File& file) {
    Kelvane::Level::Load(file);
    // Only noted here; RebuildAfterLoad acts on it, because the work needs the bar and the
    // character, which are looked up by name.
    m_FirstVersionRecord = !Kelvane::RecordsCarryGameState(file);
    Kelvane::LoadFields(file, static_cast<GameLevelClassFields&>(*this));
    CheckHungerBarRecord(file, *this);
}

void GameLevelClass::AddToStateHash(Kelvane::StateHash& hash) const {
    Kelvane::HashFields(hash, static_cast<const GameLevelClassFields&>(*this));
}

void GameLevelClass::OnStart() { StartHunger(true); }

void GameLevelClass::RebuildAfterLoad() {
    EnsureClickBoxes(ClickBox::Missing::kLeave);
    if (!m_FirstVersionRecord) return;
    m_FirstVersionRecord = false;
    ResumeHungerFromBar();
}

void GameLevelClass::ResumeHungerFromBar() {
    MyGame* game = GetMyGame();
    const Kelvane::Sprite* bar = FindSprite("innerbar");
    if (game != nullptr && bar != nullptr) {
        const float scale = bar->GetScaleX();
        // Above the thinnest width the scale gives the food directly: 0.65 means 65. At the
        // thinnest it no longer tells, so the game's own food value stands.
        if (scale > kThinnestBar) game->food = scale * kFullFood;
        // DrawBar turned around.
        const float eaten = kFullFood - game->food;
        // With food 65, 35 is eaten and the full place lies 17.5 + 11.67 to the right of the bar.
        float x = bar->GetPositionX() + eaten * 0.5f + eaten / 3.0f;
        if (scale <= kThinnestBar) x += 30.0f - game->food;
        barX = x;
        // A low bar saved halfway through a blink needs a step other than 0, or its opacity would
        // stay where it is.
        blinkStep = game->food < kLowFood ? -kBlinkStep : 0.0f;
    }
    const Character character = FindCharacter();
    hungerRunning = character.dead != nullptr && !*character.dead && !character.asleep;
}

void GameLevelClass::Update(float dt) {
    (void)dt;
    UpdateButtons();
    UpdateHunger();
}

void GameLevelClass::SetWhimSeedSource(WhimSeedSource source) {
    g_WhimSeedSource = source != nullptr ? source : &SeedFromTheClock;
}

void GameLevelClass::StartHunger(bool drawBar) {
    EnsureClickBoxes();
    // Only the creatures' whims use the generator; each visit plays differently.
    Kelvane::SetRandomSeed(g_WhimSeedSource());
    MyGame* game = GetMyGame();
    if (game != nullptr) game->food = kFullFood;
    // Must come before barX is read below, as it resets that field too.
    static_cast<GameLevelClassFields&>(*this) = GameLevelClassFields();
    Kelvane::Sprite* bar = FindSprite("innerbar");
    if (bar != nullptr) barX = bar->GetPositionX();
    if (Kelvane::Sprite* cursor = FindSprite("cursor")) cursor->SetCurrentFrameIndex(0, false);
    if (drawBar && bar != nullptr && game != nullptr) DrawBar(*bar, barX, game->food);
    Kelvane::Sprite* handle = FindSprite("barhandle");
    // Adds to the handle's present place, so a second call on the same level would shift it twice.
    if (handle != nullptr && game != nullptr) handle->SetPositionX(handle->GetPositionX() + game->sliderX);
}

// The bar's width follows the food down to its thinnest; from there it slides left instead.
void GameLevelClass::DrawBar(Kelvane::Sprite& bar, float barX, float food) {
    float scale = food / kFullFood;
    if (scale < kThinnestBar) scale = kThinnestBar;
    bar.SetScale(scale, 1.0f);
    const float eaten = kFullFood - food;
    float x = barX - eaten * 0.5f - eaten / 3.0f;
    // 30 is the food at which the bar reaches its thinnest, so the extra slide starts from 0
    // without a jump. At food 20 the bar stands 40 + 26.67 + 10 left of its full place.
    if (bar.GetScaleX() <= kThinnestBar) x -= 30.0f - food;
    bar.SetPositionX(x);
}

void GameLevelClass::UpdateButtons() {
    Kelvane::Sprite* cursor = FindSprite("cursor");
    if (cursor == nullptr) return;
    ScreenSprites::UpdateMuteIcons(*cursor, kIconShownY);
    for (const char* name : {"yes", "no"}) {
        if (Kelvane::Sprite* button = FindSprite(name)) button->SetVisible(GameInput::Overlaps(*cursor, name));
    }
}

GameLevelClass::Character GameLevelClass::FindCharacter() {
    Character found;
    CharacterClass* character = Kelvane::FindObject<CharacterClass>(Core::String("character"));
    if (character == nullptr) return found;
    // A pointer into the character, so that UpdateHunger can kill it; asleep is a copy. Without a
    // character it stays null, which callers test first.
    found.dead = &character->dead;
    found.asleep = character->asleep;
    return found;
}

void GameLevelClass::UpdateHunger() {
    MyGame* game = GetMyGame();
    if (game == nullptr || game->pause) return;
    const Character character = FindCharacter();
    Kelvane::Sprite* bar = FindSprite("innerbar");
    // Exactly full food starts the clock even for a sleeper, who loses one step before it stops
    // again below.
    if (game->food == kFullFood) hungerRunning = true;
    if (hungerRunning) {
        if (game->food > kFullFood) game->food = kFullFood;
        if (game->food <= kDeadlyFood && character.dead != nullptr) *character.dead = true;
        // A fixed step per frame, whatever the frame's length: from full to deadly takes about
        // 9900 frames. The test above sees the food left by the frame before.
        game->food = static_cast<float>(static_cast<double>(game->food) - 0.01);
        if (bar != nullptr) DrawBar(*bar, barX, game->food);
        // Death or sleep halts the drain; the branch below resumes it once the character is alive
        // and awake.
        if (character.dead != nullptr && (*character.dead || character.asleep)) hungerRunning = false;
    } else if (character.dead != nullptr && !*character.dead && !character.asleep) {
        hungerRunning = true;
    }

    if (bar == nullptr) return;
    Kelvane::Sprite* frame = FindSprite("hungerbar");
    if (game->food < kLowFood) {
        // The direction turns only at the ends and is kept in blinkStep between them, as a middle
        // opacity does not tell which way it was going. One way takes about 25 frames.
        if (bar->GetOpacity() >= 1.0f)
            blinkStep = -kBlinkStep;
        else if (bar->GetOpacity() <= 0.0f)
            blinkStep = kBlinkStep;
        bar->SetOpacity(bar->GetOpacity() + blinkStep);
    } else {
        bar->SetOpacity(1.0f);
        blinkStep = 0.0f;
    }
    if (frame != nullptr) frame->SetOpacity(bar->GetOpacity());
}
