// Factories and the process-wide local mouse.
#include "input/Mouse.h"

#include "input/MouseImp.h"

namespace Input {

namespace {
// Builds local and network mice and shares the latest local one through an uncounted pointer,
// which ~MouseImp clears.
Mouse* s_LocalMouse = nullptr;
} // namespace

Core::SmartPointer<Mouse> Mouse::Create() {
    Mouse* mouse = ENGINE_NEW MouseImp(MouseImp::kLocal);
    // A second call replaces the pointer; destroying the earlier mouse then leaves it alone.
    s_LocalMouse = mouse;
    return Core::SmartPointer<Mouse>(mouse);
}

Core::SmartPointer<Mouse> Mouse::CreateNetworkMouse() {
    return Core::SmartPointer<Mouse>(ENGINE_NEW MouseImp(MouseImp::kNetwork));
}

Mouse* Mouse::GetInstance() {
    return s_LocalMouse;
}

void Mouse::SetInstance(Mouse* mouse) {
    s_LocalMouse = mouse;
}

} // namespace Input
