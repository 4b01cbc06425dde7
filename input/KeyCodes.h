// The engine's own key codes (0 to 195) and their fixed mapping to virtual-key numbers.
#pragma once

namespace Input {

constexpr int kEngineKeyCount = 196;

// Engine codes that the engine and the game name.
enum EngineKey : int {
    kKeyBackspace = 6,
    kKeyTab = 7,
    kKeyEnter = 9,
    kKeyShift = 10,
    kKeyControl = 11,
    kKeyAlt = 12,
    kKeyCapsLock = 14,
    kKeyEscape = 22,
    kKeySpace = 27,
    kKeyLeft = 32,
    kKeyUp = 33,
    kKeyRight = 34,
    kKeyDown = 35,
    kKey0 = 43,       // digits 0 to 9 are 43 to 52
    kKeyA = 53,       // letters A to Z are 53 to 78
    kKeyNumpad0 = 83, // numeric pad 0 to 9 are 83 to 92
    kKeyMultiply = 93,
    kKeyAdd = 94,
    kKeySeparator = 95,
    kKeySubtract = 96,
    kKeyDecimal = 97,
    kKeyDivide = 98,
    kKeyF1 = 99,      // F1 to F24 are 99 to 122
    kKeyNumLock = 123,
    kKeyLeftShift = 131,
    kKeyRightShift = 132,
    kKeyLeftControl = 133,
    kKeyRightControl = 134,
    kKeyLeftAlt = 135,
    kKeyRightAlt = 136,
    kKeySemicolon = 155, // the punctuation keys ; = , - . / ` are 155 to 161
    kKeyLeftBracket = 162,
    kKeyBackslash = 163,
    kKeyRightBracket = 164,
    kKeyQuote = 165,
};

// The virtual-key number of an engine code, or -1 for a code outside 0 to 195.
int GetVirtualKey(int engineCode);

} // namespace Input
