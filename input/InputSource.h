// The seam between the keyboard and mouse and the machine: whatever answers the polled
// key state, the cursor and the window's client area. The platform layer supplies the
// real one; tests install their own and feed states frame by frame.
#pragma once

namespace Input {

// Opaque handle of the window whose client area mouse positions refer to (the platform
// window's handle).
using WindowHandle = void*;

class InputSource {
public:
    virtual ~InputSource() = default;

    // Brings the key and button state up to date; the keyboard and the mouse call it at
    // the start of every update before they read.
    virtual void Poll() = 0;
    // Brings the pointer (cursor and buttons) up to date. Only the mouse calls it, once an
    // update after Poll: a source that hands out pointer events a frame at a time sees
    // one such poll a frame, however many devices poll the keys.
    virtual void PollPointer() {}
    // Takes the key events since the last such poll. Only the keyboard calls it, once an
    // update before Poll: a source that queues key events hands a press and its release
    // to two updates, so a tap shorter than a frame is still seen down, then up.
    virtual void PollKeys() {}

    // Whether virtual key 0 to 255 is down. Virtual keys 1, 2 and 4 are the left, right
    // and middle mouse buttons. Out-of-range numbers are up.
    virtual bool IsKeyDown(int virtualKey) const = 0;
    // Toggle state of a lock key (Caps Lock, Num Lock, Scroll Lock); false for others.
    virtual bool IsKeyToggled(int virtualKey) const = 0;

    // Cursor position in screen coordinates (pixels, origin top-left of the desktop).
    virtual void GetCursorPosition(int& x, int& y) const = 0;
    // Moves the system cursor to a screen position.
    virtual void SetCursorPosition(int x, int y) = 0;
    // The game's window is about to change its place, size or scale (a change of mode):
    // the pixel of its picture under the pointer is taken, so that the pointer stays over
    // it (RereadCursor). Nothing for a source without a system cursor.
    virtual void HoldCursorOnPicture() {}
    // The game's window changed its place, size or scale under a pointer that may not have
    // moved: no motion event tells of that. The pointer held over the picture is put back
    // over its pixel (the window's later moves, a window manager's steps, do the same until
    // the player moves it); any other is read again from where the system has it.
    virtual void RereadCursor() {}
    // A change of mode has just ended. No frame ran while it went on, so the key presses
    // made meanwhile all wait to be taken after it: each key's among them count by their
    // number (an odd number as one press, an even number as none) instead of each reaching
    // an update of its own. A key that changes the mode would otherwise change it once more
    // for every press the player made while a change was under way.
    virtual void FoldKeysPressedDuringModeChange() {}

    // The window's client area in screen coordinates: top-left corner and size in pixels.
    // False when the window is null or gone.
    virtual bool GetClientArea(WindowHandle window, int& left, int& top, int& width, int& height) const = 0;

    virtual void ShowCursor(bool show) = 0;
    virtual bool IsCursorVisible() const = 0;

    // Wheel steps turned since the previous call (positive away from the user), then 0.
    virtual int TakeWheelDelta() = 0;
};

// The source the keyboard and mouse read: the one installed with SetInputSource, else
// the platform's own, else one where nothing is pressed and there is no window (a program
// built without the platform layer).
InputSource& GetInputSource();
// Installs a source (not owned); null restores the platform's own.
void SetInputSource(InputSource* source);

// How the platform layer offers its source: it installs a function that makes (once) and
// returns it. The platform stands above input, so input names no platform header.
using PlatformInputSource = InputSource& (*)();
void SetPlatformInputSource(PlatformInputSource platformSource);

} // namespace Input
