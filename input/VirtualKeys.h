// The virtual-key numbers (0 to 255) that the keyboard's records are indexed by and that
// input sources answer for. Only the numbers the engine itself names are listed here.
#pragma once

namespace Input {

enum VirtualKey : int {
    kVkLeftButton = 0x01,
    kVkRightButton = 0x02,
    kVkCancel = 0x03,
    kVkMiddleButton = 0x04,
    kVkExtraButton1 = 0x05,
    kVkExtraButton2 = 0x06,
    kVkBackspace = 0x08,
    kVkTab = 0x09,
    kVkClear = 0x0C,
    kVkEnter = 0x0D,
    kVkShift = 0x10,
    kVkControl = 0x11,
    kVkAlt = 0x12,
    kVkPause = 0x13,
    kVkCapsLock = 0x14,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkPageUp = 0x21,
    kVkPageDown = 0x22,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkSelect = 0x29,
    kVkPrint = 0x2A,
    kVkExecute = 0x2B,
    kVkPrintScreen = 0x2C,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
    kVkHelp = 0x2F,
    kVk0 = 0x30,  // '0' to '9' are 0x30 to 0x39
    kVkA = 0x41,  // 'A' to 'Z' are 0x41 to 0x5A
    kVkLeftWindows = 0x5B,
    kVkRightWindows = 0x5C,
    kVkApplications = 0x5D,
    kVkSleep = 0x5F,
    kVkNumpad0 = 0x60,  // numeric pad 0 to 9 are 0x60 to 0x69
    kVkMultiply = 0x6A,
    kVkAdd = 0x6B,
    kVkSeparator = 0x6C,
    kVkSubtract = 0x6D,
    kVkDecimal = 0x6E,
    kVkDivide = 0x6F,
    kVkF1 = 0x70,  // F1 to F24 are 0x70 to 0x87
    kVkNumLock = 0x90,
    kVkScrollLock = 0x91,
    kVkLeftShift = 0xA0,
    kVkRightShift = 0xA1,
    kVkLeftControl = 0xA2,
    kVkRightControl = 0xA3,
    kVkLeftAlt = 0xA4,
    kVkRightAlt = 0xA5,
    kVkBrowserBack = 0xA6,
    kVkBrowserForward = 0xA7,
    kVkBrowserRefresh = 0xA8,
    kVkBrowserStop = 0xA9,
    kVkBrowserSearch = 0xAA,
    kVkBrowserFavorites = 0xAB,
    kVkBrowserHome = 0xAC,
    kVkVolumeMute = 0xAD,
    kVkVolumeDown = 0xAE,
    kVkVolumeUp = 0xAF,
    kVkMediaNext = 0xB0,
    kVkMediaPrevious = 0xB1,
    kVkMediaStop = 0xB2,
    kVkMediaPlayPause = 0xB3,
    kVkLaunchMail = 0xB4,
    kVkLaunchMediaSelect = 0xB5,
    kVkLaunchApp1 = 0xB6,
    kVkLaunchApp2 = 0xB7,
    kVkSemicolon = 0xBA,     // ; and :
    kVkEquals = 0xBB,        // = and +
    kVkComma = 0xBC,         // , and <
    kVkMinus = 0xBD,         // - and _
    kVkPeriod = 0xBE,        // . and >
    kVkSlash = 0xBF,         // / and ?
    kVkBackquote = 0xC0,     // ` and ~
    kVkLeftBracket = 0xDB,   // [ and {
    kVkBackslash = 0xDC,     // \ and |
    kVkRightBracket = 0xDD,  // ] and }
    kVkQuote = 0xDE,         // ' and "
    kVkOem102 = 0xE2,        // the extra key beside left Shift on 102-key boards
};

constexpr int kVirtualKeyCount = 256;

} // namespace Input
