/*
 * Once per update the sprite is placed from the mouse and the current level's viewport, and its
 * frame is then corrected, with no state of its own kept between updates.
 */
#include "game/app/cursorClass.h"

#include "core/Memory.h"
#include "framework/CurrentLevel.h"
#include "framework/Level.h"
#include "framework/Viewport.h"
#include "gui/HUD.h"
#include "input/Mouse.h"

CORE_IMPLEMENT_CLASS(cursorClass, "cursorClass")

namespace {
// The frame that the spear's aiming never leaves on screen.
constexpr std::int32_t kPassingFrame = 3;
constexpr std::int32_t kShownInstead = 1;
} // namespace

Core::Object* cursorClass::Clone() { return ENGINE_NEW cursorClass(*this); }

void cursorClass::Update(float dt) {
    (void)dt;
    if (GUI::HUD* hud = GUI::HUD::GetInstance()) hud->ShowCursor(false);
    const Kelvane::Level* level = Kelvane::GetCurrentLevel();
    const Kelvane::Viewport* viewport = level != nullptr ? level->GetViewport(0) : nullptr;
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    // Without a level, viewport or mouse the sprite stays where it was, while the frame check
    // below still runs.
    if (viewport != nullptr && mouse != nullptr) {
        const Math::Point2D position = mouse->GetPosition();
        // In an 800 by 600 viewport, a mouse at (500, 300) gives (100, 0); y is shifted but not
        // flipped.
        SetPositionXY(position.x - static_cast<float>(viewport->GetWidth()) / 2.0f,
                      position.y - static_cast<float>(viewport->GetHeight()) / 2.0f);
    }
    if (GetCurrentFrameIndex() == kPassingFrame) SetCurrentFrameIndex(kShownInstead, false);
}
