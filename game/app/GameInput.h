// The questions the game's screen classes ask every frame: did a key or mouse button go
// down this frame on the process-wide devices, is a button held, and does an object's
// collision results of this frame show it overlapping a sprite of some name.
#pragma once

#include "core/String.h"
#include "framework/GameObject.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

namespace GameInput {

inline bool KeyWentDown(int engineCode) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsTriggered(engineCode);
}

inline bool MouseWentDown(int button) {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    return mouse != nullptr && mouse->IsTriggered(button);
}

inline bool MouseHeld(int button) {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    return mouse != nullptr && mouse->IsPressed(button);
}

// Bounding rectangles only, as every button of the game is tested.
inline bool Overlaps(const Kelvane::GameObject& object, const char* name) {
    return object.GetCollisionData().IsCollidedWithSprite(Core::String(name), false);
}

} // namespace GameInput
