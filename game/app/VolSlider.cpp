#include "game/app/VolSlider.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/GameInput.h"
#include "game/app/MyGame.h"
#include "game/app/ScreenSprites.h"

CORE_IMPLEMENT_CLASS(VolSlider, "VolSlider")

namespace {
using ScreenSprites::FindSprite;
} // namespace

Core::Object* VolSlider::Clone() { return ENGINE_NEW VolSlider(*this); }

void VolSlider::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    Kelvane::SaveFields(file, static_cast<VolSliderFields&>(*this));
}

void VolSlider::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    Kelvane::LoadFields(file, static_cast<VolSliderFields&>(*this));
}

void VolSlider::AddToStateHash(Kelvane::StateHash& hash) {
    Kelvane::HashFields(hash, static_cast<const VolSliderFields&>(*this));
}

void VolSlider::OnStart() {
    static_cast<VolSliderFields&>(*this) = VolSliderFields();
    halfRange = 100;
    PlaceOnVolume();
}

// The volume is the player's setting, which a load keeps: the handle goes back to it with
// its next frame, as it does after a script moved it. The loaded game itself stands where
// the saved one stood, the handle too.
void VolSlider::RebuildAfterLoad() {
    MyGame* game = GetMyGame();
    if (game != nullptr) game->sliderX = PlaceOfVolume(GetPositionX());
}

float VolSlider::PlaceOfVolume(float otherwise) const {
    const Kelvane::Sprite* track = FindSprite("barslider");
    const MyGame* game = GetMyGame();
    if (track == nullptr || game == nullptr) return otherwise;
    const float range = static_cast<float>(halfRange);
    return (track->GetPositionX() - range) + game->volume * 2.0f * range;
}

void VolSlider::PlaceOnVolume() {
    MyGame* game = GetMyGame();
    if (game == nullptr || FindSprite("barslider") == nullptr) return;
    SetPositionX(PlaceOfVolume(GetPositionX()));
    game->sliderX = GetPositionX();
}

void VolSlider::Update(float dt) {
    (void)dt;
    MyGame* game = GetMyGame();
    if (game == nullptr) return;
    if (GameInput::Overlaps(*this, "cursor") && GameInput::MouseWentDown(0)) dragging = true;
    // The dialog moves the handle up and down only; across, it stands where the game says.
    SetPositionX(game->sliderX);
    const Kelvane::Sprite* track = FindSprite("barslider");
    const float range = static_cast<float>(halfRange);
    if (dragging) {
        if (GameInput::MouseHeld(0)) {
            const Kelvane::Sprite* cursor = FindSprite("cursor");
            if (cursor != nullptr && track != nullptr) {
                float x = cursor->GetPositionX();
                const float left = track->GetPositionX() - range;
                const float right = track->GetPositionX() + range;
                if (x < left)
                    x = left;
                else if (x > right)
                    x = right;
                SetPositionX(x);
                game->sliderX = x;
            }
        } else {
            dragging = false;
        }
    }
    if (track == nullptr || halfRange <= 0) return;
    // A handle that a stale sliderX left off the track still gives a volume in range.
    const float volume = (GetPositionX() - (track->GetPositionX() - range)) / (2.0f * range);
    game->volume = !(volume >= 0.0f) ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}
