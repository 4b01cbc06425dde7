#include "game/app/MenuClass.h"

#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/app/ClickBox.h"
#include "game/app/GameInput.h"
#include "game/app/MyGame.h"
#include "game/app/ScreenSprites.h"
#include "input/KeyCodes.h"

CORE_IMPLEMENT_CLASS(MenuClass, "MenuClass")

namespace {

// Where the mute icon in view stands on the menu.
constexpr float kIconShownY = -256.0f;
// The cursor's frame on the screens outside play.
constexpr std::int32_t kMenuCursorFrame = 4;
// The highest value of `selected`.
constexpr std::int32_t kLastButton = 3;

struct MenuButton {
    const char* name;
    std::int32_t index;  // its value of `selected`
    const char* sound;   // restarted while the button is not highlighted
};

// The order in which the buttons are looked at.
const MenuButton kButtons[] = {{"play", 1, "click1"}, {"exit", 3, "click2"}, {"credit", 2, "click3"}};

using ScreenSprites::FindSprite;

void EnsureClickBoxes(ClickBox::Missing missing = ClickBox::Missing::kMake) {
    ClickBox::EnsureCursorAndButtons({"play", "credit", "exit", "vol_1", "vol_0"}, missing);
}

} // namespace

// The record's checked values, for its writer and its reader alike. The arrows step through
// 0 to 3 and wrap only at its ends.
static void CheckMenuRecord(Core::File& file, const MenuClassFields& fields) {
    Core::RecordCheck(file, "the menu").Within("chosen button", fields.selected, 0, kLastButton);
}

void MenuClass::Save(Core::File& file) {
    Kelvane::Level::Save(file);
    CheckMenuRecord(file, *this);
    Kelvane::SaveFields(file, static_cast<MenuClassFields&>(*this));
}

void MenuClass::Load(Core::File& file) {
    Kelvane::Level::Load(file);
    Kelvane::LoadFields(file, static_cast<MenuClassFields&>(*this));
    CheckMenuRecord(file, *this);
}

void MenuClass::AddToStateHash(Kelvane::StateHash& hash) const {
    Kelvane::HashFields(hash, static_cast<const MenuClassFields&>(*this));
}

void MenuClass::OnStart() {
    EnsureClickBoxes();
    if (Kelvane::Sprite* loading = FindSprite("loading")) loading->SetVisible(false);
    static_cast<MenuClassFields&>(*this) = MenuClassFields();
}

void MenuClass::RebuildAfterLoad() { EnsureClickBoxes(ClickBox::Missing::kLeave); }

// The first arrow of a visit picks "play"; then right steps play, credit, exit, none and
// round again, left the other way.
void MenuClass::StepSelection() {
    const bool left = GameInput::KeyWentDown(Input::kKeyLeft);
    if (!left && !GameInput::KeyWentDown(Input::kKeyRight)) return;
    if (!keyboardUsed) {
        selected = 1;
        keyboardUsed = true;
        return;
    }
    if (left) {
        selected -= 1;
        if (selected == -1) selected = kLastButton;
    } else {
        selected += 1;
        if (selected == kLastButton + 1) selected = 0;
    }
}

void MenuClass::Update(float dt) {
    (void)dt;
    StepSelection();
    Kelvane::Sprite* cursor = FindSprite("cursor");
    if (cursor == nullptr) return;
    cursor->SetCurrentFrameIndex(kMenuCursorFrame, false);

    for (const MenuButton& entry : kButtons) {
        Kelvane::Sprite* button = FindSprite(entry.name);
        if (GameInput::Overlaps(*cursor, entry.name) || selected == entry.index) {
            if (button != nullptr) button->SetVisible(true);
            // The mouse takes over from the keyboard.
            if (selected != entry.index) selected = 0;
        } else {
            if (button != nullptr) button->SetVisible(false);
            // Restarted every frame, the click stays in its leading silence until the
            // button lights up and lets it play.
            if (auto* sound = Kelvane::FindObject<Kelvane::Sound>(Core::String(entry.sound))) sound->Play(true);
        }
    }

    ScreenSprites::UpdateMuteIcons(*cursor, kIconShownY);
}
