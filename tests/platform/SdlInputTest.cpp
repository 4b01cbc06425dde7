// The SDL input source: SDL keys to virtual keys, key and wheel events through the event
// pump, lock keys from SDL's modifier state, and the cursor on a real display.
#include "input/KeyCodes.h"
#include "input/KeyboardImp.h"
#include "input/MouseImp.h"
#include "input/VirtualKeys.h"
#include "platform/EventPump.h"
#include "platform/SdlInput.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "tests/support/RequiredProgram.h"
#include "tests/support/ServerPointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(SdlKeyMapping, KeysMapToVirtualKeys) {
    struct Case {
        const char* name;
        SDL_Keycode keycode;
        SDL_Scancode scancode;
        int virtualKey;
    };
    const Case cases[] = {
        {"a", SDLK_a, SDL_SCANCODE_A, 0x41},
        {"z", SDLK_z, SDL_SCANCODE_Z, 0x5A},
        {"q at the A position (AZERTY) goes by the letter", SDLK_q, SDL_SCANCODE_A, 0x51},
        {"0", SDLK_0, SDL_SCANCODE_0, 0x30},
        {"9", SDLK_9, SDL_SCANCODE_9, 0x39},
        {"& on the digit row (AZERTY) goes by position", SDLK_AMPERSAND, SDL_SCANCODE_1, 0x31},
        {"a letter key of another script goes by position", 0x3B1, SDL_SCANCODE_S, 0x53},
        {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0xA0},
        {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0xA1},
        {"left control", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0xA2},
        {"right control", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0xA3},
        {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, 0xA4},
        {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, 0xA5},
        {"left GUI", SDLK_LGUI, SDL_SCANCODE_LGUI, 0x5B},
        {"caps lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0x14},
        {"caps lock remapped to escape", SDLK_ESCAPE, SDL_SCANCODE_CAPSLOCK, 0x1B},
        {"num lock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
        {"scroll lock", SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 0x91},
        {"pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0x13},
        {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
        {"pad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x08},
        {"tab", SDLK_TAB, SDL_SCANCODE_TAB, 0x09},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
        {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0x2E},
        {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0x2D},
        {"home", SDLK_HOME, SDL_SCANCODE_HOME, 0x24},
        {"end", SDLK_END, SDL_SCANCODE_END, 0x23},
        {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0x21},
        {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0x22},
        {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
        {"up", SDLK_UP, SDL_SCANCODE_UP, 0x26},
        {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x27},
        {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 0x70},
        {"F4", SDLK_F4, SDL_SCANCODE_F4, 0x73},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, 0x7B},
        {"F13", SDLK_F13, SDL_SCANCODE_F13, 0x7C},
        {"F24", SDLK_F24, SDL_SCANCODE_F24, 0x87},
        {"pad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60},
        {"pad 1", SDLK_KP_1, SDL_SCANCODE_KP_1, 0x61},
        {"pad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 0x69},
        {"pad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 0x6A},
        {"pad +", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0x6B},
        {"pad -", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0x6D},
        {"pad .", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0x6E},
        {"pad /", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0x6F},
        {";", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},
        {"=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0xBB},
        {",", SDLK_COMMA, SDL_SCANCODE_COMMA, 0xBC},
        {"-", SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
        {".", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0xBE},
        {"/", SDLK_SLASH, SDL_SCANCODE_SLASH, 0xBF},
        {"`", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0xC0},
        {"[", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0xDB},
        {"\\", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 0xDC},
        {"]", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 0xDD},
        {"'", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0xDE},
        {"102nd key", SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
        {"applications", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0x5D},
        {"volume up", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0xAF},
        {"unknown key", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
        {"unknown keycode at a known position", SDLK_UNKNOWN, SDL_SCANCODE_B, 0x42},
        {"a key without a virtual key", SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PAL::VirtualKeyFromSdlKey(c.keycode, c.scancode), c.virtualKey) << c.name;
    }
}

// Events go through the real queue and the platform's event pump.
struct SdlEvents : ::testing::Test {
    PAL::SdlInput& input = PAL::GetSdlInput();

    void SetUp() override {
        ASSERT_TRUE(PAL::EnsureEventQueue());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // Releases wait behind a test's unfinished taps: a few updates take them all.
        for (int update = 0; update < 4; ++update) LoseFocus();
        input.TakeWheelDelta();
        SDL_SetModState(KMOD_NONE);
    }
    void Key(bool pressed, SDL_Keycode keycode, SDL_Scancode scancode) {
        SDL_Event event{};
        event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = keycode;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void Wheel(int y, bool flipped) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void LoseFocus() {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
        Pump();
    }
    // One update's reading, as the keyboard makes it.
    void Pump() {
        ASSERT_TRUE(PAL::PumpMessages());
        input.PollKeys();
        input.Poll();
    }
};

TEST_F(SdlEvents, KeyEventsHoldAndReleaseVirtualKeys) {
    Key(true, SDLK_a, SDL_SCANCODE_A);
    Pump();
    EXPECT_TRUE(input.IsKeyDown(0x41));
    EXPECT_FALSE(input.IsKeyDown(0x42));
    Key(false, SDLK_a, SDL_SCANCODE_A);
    Pump();
    EXPECT_FALSE(input.IsKeyDown(0x41));
    EXPECT_FALSE(input.IsKeyDown(-1));
    EXPECT_FALSE(input.IsKeyDown(256));
}

TEST_F(SdlEvents, ShiftControlAndAltAreHeldWhileEitherSideIs) {
    struct Side {
        SDL_Keycode left;
        SDL_Scancode leftScancode;
        SDL_Keycode right;
        SDL_Scancode rightScancode;
        int combined, leftKey, rightKey;
    };
    const Side sides[] = {
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10, 0xA0, 0xA1},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x11, 0xA2, 0xA3},
        {SDLK_LALT, SDL_SCANCODE_LALT, SDLK_RALT, SDL_SCANCODE_RALT, 0x12, 0xA4, 0xA5},
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.combined);
        Key(true, side.left, side.leftScancode);
        Key(true, side.right, side.rightScancode);
        Pump();
        EXPECT_TRUE(input.IsKeyDown(side.combined));
        EXPECT_TRUE(input.IsKeyDown(side.leftKey));
        EXPECT_TRUE(input.IsKeyDown(side.rightKey));
        Key(false, side.right, side.rightScancode);
        Pump();
        EXPECT_TRUE(input.IsKeyDown(side.combined));
        EXPECT_FALSE(input.IsKeyDown(side.rightKey));
        Key(false, side.left, side.leftScancode);
        Pump();
        EXPECT_FALSE(input.IsKeyDown(side.combined));
    }
}

TEST_F(SdlEvents, TwoKeysOfOneVirtualKeyBothHaveToBeReleased) {
    Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN);
    Key(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
    Key(false, SDLK_RETURN, SDL_SCANCODE_RETURN);
    Pump();
    EXPECT_TRUE(input.IsKeyDown(0x0D));
    Key(false, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
    Pump();
    EXPECT_FALSE(input.IsKeyDown(0x0D));
}

TEST_F(SdlEvents, ReleaseClearsThePressEvenAfterALayoutChange) {
    Key(true, SDLK_a, SDL_SCANCODE_A);
    Key(false, SDLK_q, SDL_SCANCODE_A);
    Pump();
    EXPECT_TRUE(input.IsKeyDown(0x41));
    EXPECT_FALSE(input.IsKeyDown(0x51));
    Pump();
    EXPECT_FALSE(input.IsKeyDown(0x41));
    EXPECT_FALSE(input.IsKeyDown(0x51));
}

// Taps shorter than a frame: every press and release pumped between two updates reaches
// the keyboard, one change of a key per update, in order.
TEST_F(SdlEvents, TapsBetweenTwoUpdatesAreEachSeenDownThenUp) {
    Input::KeyboardImp keyboard(Input::KeyboardImp::kLocal);
    Pump();
    keyboard.Update();  // nothing held: the start-up wait ends
    ASSERT_FALSE(keyboard.IsIgnoringInput());

    // Left tapped twice and Space once, all within one frame, with a repeat of a held key.
    Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
    Key(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
    Key(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
    Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
    Key(false, SDLK_SPACE, SDL_SCANCODE_SPACE);
    Key(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
    struct Expected {
        bool leftTriggered, leftUp, spaceTriggered, spaceUp;
    };
    // Events keep their order: Space's release waits behind Left's second press.
    const Expected updates[] = {
        {true, false, true, false},  // both presses
        {false, true, false, false}, // Left's release
        {true, false, false, true},  // Left's second press, Space's release
        {false, true, false, false}, // Left's second release
        {false, false, false, false},
    };
    ASSERT_TRUE(PAL::PumpMessages());
    for (std::size_t update = 0; update < std::size(updates); ++update) {
        SCOPED_TRACE(update);
        keyboard.Update();
        EXPECT_EQ(keyboard.IsTriggered(Input::kKeyLeft), updates[update].leftTriggered);
        EXPECT_EQ(keyboard.IsDown(Input::kKeyLeft), updates[update].leftTriggered);
        EXPECT_EQ(keyboard.IsUp(Input::kKeyLeft), updates[update].leftUp);
        EXPECT_EQ(keyboard.IsTriggered(Input::kKeySpace), updates[update].spaceTriggered);
        EXPECT_EQ(keyboard.IsUp(Input::kKeySpace), updates[update].spaceUp);
    }
}

// Presses made while a change of mode went on, when no frame ran, count by their number:
// an odd number as one press, an even number as none, a key held from before letting go as
// it did. What comes after the change is taken press by press again.
TEST_F(SdlEvents, KeysPressedDuringAModeChangeCountByTheirNumber) {
    constexpr int kF12 = Input::kKeyF1 + 11;
    struct Case {
        const char* name;
        bool heldBefore;           // pressed (and taken) before the change
        std::vector<bool> during;  // presses (true) and releases during it
        int presses;               // the presses the keyboard sees of them
        bool heldAfter;
    };
    const auto taps = [](int count, std::vector<bool> then = {}) {
        std::vector<bool> events;
        for (int tap = 0; tap < count; ++tap) events.insert(events.end(), {true, false});
        events.insert(events.end(), then.begin(), then.end());
        return events;
    };
    const Case cases[] = {
        {"none", false, {}, 0, false},
        {"one tap", false, taps(1), 1, false},
        {"two taps", false, taps(2), 0, false},
        {"nineteen taps", false, taps(19), 1, false},
        {"twenty taps", false, taps(20), 0, false},
        {"held from before, let go", true, {false}, 0, false},
        {"held from before, let go and tapped", true, {false, true, false}, 1, false},
        {"held from before, let go and tapped twice", true, {false, true, false, true, false}, 0, false},
        {"two taps, then held", false, taps(2, {true}), 1, true},
        {"one tap, then held", false, taps(1, {true}), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::KeyboardImp keyboard(Input::KeyboardImp::kLocal);
        Pump();
        keyboard.Update();
        ASSERT_FALSE(keyboard.IsIgnoringInput());
        if (c.heldBefore) {
            Key(true, SDLK_F12, SDL_SCANCODE_F12);
            ASSERT_TRUE(PAL::PumpMessages());
            keyboard.Update();
            ASSERT_TRUE(keyboard.IsTriggered(kF12));
        }
        input.FoldKeysPressedDuringModeChange();
        for (bool pressed : c.during) Key(pressed, SDLK_F12, SDL_SCANCODE_F12);
        Key(true, SDLK_a, SDL_SCANCODE_A);  // another key, folded on its own
        Key(false, SDLK_a, SDL_SCANCODE_A);
        ASSERT_TRUE(PAL::PumpMessages());
        int presses = 0, otherPresses = 0;
        for (std::size_t update = 0; update < c.during.size() + 4; ++update) {
            keyboard.Update();
            presses += keyboard.IsTriggered(kF12) ? 1 : 0;
            otherPresses += keyboard.IsTriggered(Input::kKeyA) ? 1 : 0;
        }
        EXPECT_EQ(presses, c.presses);
        EXPECT_EQ(otherPresses, 1);
        EXPECT_EQ(keyboard.IsPressed(kF12), c.heldAfter);

        // The release of a press still held, then two taps after the change: each seen.
        Key(false, SDLK_F12, SDL_SCANCODE_F12);
        for (bool pressed : taps(2)) Key(pressed, SDLK_F12, SDL_SCANCODE_F12);
        ASSERT_TRUE(PAL::PumpMessages());
        presses = 0;
        for (int update = 0; update < 8; ++update) {
            keyboard.Update();
            presses += keyboard.IsTriggered(kF12) ? 1 : 0;
        }
        EXPECT_EQ(presses, 2);
        EXPECT_FALSE(keyboard.IsPressed(kF12));
    }
}

TEST_F(SdlEvents, RepeatsOfAHeldKeyDoNotDelayItsRelease) {
    Key(true, SDLK_b, SDL_SCANCODE_B);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.repeat = 1;
    repeat.key.keysym.sym = SDLK_b;
    repeat.key.keysym.scancode = SDL_SCANCODE_B;
    ASSERT_EQ(SDL_PushEvent(&repeat), 1);
    Pump();
    EXPECT_TRUE(input.IsKeyDown(0x42));
    ASSERT_EQ(SDL_PushEvent(&repeat), 1);
    Key(false, SDLK_b, SDL_SCANCODE_B);
    Pump();
    EXPECT_FALSE(input.IsKeyDown(0x42));
}

TEST_F(SdlEvents, LosingFocusReleasesEverything) {
    Key(true, SDLK_b, SDL_SCANCODE_B);
    Pump();
    ASSERT_TRUE(input.IsKeyDown(0x42));
    LoseFocus();
    EXPECT_FALSE(input.IsKeyDown(0x42));
    // A press just before the focus went is still seen, then let go.
    Key(true, SDLK_c, SDL_SCANCODE_C);
    LoseFocus();
    EXPECT_TRUE(input.IsKeyDown(0x43));
    Pump();
    EXPECT_FALSE(input.IsKeyDown(0x43));
}

TEST_F(SdlEvents, LockKeysComeFromTheModifierState) {
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_NUM));
    input.Poll();
    EXPECT_TRUE(input.IsKeyToggled(Input::kVkCapsLock));
    EXPECT_TRUE(input.IsKeyToggled(Input::kVkNumLock));
    EXPECT_FALSE(input.IsKeyToggled(Input::kVkScrollLock));
    EXPECT_FALSE(input.IsKeyToggled(0x41));
    SDL_SetModState(KMOD_SCROLL);
    input.Poll();
    EXPECT_FALSE(input.IsKeyToggled(Input::kVkCapsLock));
    EXPECT_TRUE(input.IsKeyToggled(Input::kVkScrollLock));
}

TEST_F(SdlEvents, WheelStepsAddUpUntilTaken) {
    Wheel(2, false);
    Wheel(3, false);
    Wheel(1, true);  // "natural" scrolling reports the opposite sign
    Pump();
    EXPECT_EQ(input.TakeWheelDelta(), 4);
    EXPECT_EQ(input.TakeWheelDelta(), 0);
    Wheel(-2, false);
    Pump();
    EXPECT_EQ(input.TakeWheelDelta(), -2);
}

TEST_F(SdlEvents, TheLocalKeyboardReadsTheSdlSourceByDefault) {
    Input::KeyboardImp keyboard(Input::KeyboardImp::kLocal);
    Pump();
    keyboard.Update();  // nothing held: the start-up wait ends
    ASSERT_FALSE(keyboard.IsIgnoringInput());

    Key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    Key(true, SDLK_a, SDL_SCANCODE_A);
    SDL_SetModState(KMOD_LSHIFT);
    Pump();
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsTriggered(Input::kKeyA));
    EXPECT_TRUE(keyboard.IsPressed(Input::kKeyShift));
    EXPECT_TRUE(keyboard.IsPressed(Input::kKeyLeftShift));
    EXPECT_EQ(keyboard.GetKeyAsChar(Input::kKeyA), 'A');
    SDL_SetModState(KMOD_CAPS);
    EXPECT_EQ(keyboard.GetKeyAsChar(Input::kKeyA), 'A');  // the toggles are read as the character is asked

    Key(false, SDLK_a, SDL_SCANCODE_A);
    Key(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    Pump();
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsUp(Input::kKeyA));
    EXPECT_EQ(keyboard.GetKeyAsChar(Input::kKeyA), 'A');  // Caps Lock alone
}

#if defined(SDL_VIDEO_DRIVER_X11)
// A key held through a change of focus (another window takes it for a moment): SDL lets
// go of it when the focus goes and takes the display's next repeat of it for a fresh
// press. The display's own events show it is the same hold: it acts once.
TEST_F(SdlEvents, TheDisplaysRepeatOfAKeyHeldThroughAFocusChangeIsNoSecondPress) {
    static SDL_SysWMmsg messages[8];
    int used = 0;
    const auto displayKey = [&](bool pressed) {
        SDL_SysWMmsg& message = messages[used++];
        message = SDL_SysWMmsg{};
        message.subsystem = SDL_SYSWM_X11;
        message.msg.x11.event.type = pressed ? KeyPress : KeyRelease;
        message.msg.x11.event.xkey.keycode = 96;  // F12 on the usual key map
        SDL_Event event{};
        event.type = SDL_SYSWMEVENT;
        event.syswm.msg = &message;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    const auto focus = [](Uint8 change) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    Input::KeyboardImp keyboard(Input::KeyboardImp::kLocal);
    Pump();
    keyboard.Update();
    ASSERT_FALSE(keyboard.IsIgnoringInput());
    const auto update = [&] {
        ASSERT_TRUE(PAL::PumpMessages());
        keyboard.Update();
    };

    displayKey(true);
    Key(true, SDLK_F12, SDL_SCANCODE_F12);
    update();
    EXPECT_TRUE(keyboard.IsTriggered(Input::kKeyF1 + 11)) << "the press acts";

    // The focus goes and comes back while F12 stays held; SDL's own release comes first.
    Key(false, SDLK_F12, SDL_SCANCODE_F12);
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    displayKey(true);
    Key(true, SDLK_F12, SDL_SCANCODE_F12);  // the repeat, unmarked
    for (int frame = 0; frame < 4; ++frame) {
        update();
        EXPECT_FALSE(keyboard.IsTriggered(Input::kKeyF1 + 11)) << "frame " << frame << ": the hold acted again";
    }

    // Let go and pressed again: a second press.
    displayKey(false);
    Key(false, SDLK_F12, SDL_SCANCODE_F12);
    update();
    displayKey(true);
    Key(true, SDLK_F12, SDL_SCANCODE_F12);
    update();
    EXPECT_TRUE(keyboard.IsTriggered(Input::kKeyF1 + 11)) << "a new press after the release";
    displayKey(false);
    Key(false, SDLK_F12, SDL_SCANCODE_F12);
    update();
}
#endif

// Reads the mouse in `window`, past the updates it takes to settle.
void AttachMouse(Input::MouseImp& mouse, const PAL::Window& window) {
    mouse.SetWindow(window.GetHandle());
    for (int update = 0; update < 3 && mouse.IsSettling(); ++update) mouse.Update();
}

// Opens a visible window on an X display, or says why the test cannot run.
std::unique_ptr<PAL::Window> OpenWindow(std::string& reason) {
    std::unique_ptr<PAL::Window> window;
    try {
        window.reset(new PAL::Window(320, 240));
    } catch (const PAL::DisplayError& error) {
        reason = error.what();
        return nullptr;
    }
    // Drivers without a desktop (offscreen, dummy) have no system cursor.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        reason = "no X display";
        return nullptr;
    }
    window->SetVisible(true);
    PAL::PumpMessages();
    return window;
}

// Real button presses from the X server (xdotool), read from the window's button events.
TEST(SdlDisplay, ButtonHeldAtCreationWaitsForItsRelease) {
    std::string reason;
    std::unique_ptr<PAL::Window> window = OpenWindow(reason);
    if (!window) GTEST_SKIP() << reason;
    REQUIRE_PROGRAM("xdotool", "xdotool");

    // The server delivers the button's event when it gets to it, which on a busy machine
    // can be long after xdotool returned: wait (up to 20 s) until it was pumped. It was
    // there at the first look under AddressSanitizer on a loaded machine; the bound costs
    // time only when the event never comes.
    auto Run = [](const char* command, Uint32 buttonsDown) {
        ASSERT_EQ(std::system(command), 0) << command;
        Uint32 buttons = 0;
        for (int waited = 0; waited < 20000; waited += 10) {
            PAL::PumpMessages();
            buttons = SDL_GetMouseState(nullptr, nullptr);
            if (buttons == buttonsDown) break;
            SDL_Delay(10);
        }
        EXPECT_EQ(buttons, buttonsDown) << "the window never heard \"" << command << "\"";
    };
    // The presses go to the window under the pointer.
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(window->GetHandle()), 160, 120);
    SDL_Delay(30);
    PAL::PumpMessages();
    Run("xdotool mousedown 1", SDL_BUTTON(SDL_BUTTON_LEFT));
    Input::MouseImp mouse(Input::MouseImp::kLocal);
    mouse.SetWindow(window->GetHandle());
    mouse.Update();
    mouse.Update();
    EXPECT_TRUE(mouse.IsSettling());
    EXPECT_FALSE(mouse.IsPressed(0));
    Run("xdotool mouseup 1", 0);
    mouse.Update();
    EXPECT_FALSE(mouse.IsSettling());
    Run("xdotool mousedown 3", SDL_BUTTON(SDL_BUTTON_RIGHT));
    mouse.Update();
    EXPECT_TRUE(mouse.IsTriggered(2));
    EXPECT_FALSE(mouse.IsPressed(0));
    Run("xdotool mouseup 3", 0);
    mouse.Update();
    EXPECT_TRUE(mouse.IsUp(2));
}

// The X window of a PAL window, as xdotool names it.
std::string XWindowId(const PAL::Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window.GetHandle()), &info)) return "0";
    return std::to_string(info.info.x11.window);
}

// Pumps and updates the keyboard until `done` holds, for up to 30 s: the server delivers
// what xdotool sent when it gets to it, late on a busy machine. False when it never held.
template <typename Done>
bool UpdateUntil(Input::KeyboardImp& keyboard, Done done) {
    for (int waited = 0; waited < 30000; waited += 5) {
        PAL::PumpMessages();
        keyboard.Update();
        if (done()) return true;
        SDL_Delay(5);
    }
    return false;
}

// F12 held down on the display while the focus leaves the window and comes back: SDL lets
// go of the key with the focus and takes the display's next repeat for a fresh press; the
// display's own events tell it is the same hold. Run in a fresh process, the input source
// made before the event queue, as a test program makes them: starting SDL's events must
// not leave the display's events switched off. Returns what went wrong, empty when nothing.
std::string HoldF12ThroughAFocusChange() {
    PAL::GetSdlInput();
    if (!PAL::EnsureEventQueue()) return "no event queue";
    std::string reason;
    std::unique_ptr<PAL::Window> window = OpenWindow(reason);
    if (!window) return reason;
    PAL::Window other(64, 64);
    other.SetPosition(0, 0);
    other.SetVisible(true);
    const auto run = [](const std::string& command) { return std::system(command.c_str()) == 0; };
    const auto focus = [&](const PAL::Window& target) {
        return run("xdotool windowfocus --sync " + XWindowId(target));
    };

    // SDL's presses and releases of F12, whatever the keyboard makes of them.
    static int s_Presses = 0;
    static int s_Releases = 0;
    const PAL::EventListener count = [](const SDL_Event& event, void*) {
        if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.scancode == SDL_SCANCODE_F12)
            ++(event.type == SDL_KEYDOWN ? s_Presses : s_Releases);
    };
    PAL::AddEventListener(count, nullptr);
    Input::KeyboardImp keyboard(Input::KeyboardImp::kLocal);
    constexpr int kF12 = Input::kKeyF1 + 11;
    const auto inWindow = [&] { return SDL_GetKeyboardFocus() == window->GetHandle(); };

    if (!focus(*window) || !UpdateUntil(keyboard, inWindow)) return "the window never got the focus";
    if (!UpdateUntil(keyboard, [&] { return !keyboard.IsIgnoringInput(); })) return "the keyboard never settled";
    if (!run("xdotool keydown F12") || !UpdateUntil(keyboard, [&] { return keyboard.IsTriggered(kF12); }))
        return "the press never came";

    // From here on F12 stays held: it must not act again, while the focus goes and comes
    // back, nor at the display's repeats after that.
    int triggers = 0;
    const auto heldUntil = [&](const std::function<bool()>& done) {
        return UpdateUntil(keyboard, [&] {
            if (keyboard.IsTriggered(kF12)) ++triggers;
            return done();
        });
    };
    if (!focus(other) || !heldUntil([&] { return !inWindow(); })) return "the focus never left";
    if (!focus(*window) || !heldUntil(inWindow)) return "the focus never came back";
    const int pressesBefore = s_Presses;
    if (!heldUntil([&] { return s_Presses >= pressesBefore + 2; })) return "the display's repeats never came";
    if (triggers != 0) return "the held key acted again after the focus came back";

    // Let go and pressed again: a second press.
    const int releasesBefore = s_Releases;
    if (!run("xdotool keyup F12") || !UpdateUntil(keyboard, [&] { return s_Releases > releasesBefore; }))
        return "the release never came";
    if (!run("xdotool keydown F12") || !UpdateUntil(keyboard, [&] { return keyboard.IsTriggered(kF12); }))
        return "a new press was lost";
    run("xdotool keyup F12");
    PAL::RemoveEventListener(count, nullptr);
    return {};
}

TEST(SdlDisplay, AHeldKeyActsOnceThroughAFocusChange) {
    REQUIRE_PROGRAM("xdotool", "xdotool");
    // Checked without opening the display: the fresh process runs the test from its start.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string fault = HoldF12ThroughAFocusChange();
            std::fprintf(stderr, "%s\n", fault.c_str());
            std::exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Pointer events of the window, as a remote desktop or injected input makes them (no
// system-wide position changes): the mouse follows them, and a press that comes with a
// move is reported once the cursor was there, so a frame-late hit test sees it in place.
TEST(SdlDisplay, TheMouseFollowsTheWindowsPointerEvents) {
    std::string reason;
    std::unique_ptr<PAL::Window> window = OpenWindow(reason);
    if (!window) GTEST_SKIP() << reason;
    const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window->GetHandle()));

    Input::MouseImp mouse(Input::MouseImp::kLocal);
    AttachMouse(mouse, *window);
    ASSERT_FALSE(mouse.IsSettling());

    auto Motion = [id](int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = id;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    auto Button = [id](int x, int y, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = id;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    auto Frame = [&mouse] {
        ASSERT_TRUE(PAL::PumpMessages());
        mouse.Update();
    };

    Motion(30, 40);
    Frame();
    EXPECT_EQ(mouse.GetPositionX(), 30);
    EXPECT_EQ(mouse.GetPositionY(), 239 - 40);
    EXPECT_TRUE(mouse.IsMoved());
    EXPECT_TRUE(mouse.IsInWindow());

    Motion(200, 100);
    Button(200, 100, true);
    Button(200, 100, false);
    Frame();
    EXPECT_EQ(mouse.GetPositionX(), 200);
    EXPECT_EQ(mouse.GetPositionY(), 239 - 100);
    EXPECT_FALSE(mouse.IsPressed(0)) << "the cursor is reported at the press first";
    Frame();
    EXPECT_TRUE(mouse.IsTriggered(0)) << "then the press, where the cursor already is";
    EXPECT_FALSE(mouse.IsMoved());
    Frame();
    EXPECT_TRUE(mouse.IsUp(0)) << "and the release a frame later: the short click is kept";
}

// A window that shows a fixed-size picture scaled (a full screen at the desktop's size)
// measures the pointer in the picture's pixels, and places it there too.
TEST(SdlDisplay, TheMouseReadsAScaledPictureInItsOwnPixels) {
    std::string reason;
    std::unique_ptr<PAL::Window> window = OpenWindow(reason);
    if (!window) GTEST_SKIP() << reason;
    // An 800 x 600 picture in a 1000 x 750 client area: scaled by 1.25, no bars.
    window->SetClientSize(1000, 750);
    ASSERT_TRUE(PAL::PumpMessages());
    window->SetPictureSize(800, 600);
    const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window->GetHandle()));
    Input::MouseImp mouse(Input::MouseImp::kLocal);
    AttachMouse(mouse, *window);
    ASSERT_FALSE(mouse.IsSettling());

    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    event.motion.x = 500;
    event.motion.y = 250;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    ASSERT_TRUE(PAL::PumpMessages());
    mouse.Update();
    EXPECT_EQ(mouse.GetPositionX(), 400);
    EXPECT_EQ(mouse.GetPositionY(), 599 - 200);
    EXPECT_TRUE(mouse.IsInWindow());

    mouse.SetPosition(200, 300);
    mouse.Update();
    EXPECT_EQ(mouse.GetPositionX(), 200);
    EXPECT_EQ(mouse.GetPositionY(), 300);
    window->SetPictureSize(0, 0);
}

// The pointer as a window's motion event puts it, pumped and taken by the mouse's update.
void MoveInWindow(PAL::Window& window, Input::MouseImp& mouse, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window.GetWindowId();
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    ASSERT_TRUE(PAL::PumpMessages());
    mouse.Update();
}

// Takes every event the server made of the real pointer so far (a window that grew under
// it, a warp), so that none lands among a test's own motion events.
void TakeServerEvents() {
    SDL_GetGlobalMouseState(nullptr, nullptr);  // a round trip: what came before is in
    PAL::PumpMessages();
}

// The pointer reaches every edge of a picture shown scaled down (a small window) or up (the
// desktop's full screen); one pixel past an edge, on a bar, it stops at the edge, and past
// the window it is outside: a sweep
// across each axis of the picture's area reads from its first pixel to its last, never
// backwards, and scaled up without a gap.
TEST(SdlDisplay, ThePointerReachesEveryEdgeOfAScaledPicture) {
    std::string reason;
    std::unique_ptr<PAL::Window> window = OpenWindow(reason);
    if (!window) GTEST_SKIP() << reason;
    Input::MouseImp mouse(Input::MouseImp::kLocal);
    AttachMouse(mouse, *window);
    ASSERT_FALSE(mouse.IsSettling());

    struct Case {
        int clientWidth, clientHeight;
        PAL::PictureArea area;  // where the 800 x 600 picture lies
    };
    const Case cases[] = {
        {400, 300, {0, 0, 400, 300}},     // half the picture's size
        {300, 400, {0, 87, 300, 225}},    // smaller still, bars above and below
        {1024, 768, {0, 0, 1024, 768}},   // a 4:3 desktop's full screen
        {1000, 700, {33, 0, 933, 700}},   // scaled up by no whole ratio, bars left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
        // At the display's corner, so that the pointer can be placed in all of it.
        window->SetPictureSize(0, 0);
        window->SetPosition(0, 0);
        window->SetClientSize(c.clientWidth, c.clientHeight);
        window->SetPictureSize(800, 600);
        TakeServerEvents();
        PAL::PictureArea area{};
        window->GetPictureArea(area.x, area.y, area.width, area.height);
        ASSERT_EQ(area.x, c.area.x);
        ASSERT_EQ(area.y, c.area.y);
        ASSERT_EQ(area.width, c.area.width);
        ASSERT_EQ(area.height, c.area.height);
        const bool scaledUp = area.width >= 800;

        // Across the middle row, then down the middle column (the mouse counts rows up).
        int previous = -1;
        for (int x = area.x; x < area.x + area.width; ++x) {
            MoveInWindow(*window, mouse, x, area.y + area.height / 2);
            ASSERT_TRUE(mouse.IsInWindow()) << x;
            const int read = mouse.GetPositionX();
            ASSERT_GE(read, x == area.x ? 0 : previous) << x;
            ASSERT_LE(read, x == area.x ? 0 : previous + (scaledUp ? 1 : 3)) << x;
            previous = read;
        }
        EXPECT_EQ(previous, 799);
        previous = -1;
        for (int y = area.y; y < area.y + area.height; ++y) {
            MoveInWindow(*window, mouse, area.x + area.width / 2, y);
            ASSERT_TRUE(mouse.IsInWindow()) << y;
            const int read = 599 - mouse.GetPositionY();
            ASSERT_GE(read, y == area.y ? 0 : previous) << y;
            ASSERT_LE(read, y == area.y ? 0 : previous + (scaledUp ? 1 : 3)) << y;
            previous = read;
        }
        EXPECT_EQ(previous, 599);

        // One pixel past each edge: on a bar, the window's and so the game's, the pointer
        // reads as the picture's nearest edge pixel; past the window's own edge it is out.
        const struct {
            int x, y;
            int pictureX, pictureY;  // the mouse's reading on a bar (rows counted up)
        } past[] = {{area.x - 1, area.y, 0, 599},
                    {area.x + area.width, area.y, 799, 599},
                    {area.x, area.y - 1, 0, 599},
                    {area.x + area.width - 1, area.y + area.height, 799, 0}};
        for (const auto& place : past) {
            MoveInWindow(*window, mouse, place.x, place.y);
            const bool onABar =
                place.x >= 0 && place.x < c.clientWidth && place.y >= 0 && place.y < c.clientHeight;
            EXPECT_EQ(mouse.IsInWindow(), onABar) << place.x << ", " << place.y;
            if (!onABar) continue;
            EXPECT_EQ(mouse.GetPositionX(), place.pictureX) << place.x << ", " << place.y;
            EXPECT_EQ(mouse.GetPositionY(), place.pictureY) << place.x << ", " << place.y;
        }

        // The corners, placed by the program, read back as placed.
        for (const auto& corner : {std::pair<int, int>{0, 0}, {799, 599}, {799, 0}, {0, 599}}) {
            mouse.SetPosition(corner.first, corner.second);
            ASSERT_TRUE(PAL::PumpMessages());
            mouse.Update();
            EXPECT_EQ(mouse.GetPositionX(), corner.first);
            EXPECT_EQ(mouse.GetPositionY(), corner.second);
        }
    }
    window->SetPictureSize(0, 0);
}

// A window the window manager moves under a still pointer: no motion event says where the
// pointer now lies in it, so the window's own event has it read again.
TEST(SdlDisplay, AWindowMovedUnderAStillPointerReadsItAgain) {
    std::string reason;
    std::unique_ptr<PAL::Window> window = OpenWindow(reason);
    if (!window) GTEST_SKIP() << reason;
    REQUIRE_PROGRAM("xdotool", "xdotool");
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* native = static_cast<SDL_Window*>(window->GetHandle());
    ASSERT_TRUE(SDL_GetWindowWMInfo(native, &info));
    Input::MouseImp mouse(Input::MouseImp::kLocal);
    AttachMouse(mouse, *window);

    // Waits (up to 30 s, for a server that falls behind) until the mouse reads (x, y).
    const auto waitFor = [&mouse](int x, int y) {
        for (int waited = 0; waited < 30000; waited += 5) {
            PAL::PumpMessages();
            mouse.Update();
            if (mouse.GetPositionX() == x && mouse.GetPositionY() == y) return;
            SDL_Delay(5);
        }
    };
    int left = 0, top = 0;
    SDL_GetWindowPosition(native, &left, &top);
    SDL_WarpMouseGlobal(left + 100, top + 80);
    waitFor(100, 239 - 80);
    ASSERT_EQ(mouse.GetPositionX(), 100);
    ASSERT_EQ(mouse.GetPositionY(), 239 - 80);

    const std::string move = "xdotool windowmove " + std::to_string(info.info.x11.window) + " " +
                             std::to_string(left + 40) + " " + std::to_string(top + 30);
    ASSERT_EQ(std::system(move.c_str()), 0) << move;
    waitFor(60, 239 - 50);
    EXPECT_EQ(mouse.GetPositionX(), 60);
    EXPECT_EQ(mouse.GetPositionY(), 239 - 50);
    EXPECT_TRUE(mouse.IsInWindow());
}

// A change of mode moves and scales the picture under the pointer: the pointer held over
// the picture is put over the same pixel of it, and again when the window is moved later
// (a window manager carrying the change out), until the player moves it.
TEST(SdlDisplay, APointerHeldOverThePictureFollowsItsPixelUntilThePlayerMovesIt) {
    std::string reason;
    std::unique_ptr<PAL::Window> window = OpenWindow(reason);
    if (!window) GTEST_SKIP() << reason;
    REQUIRE_PROGRAM("xdotool", "xdotool");
    SDL_Window* native = static_cast<SDL_Window*>(window->GetHandle());
    PAL::SdlInput& input = PAL::GetSdlInput();
    window->SetPosition(100, 100);
    window->SetClientSize(400, 300);
    TakeServerEvents();
    int left = 0, top = 0;
    SDL_GetWindowPosition(native, &left, &top);
    SDL_WarpMouseGlobal(left + 100, top + 75);
    TakeServerEvents();

    // The picture's pixel (100, 75) shows at (200, 150) of the window once it is scaled by 2
    // (the picture's last pixel at the area's last).
    const auto expectPointerAt = [&](int clientX, int clientY) {
        SDL_GetWindowPosition(native, &left, &top);
        int x = 0, y = 0;
        ASSERT_TRUE(TestSupport::ReadServerPointer(x, y));
        EXPECT_NEAR(x, left + clientX, 1);
        EXPECT_NEAR(y, top + clientY, 1);
    };
    input.HoldCursorOnPicture();
    window->SetPosition(0, 0);
    window->SetClientSize(800, 600);
    window->SetPictureSize(400, 300);
    input.RereadCursor();
    {
        SCOPED_TRACE("after the change");
        expectPointerAt(200, 150);
    }

    // Moved from outside: each move of the window reaches the program as an event.
    const auto moveWindow = [&](int x, int y) {
        const std::string move = "xdotool windowmove " + XWindowId(*window) + " " + std::to_string(x) + " " +
                                 std::to_string(y);
        ASSERT_EQ(std::system(move.c_str()), 0) << move;
        for (int waited = 0; waited < 30000; waited += 5) {
            PAL::PumpMessages();
            SDL_GetWindowPosition(native, &left, &top);
            if (left == x && top == y) return;
            SDL_Delay(5);
        }
        FAIL() << "the window's move never came";
    };
    moveWindow(30, 20);
    {
        SCOPED_TRACE("after a later move");
        expectPointerAt(200, 150);
    }

    // The player moves the pointer: the next move of the window leaves it there.
    ASSERT_EQ(std::system("xdotool mousemove 50 60"), 0);
    moveWindow(10, 10);
    int x = 0, y = 0;
    ASSERT_TRUE(TestSupport::ReadServerPointer(x, y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    window->SetPictureSize(0, 0);
}

TEST(PictureArea, TheLargestFitOfThePicturesProportionsCentred) {
    struct Case {
        int areaWidth, areaHeight, pictureWidth, pictureHeight;
        PAL::PictureArea expected;
    };
    const Case cases[] = {
        {1024, 768, 800, 600, {0, 0, 1024, 768}},    // the same proportions: all of it
        {1920, 1080, 800, 600, {240, 0, 1440, 1080}}, // wider: bars left and right
        {1280, 1024, 800, 600, {0, 32, 1280, 960}},   // taller: bars above and below
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {801, 600, 800, 600, {0, 0, 800, 600}},       // a column left over goes to the right
        {1024, 768, 0, 600, {0, 0, 1024, 768}},       // no picture size: the whole area
    };
    for (const Case& c : cases) {
        const PAL::PictureArea area = PAL::FitPicture(c.areaWidth, c.areaHeight, c.pictureWidth, c.pictureHeight);
        SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight));
        EXPECT_EQ(area.x, c.expected.x);
        EXPECT_EQ(area.y, c.expected.y);
        EXPECT_EQ(area.width, c.expected.width);
        EXPECT_EQ(area.height, c.expected.height);
    }
}

// On a display: the cursor is placed and read back through the window's client area.
TEST(SdlDisplay, CursorPlacedAndReadInClientCoordinates) {
    std::string reason;
    std::unique_ptr<PAL::Window> window = OpenWindow(reason);
    if (!window) GTEST_SKIP() << reason;

    Input::MouseImp mouse(Input::MouseImp::kLocal);
    AttachMouse(mouse, *window);

    struct Case {
        int x, y;
    };
    for (const Case& c : {Case{0, 0}, Case{319, 239}, Case{17, 200}}) {
        mouse.SetPosition(c.x, c.y);
        PAL::PumpMessages();
        mouse.Update();
        EXPECT_EQ(mouse.GetPositionX(), c.x);
        EXPECT_EQ(mouse.GetPositionY(), c.y);
        EXPECT_TRUE(mouse.IsInWindow());
    }

    mouse.ShowCursor(false);
    EXPECT_FALSE(mouse.IsCursorVisible());
    mouse.ShowCursor(true);
    EXPECT_TRUE(mouse.IsCursorVisible());
}

} // namespace

namespace {

// A mouse that outlives its window (still held elsewhere when the window goes) has no
// window any more: positions read as the origin and nothing reaches the freed window.
TEST(SdlDisplay, AMouseWhoseWindowIsGoneReadsTheOrigin) {
    std::string reason;
    std::unique_ptr<PAL::Window> window = OpenWindow(reason);
    if (!window) GTEST_SKIP() << reason;

    Input::MouseImp mouse(Input::MouseImp::kLocal);
    AttachMouse(mouse, *window);
    mouse.SetPosition(100, 100);
    PAL::PumpMessages();
    mouse.Update();
    ASSERT_EQ(mouse.GetPositionX(), 100);

    Input::WindowHandle const handle = window->GetHandle();
    window.reset();
    int left = 0, top = 0, width = 0, height = 0;
    EXPECT_FALSE(PAL::GetSdlInput().GetClientArea(handle, left, top, width, height));
    int x = -1, y = -1;
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(mouse.IsInWindow());
    mouse.SetPosition(5, 5);  // nothing to place it in
}

} // namespace
