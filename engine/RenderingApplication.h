// The application with a window, keyboard, mouse, renderer, font cache and the frame-rate
// limiter; every game application derives from it.
#pragma once

#include "core/SmartPointer.h"
#include "core/Stopwatch.h"
#include "core/String.h"
#include "engine/Application.h"
#include "engine/ApplicationSettings.h"
#include "engine/BitmapFontCache.h"
#include "engine/RenderingWindow.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "platform/Adapter.h"
#include "renderer/IRenderer.h"

namespace Engine {

class RenderingApplication : public Application {
public:
    // Creates the window (shown, full screen when asked and the display allows it), the
    // mouse, the keyboard and the renderer. Throws PAL::DisplayError without a display.
    explicit RenderingApplication(const ApplicationSettings& settings);
    ~RenderingApplication() override;

    // Starts the frame stopwatch.
    void BeginFrame() override;
    // Presents; when locked, idles until the frame period has passed since BeginFrame;
    // then measures the rate and resets the stopwatch.
    void EndFrame() override;
    // One step of the locked frame's wait: a sleep until kYieldWindow before the frame's
    // end when it is further away, otherwise one yield of the processor.
    virtual void Idle();

    static RenderingApplication* GetInstance();

    RenderingWindow* GetWindow() { return &m_Window; }
    Renderer::IRenderer* GetRenderer() const { return m_Renderer.Get(); }
    Input::Keyboard* GetKeyboard() const { return m_Keyboard.Get(); }
    Input::Mouse* GetMouse() const { return m_Mouse.Get(); }
    BitmapFontCache* GetFontCache() { return &m_FontCache; }

    // Milliseconds before a locked frame's end from which Idle yields instead of sleeping.
    static constexpr double kYieldWindow = 1.0;
    // Slower rates are refused: a locked frame waits without pumping messages, so a
    // longer period would leave the window unclosable and the quit signals unheard.
    static constexpr double kMinimumFrameRate = 1.0;

    // Frames per second; a rate below kMinimumFrameRate, infinite or not a number is
    // refused and leaves the current one.
    void SetDesiredFrameRate(double framesPerSecond);
    double GetDesiredFrameRate() const { return m_DesiredFrameRate; }
    // Milliseconds.
    double GetFramePeriod() const { return m_FramePeriod; }
    // 1000 / the last frame's duration in ms. A frame measured as 0 ms leaves the
    // previous value (the rate would be infinite).
    double GetCurrentFrameRate() const { return m_CurrentFrameRate; }
    void LockFrameRate(bool locked) { m_FrameRateLocked = locked; }
    bool IsFrameRateLocked() const { return m_FrameRateLocked; }

    void SetVSync(bool enable);
    bool IsVSync() const;
    // Switches only when the renderer's settings say otherwise.
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    void ToggleFullScreen();

    void SetResourcePath(const Core::String& path) { m_ResourcePath = path; }
    const Core::String& GetResourcePath() const { return m_ResourcePath; }

    // The window's close callback: ends the run.
    static void OnWindowClose(PAL::Window* window, bool* cancel);

private:
    // The constructor's steps after publishing: decorations, input devices, renderer.
    void Build(const ApplicationSettings& settings);
    // Withdraws the process-wide pointers to this application and its font cache.
    void Unpublish();

    // Declaration order is the reverse of the release order the destructor needs.
    Renderer::AdapterUser m_AdapterUser;
    Stopwatch m_FrameStopwatch;
    RenderingWindow m_Window;
    BitmapFontCache m_FontCache;
    Core::SmartPointer<Input::Mouse> m_Mouse;
    Core::SmartPointer<Input::Keyboard> m_Keyboard;
    Core::SmartPointer<Renderer::IRenderer> m_Renderer;
    Core::String m_ResourcePath;
    double m_FramePeriod = 1.0;
    double m_DesiredFrameRate = 1000.0;
    double m_CurrentFrameRate = 0.0;
    bool m_FrameRateLocked = false;
};

} // namespace Engine
