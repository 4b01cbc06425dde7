// Factories and the process-wide local keyboard.
#include "input/Keyboard.h"

#include "input/InputSource.h"
#include "input/KeyboardImp.h"

namespace Input {

namespace {
Keyboard* s_LocalKeyboard = nullptr;
} // namespace

Core::SmartPointer<Keyboard> Keyboard::Create() {
    // The machine's source starts listening for key events now, not at the first update.
    GetInputSource();
    Keyboard* keyboard = ENGINE_NEW KeyboardImp(KeyboardImp::kLocal);
    s_LocalKeyboard = keyboard;
    return Core::SmartPointer<Keyboard>(keyboard);
}

Core::SmartPointer<Keyboard> Keyboard::CreateNetworkKeyboard() {
    return Core::SmartPointer<Keyboard>(ENGINE_NEW KeyboardImp(KeyboardImp::kNetwork));
}

Keyboard* Keyboard::GetInstance() {
    return s_LocalKeyboard;
}

void Keyboard::SetInstance(Keyboard* keyboard) {
    s_LocalKeyboard = keyboard;
}

} // namespace Input
