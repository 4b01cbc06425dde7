#include "engine/RenderingApplication.h"

#include "core/Clock.h"
#include "core/NumberText.h"
#include "core/ThreadManager.h"
#include "renderer/OGLRenderer.h"
#include "renderer/RendererSettings.h"

#include <cmath>
#include <cstdio>

namespace Engine {

namespace {
RenderingApplication* s_RenderingApplication = nullptr;  // not counted
} // namespace

RenderingApplication::RenderingApplication(const ApplicationSettings& settings)
    : m_AdapterUser(),
      m_FrameStopwatch(),
      m_Window(settings.width, settings.height, settings.samples) {
    s_RenderingApplication = this;
    BitmapFontCache::SetInstance(&m_FontCache);
    try {
        Build(settings);
    } catch (...) {
        // The destructor does not run for a construction that failed: withdraw what was
        // published, so nothing reaches the half-made application, and pass the error on.
        Unpublish();
        throw;
    }
}

void RenderingApplication::Build(const ApplicationSettings& settings) {
    m_Window.SetResizable(false);
    m_Window.SetMaximizeBox(false);
    m_Window.SetCloseCallback(&RenderingApplication::OnWindowClose);

    m_Mouse = Input::Mouse::Create();
    if (m_Mouse) m_Mouse->SetWindow(m_Window.GetHandle());
    m_Keyboard = Input::Keyboard::Create();

    Renderer::RendererSettings rendererSettings(settings.width, settings.height);
    rendererSettings.refreshRate = settings.refreshRate;
    rendererSettings.samples = settings.samples;
    rendererSettings.window = &m_Window;
    rendererSettings.fullScreen = settings.fullScreen;
    rendererSettings.verticalSync = settings.verticalSync;
    m_Renderer = Renderer::OGLRenderer::Create(rendererSettings);
    // Styled as full screen only when the display took the mode: where it offers none
    // the game runs in an ordinary window, framed, centred and movable like any other.
    if (m_Renderer->GetSettings().fullScreen == 1) {
        m_Window.SetBorder(false);
        m_Window.SetPosition(0, 0);
        m_Window.SetClientSize(settings.width, settings.height);
        m_Window.SetTopMost(true);
    }
    m_Window.SetTitle(settings.title.c_str());
    m_Window.SetVisible(true);
}

RenderingApplication::~RenderingApplication() {
    m_FontCache.Clear();
    m_ResourcePath.clear();
    m_Renderer = nullptr;
    m_Keyboard = nullptr;
    m_Mouse = nullptr;
    Unpublish();
    // The window, then the adapter, go with the members, in that order.
}

void RenderingApplication::Unpublish() {
    if (BitmapFontCache::GetInstance() == &m_FontCache) BitmapFontCache::SetInstance(nullptr);
    if (s_RenderingApplication == this) s_RenderingApplication = nullptr;
}

RenderingApplication* RenderingApplication::GetInstance() {
    return s_RenderingApplication;
}

void RenderingApplication::BeginFrame() {
    m_FrameStopwatch.Start();
}

void RenderingApplication::EndFrame() {
    if (m_Renderer) m_Renderer->Present();
    // A frame that was never begun has no start to wait from (its stopwatch would read 0
    // for ever), so it does not wait.
    if (m_FrameRateLocked && m_FrameStopwatch.IsRunning()) {
        while (m_FrameStopwatch.GetElapsed() < m_FramePeriod) Idle();
    }
    const double elapsed = m_FrameStopwatch.GetElapsed();
    if (elapsed > 0.0) m_CurrentFrameRate = 1000.0 / elapsed;
    m_FrameStopwatch.Reset();
}

void RenderingApplication::Idle() {
    // Sleeping right up to the deadline would end late by the scheduler's wake-up delay;
    // yielding all the way burns a core. So: sleep until shortly before the frame's end,
    // then yield through the rest.
    const double remaining = m_FrameStopwatch.IsRunning() ? m_FramePeriod - m_FrameStopwatch.GetElapsed() : 0.0;
    if (remaining > kYieldWindow) {
        Core::SleepMilliseconds(remaining - kYieldWindow);
    } else {
        PAL::ThreadManager::Sleep(0);
    }
}

void RenderingApplication::SetDesiredFrameRate(double framesPerSecond) {
    if (!(framesPerSecond >= kMinimumFrameRate) || !std::isfinite(framesPerSecond)) {
        std::fprintf(stderr, "A frame rate of %s frames per second is refused; it stays %s.\n",
                     Core::NumberText(framesPerSecond).c_str(), Core::NumberText(m_DesiredFrameRate).c_str());
        return;
    }
    m_DesiredFrameRate = framesPerSecond;
    m_FramePeriod = 1000.0 / framesPerSecond;
}

void RenderingApplication::SetVSync(bool enable) {
    if (m_Renderer) m_Renderer->EnableVSync(enable);
}

bool RenderingApplication::IsVSync() const {
    return m_Renderer ? m_Renderer->IsVSync() : false;
}

void RenderingApplication::SetFullScreen(bool fullScreen) {
    if (!m_Renderer) return;
    if ((m_Renderer->GetSettings().fullScreen != 0) != fullScreen) m_Renderer->ToggleFullScreen();
}

bool RenderingApplication::IsFullScreen() const {
    return m_Renderer ? m_Renderer->GetSettings().fullScreen != 0 : false;
}

void RenderingApplication::ToggleFullScreen() {
    if (m_Renderer) m_Renderer->ToggleFullScreen();
}

void RenderingApplication::OnWindowClose(PAL::Window*, bool*) {
    Application::Exit();
}

} // namespace Engine
