// The display adapter as the renderer sees it: display modes, the desktop mode, the
// pixel format a window gets, and switching the display into full screen and back.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "platform/DisplayModes.h"

#include <cstdint>

namespace Renderer {

// Also describes a chosen format. Swap method: 0 unspecified, 1 exchange, 2 copy, 3 undefined.
struct PixelFormatRequest {
    std::int32_t index = 0;
    std::int32_t colorBits = 0;
    std::int32_t redBits = 0;
    std::int32_t greenBits = 0;
    std::int32_t blueBits = 0;
    std::int32_t alphaBits = 0;
    std::int32_t depthBits = 0;
    std::int32_t stencilBits = 0;
    std::int32_t samples = 0;
    std::uint8_t sampleBuffers = 0;
    std::int32_t swapMethod = 0;
};

class Adapter : public Core::Object {
public:
    // The process-wide adapter, created on first use (it opens the display; throws
    // PAL::DisplayError when there is none).
    static Core::SmartPointer<Adapter> Create();
    static Core::SmartPointer<Adapter> GetInstance();
    static Adapter* GetInstancePointer();

    ~Adapter() override;

    void SetRequestedMode(const DisplayMode& mode) { m_RequestedMode = mode; }
    const DisplayMode& GetRequestedMode() const { return m_RequestedMode; }
    const DisplayMode& GetDesktopMode() const { return m_DesktopMode; }
    const DisplayModes& GetDisplayModes() const { return m_DisplayModes; }

    // True when full screen can show the requested mode: the nearest listed mode has the
    // requested resolution (a full-screen window takes the mode's size, so any other
    // size would leave the picture in a corner). Says on standard error when not.
    bool TestRequestedMode();
    // Switches the main window to full screen in the nearest listed mode; false when the
    // mode fails the test or the display refuses.
    bool EnterMode(const DisplayMode& mode);
    // Switches the main window to full screen at the desktop's own mode, for a display
    // that offers no mode of the requested size: the picture is then scaled to it.
    bool EnterDesktopFullScreen();
    // true: enters the requested mode unless already full screen; false: back to the
    // desktop unless not full screen. The flag follows only what succeeded.
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const { return m_FullScreen; }
    bool IsMultisampleSupported() const { return m_Multisample; }

    // The visual of a window is fixed when the window is made (with the renderer's
    // attributes), so every request answers that one format: index 1.
    int ChoosePixelFormat(const PixelFormatRequest& request);

private:
    Adapter();
    bool PassesTest(const DisplayMode& nearest, const DisplayMode& request) const;

    bool m_FullScreen = false;
    bool m_Multisample = true;
    DisplayModes m_DisplayModes;
    DisplayMode m_RequestedMode;
    DisplayMode m_DesktopMode;
    bool m_OwnsVideo = false;
};

// Kept by the rendering application: the first holder creates the process-wide adapter,
// the last one to go releases it (a later holder then creates a new one).
class AdapterUser {
public:
    AdapterUser();
    ~AdapterUser();
    AdapterUser(const AdapterUser&) = delete;
    AdapterUser& operator=(const AdapterUser&) = delete;

    Adapter* Get() const { return m_Adapter.Get(); }
    static int GetUserCount();

private:
    Core::SmartPointer<Adapter> m_Adapter;
};

} // namespace Renderer
