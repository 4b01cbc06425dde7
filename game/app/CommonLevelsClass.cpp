/*
 * Runs a screen with a single button that lights up under the cursor or by arrow key. OnStart
 * clears the key choice, and both it and RebuildAfterLoad see to the click boxes on which the
 * overlap test in Update depends. Each frame Update settles the key choice first, then the
 * cursor's picture, then the button, so a key press shows in the same frame.
 */
#include "game/app/CommonLevelsClass.h"

#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/app/ClickBox.h"
#include "game/app/GameInput.h"
#include "game/app/cursorClass.h"
#include "input/KeyCodes.h"

CORE_IMPLEMENT_CLASS(CommonLevelsClass, "CommonLevelsClass")

namespace {
constexpr std::int32_t kMenuCursorFrame = 4;

void Restart(const char* name) {
    if (auto* sound = Kelvane::FindObject<Kelvane::Sound>(Core::String(name))) sound->Play(true);
}

void EnsureClickBoxes(ClickBox::Missing missing = ClickBox::Missing::kMake) {
    ClickBox::EnsureCursorAndButtons({"backToMain"}, missing);
}
} // namespace

void CommonLevelsClass::Save(Core::File& file) {
    Kelvane::Level::Save(file);
    Kelvane::SaveFields(file, static_cast<CommonLevelsClassFields&>(*this));
}

// Reads in the order Save wrote: the level's record first, then the fields.
void CommonLevelsClass::Load(Core::File& file) {
    Kelvane::Level::Load(file);
    Kelvane::LoadFields(file, static_cast<CommonLevelsClassFields&>(*this));
}

void CommonLevelsClass::AddToStateHash(Kelvane::StateHash& hash) const {
    Kelvane::HashFields(hash, static_cast<const CommonLevelsClassFields&>(*this));
}

void CommonLevelsClass::OnStart() {
    EnsureClickBoxes();
    static_cast<CommonLevelsClassFields&>(*this) = CommonLevelsClassFields();
}

void CommonLevelsClass::RebuildAfterLoad() { EnsureClickBoxes(ClickBox::Missing::kLeave); }

void CommonLevelsClass::Update(float dt) {
    (void)dt;
    // Left wins when both arrows go down in one frame.
    if (GameInput::KeyWentDown(Input::kKeyLeft)) {
        keySelected = true;
        Restart("click1");
    } else if (GameInput::KeyWentDown(Input::kKeyRight)) {
        keySelected = false;
    }
    cursorClass* cursor = Kelvane::FindObject<cursorClass>(Core::String("cursor"));
    // The key choice above is already stored, so it survives frames without a cursor.
    if (cursor == nullptr) return;
    cursor->SetCurrentFrameIndex(kMenuCursorFrame, false);
    Kelvane::Sprite* back = Kelvane::FindObject<Kelvane::Sprite>(Core::String("backToMain"));
    if (back == nullptr) return;
    // The key choice holds the button lit even when the cursor is elsewhere.
    if (GameInput::Overlaps(*cursor, "backToMain") || keySelected) {
        back->SetVisible(true);
    } else {
        back->SetVisible(false);
        // Kept at its start while the button is dark, the click sounds when it lights up.
        Restart("click4");
    }
}
