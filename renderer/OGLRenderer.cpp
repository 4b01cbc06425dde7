// Construction, presentation, vertical sync, full screen, matrices, viewport,
// projection of points, clears and read-back of the OpenGL renderer.
#include "renderer/OGLRenderer.h"

#include "input/InputSource.h"
#include "platform/Adapter.h"
#include "platform/DisplayModes.h"
#include "platform/GLContext.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/Extensions.h"
#include "renderer/TextureManager.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Renderer {

namespace {

const float* MatrixData(const Math::Matrix4x4& matrix) { return matrix.m; }

// Cuts an extension string at every blank; runs of blanks give no empty entries.
void SplitExtensions(const char* text, ExtensionList& list) {
    list.clear();
    if (text == nullptr) return;
    const char* start = text;
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (p > start) list.emplace_back(start, static_cast<Core::String::size_type>(p - start));
            if (*p == '\0') break;
            start = p + 1;
        }
    }
}

bool Contains(const ExtensionList& list, const char* name) {
    for (const Core::String& entry : list) {
        if (entry == name) return true;
    }
    return false;
}

DisplayMode RequestedMode(const RendererSettings& settings) {
    return DisplayMode{settings.width, settings.height, settings.colorBits, settings.refreshRate};
}

// Gives the adapter the mode and lets it test it; false without an adapter.
bool TestMode(const RendererSettings& settings) {
    Adapter* adapter = Adapter::GetInstancePointer();
    if (adapter == nullptr) return false;
    adapter->SetRequestedMode(RequestedMode(settings));
    return adapter->TestRequestedMode();
}

void SetAdapterFullScreen(bool fullScreen) {
    if (Adapter* adapter = Adapter::GetInstancePointer()) adapter->SetFullScreen(fullScreen);
}

} // namespace

RendererSettings::RendererSettings(int width, int height) : width(width), height(height) {
    DisplayMode desktop = DisplayModes::GetCurrentDisplayMode();
    refreshRate = desktop.refreshRate;
    colorBits = desktop.bitsPerPixel;
}

Core::SmartPointer<IRenderer> OGLRenderer::Create(const RendererSettings& settings) {
    Core::SmartPointer<IRenderer> renderer(ENGINE_NEW OGLRenderer(settings));
    SetInstance(renderer.Get());
    return renderer;
}

OGLRenderer::OGLRenderer(const RendererSettings& settings) : m_Settings(settings) {
    if (m_Settings.window == nullptr) throw PAL::DisplayError("The renderer needs a window to draw into.");
    m_Viewport = Viewport{0, 0, m_Settings.width, m_Settings.height, 0.0f, 1.0f};
    m_Material = Material(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                          Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);

    // A mode the display cannot take leaves the renderer in the window.
    if (m_Settings.fullScreen == 1) {
        if (TestMode(m_Settings)) {
            SetAdapterFullScreen(true);
        } else {
            m_Settings.fullScreen = 0;
        }
    }

    m_Context.reset(new PAL::GLContext(*m_Settings.window, m_Settings.samples));
    if (m_Context->MakeCurrent()) LoadExtensionEntryPoints();

    FillExtensionLists();
    DetectCapabilities();
    SetVSync();

    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glHint(GL_FOG_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);

    SetWorldMatrix(Math::Matrix4x4());
    SetViewMatrix(Math::Matrix4x4());
    SetProjectionMatrix(Math::Matrix4x4());
    SetTextureMatrix(0, Math::Matrix4x4());
    SelectTextureUnit(0);

    SetViewport(Viewport{0, 0, m_Settings.width, m_Settings.height, 0.0f, 1.0f});
    TextureManager::Create();
}

OGLRenderer::~OGLRenderer() {
    if (GetInstancePointer() == this) SetInstance(nullptr);
    // Textures still held elsewhere outlive the cache; their handles die with the context.
    for (Core::SmartPointer<ITexture>& texture : m_Textures) texture = nullptr;
    TextureManager::Destroy();
    m_Context.reset();
    if (m_Settings.fullScreen == 1) SetAdapterFullScreen(false);
}

void OGLRenderer::FillExtensionLists() {
    SplitExtensions(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), m_GLExtensions);
    SplitExtensions(reinterpret_cast<const char*>(gluGetString(GLU_EXTENSIONS)), m_GLUExtensions);
}

void OGLRenderer::DetectCapabilities() {
    const ExtensionEntryPoints& entry = GetExtensionEntryPoints();
    if (Contains(m_GLExtensions, "GL_ARB_multitexture") && entry.glActiveTextureARB != nullptr &&
        entry.glClientActiveTextureARB != nullptr) {
        m_Multitexture = 1;
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        m_TextureUnitCount = units > 0 ? units : 1;
    } else {
        m_Multitexture = 0;
        m_TextureUnitCount = 1;
    }
    // Swap control is there when the driver accepts an interval at all.
    m_SwapControl = m_Context->SetSwapInterval(m_Settings.verticalSync ? 1 : 0) ? 1 : 0;
}

void OGLRenderer::SetVSync() {
    if (m_SwapControl != 1) return;
    m_Context->SetSwapInterval(m_Settings.verticalSync == 1 ? 1 : 0);
}

void OGLRenderer::EnableVSync(bool enable) {
    m_Settings.verticalSync = enable ? 1 : 0;
    SetVSync();
}

void OGLRenderer::Present() {
    ExecuteRasterCommands();
    m_Context->SwapBuffers();
    m_BarsBlack = false;
}

void OGLRenderer::ToggleFullScreen() {
    PAL::Window& window = *m_Settings.window;
    bool toFullScreen = m_Settings.fullScreen != 1;
    // The pointer stays over the pixel of the picture it was over, wherever the change
    // puts the picture.
    Input::GetInputSource().HoldCursorOnPicture();
    // The window stays mapped throughout: hidden, it would lose the keyboard's focus for
    // a moment, and the keys typed then would reach whatever window lies behind it.
    if (!toFullScreen) {
        glFinish();
        SetAdapterFullScreen(false);
        window.SetPictureSize(0, 0);
        window.SetBorder(true);
        window.SetClientSize(m_Settings.width, m_Settings.height);
        window.ReturnToKeptPlace();
    } else {
        // Without a mode of the picture's size, the desktop's own, the picture scaled.
        const bool modeOffered = TestMode(m_Settings);
        Adapter* adapter = Adapter::GetInstancePointer();
        glFinish();
        window.KeepPlace();
        if (modeOffered) {
            SetAdapterFullScreen(true);
        } else if (adapter != nullptr) {
            // Covering the desktop first, unframed: a display without a window manager
            // has no one to carry out the full-screen request, and this is what it means.
            const DisplayMode& desktop = adapter->GetDesktopMode();
            window.SetBorder(false);
            window.SetPosition(0, 0);
            window.SetClientSize(desktop.width, desktop.height);
            if (adapter->EnterDesktopFullScreen()) {
                window.SetPictureSize(m_Settings.width, m_Settings.height);
            } else {
                window.SetBorder(true);
                window.SetClientSize(m_Settings.width, m_Settings.height);
                window.ReturnToKeptPlace();
            }
        }
        if (adapter == nullptr || !adapter->IsFullScreen()) {
            SetVSync();
            // The window came back where it was, which may not be where the pointer left it.
            Input::GetInputSource().RereadCursor();
            Input::GetInputSource().FoldKeysPressedDuringModeChange();
            return;
        }
        window.SetBorder(false);
        if (modeOffered) {
            window.SetPosition(0, 0);
            window.SetClientSize(m_Settings.width, m_Settings.height);
        }
    }
    window.SetTopMost(toFullScreen);
    m_Settings.fullScreen = toFullScreen ? 1 : 0;
    // The picture's place in the window changed: every pixel rectangle is placed anew,
    // the bars are blackened anew, and the pointer is put back over its pixel of the
    // picture (or read again), as the window moved or was scaled under it and no event
    // need say so.
    SetViewport(m_Viewport);
    SetScissor(m_Scissor);
    m_BarsBlack = false;
    SetVSync();
    Input::GetInputSource().RereadCursor();
    Input::GetInputSource().FoldKeysPressedDuringModeChange();
}

OGLRenderer::OutputRectangle OGLRenderer::ToOutput(std::int32_t x, std::int32_t y, std::int32_t width,
                                                   std::int32_t height) const {
    const PAL::Window* window = m_Settings.window;
    if (window == nullptr || !window->HasPictureSize()) return OutputRectangle{x, y, width, height};
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    window->GetPictureArea(areaX, areaY, areaWidth, areaHeight);
    int clientWidth = 0, clientHeight = 0;
    window->GetClientSize(clientWidth, clientHeight);
    // GL counts rows from the bottom; the picture's area is given from the top.
    const double scaleX = static_cast<double>(areaWidth) / window->GetPictureWidth();
    const double scaleY = static_cast<double>(areaHeight) / window->GetPictureHeight();
    const int bottom = clientHeight - areaY - areaHeight;
    const auto left = static_cast<std::int32_t>(std::lround(areaX + x * scaleX));
    const auto low = static_cast<std::int32_t>(std::lround(bottom + y * scaleY));
    const auto right = static_cast<std::int32_t>(std::lround(areaX + (x + width) * scaleX));
    const auto high = static_cast<std::int32_t>(std::lround(bottom + (y + height) * scaleY));
    return OutputRectangle{left, low, right - left, high - low};
}

void OGLRenderer::LoadModelView() {
    m_ModelView = m_View * m_World;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(MatrixData(m_ModelView));
}

void OGLRenderer::SetWorldMatrix(const Math::Matrix4x4& matrix) {
    m_World = matrix;
    LoadModelView();
}

void OGLRenderer::SetViewMatrix(const Math::Matrix4x4& matrix) {
    m_View = matrix;
    LoadModelView();
}

void OGLRenderer::SetProjectionMatrix(const Math::Matrix4x4& matrix) {
    m_Projection = matrix;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(MatrixData(m_Projection));
}

void OGLRenderer::SetTextureMatrix(int unit, const Math::Matrix4x4& matrix) {
    if (unit < 0 || unit >= kTextureMatrixUnits) return;
    SelectTextureUnit(unit);
    m_TextureMatrices[unit] = matrix;
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(MatrixData(matrix));
}

Math::Matrix4x4 OGLRenderer::GetTextureMatrix(int unit) {
    if (unit < 0 || unit >= kTextureMatrixUnits) return Math::Matrix4x4();
    return m_TextureMatrices[unit];
}

void OGLRenderer::SetViewport(const Viewport& viewport) {
    m_Viewport = viewport;
    const OutputRectangle output = ToOutput(viewport.x, viewport.y, viewport.width, viewport.height);
    glViewport(output.x, output.y, output.width, output.height);
    glDepthRange(viewport.nearDepth, viewport.farDepth);
}

Viewport OGLRenderer::GetViewport() {
    // A scaled picture's viewport is kept in the picture's pixels.
    if (m_Settings.window != nullptr && m_Settings.window->HasPictureSize()) return m_Viewport;
    GLint rectangle[4] = {0, 0, 0, 0};
    GLfloat range[2] = {0.0f, 1.0f};
    glGetIntegerv(GL_VIEWPORT, rectangle);
    glGetFloatv(GL_DEPTH_RANGE, range);
    return Viewport{rectangle[0], rectangle[1], rectangle[2], rectangle[3], range[0], range[1]};
}

bool OGLRenderer::Project(Math::Vector3& out, const Math::Vector3& in) { return MapPoint(gluProject, out, in); }

bool OGLRenderer::UnProject(Math::Vector3& out, const Math::Vector3& in) { return MapPoint(gluUnProject, out, in); }

bool OGLRenderer::MapPoint(PointMapping mapping, Math::Vector3& out, const Math::Vector3& in) const {
    GLdouble modelView[16];
    GLdouble projection[16];
    for (int i = 0; i < 16; ++i) {
        modelView[i] = MatrixData(m_ModelView)[i];
        projection[i] = MatrixData(m_Projection)[i];
    }
    GLint viewport[4] = {m_Viewport.x, m_Viewport.y, m_Viewport.width, m_Viewport.height};
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    if (mapping(in.x, in.y, in.z, modelView, projection, viewport, &x, &y, &z) != GL_TRUE) return false;
    out = Math::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

void OGLRenderer::ClearColorBuffer(const Math::Color& color) {
    ClearWithinPicture(GL_COLOR_BUFFER_BIT, color);
}

void OGLRenderer::ClearWithinPicture(unsigned int buffers, const Math::Color& color) {
    const bool scaled = m_Settings.window != nullptr && m_Settings.window->HasPictureSize();
    if (scaled) {
        if (!m_BarsBlack) BlackenBars();
        // The clear fills the picture only, or the scissor's part of it.
        std::int64_t left = 0, bottom = 0, right = m_Settings.width, top = m_Settings.height;
        if (m_Scissor.m_Enabled != 0) {
            // Wide, as a script may give any rectangle.
            left = std::max<std::int64_t>(left, m_Scissor.m_X);
            bottom = std::max<std::int64_t>(bottom, m_Scissor.m_Y);
            right = std::min(right, std::int64_t{m_Scissor.m_X} + m_Scissor.m_Width);
            top = std::min(top, std::int64_t{m_Scissor.m_Y} + m_Scissor.m_Height);
        }
        const OutputRectangle area =
            ToOutput(static_cast<std::int32_t>(left), static_cast<std::int32_t>(bottom),
                     static_cast<std::int32_t>(std::max<std::int64_t>(right - left, 0)),
                     static_cast<std::int32_t>(std::max<std::int64_t>(top - bottom, 0)));
        glEnable(GL_SCISSOR_TEST);
        glScissor(area.x, area.y, std::max(area.width, 0), std::max(area.height, 0));
    }
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(buffers);
    if (scaled) SetScissor(m_Scissor);
}

void OGLRenderer::BlackenBars() {
    int clientWidth = 0, clientHeight = 0;
    m_Settings.window->GetClientSize(clientWidth, clientHeight);
    const OutputRectangle picture = ToOutput(0, 0, m_Settings.width, m_Settings.height);
    const int right = picture.x + picture.width;
    const int top = picture.y + picture.height;
    // Left and right of the picture the full height, below and above it its width only:
    // nothing inside the picture is touched, so what a viewport drew before survives.
    const OutputRectangle bars[] = {
        {0, 0, picture.x, clientHeight},
        {right, 0, clientWidth - right, clientHeight},
        {picture.x, 0, picture.width, picture.y},
        {picture.x, top, picture.width, clientHeight - top},
    };
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (const OutputRectangle& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0) continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    m_BarsBlack = true;
}

void OGLRenderer::ClearDepthBuffer(float depth) {
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void OGLRenderer::ClearStencilBuffer(std::int32_t value) {
    glClearStencil(value);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void OGLRenderer::ClearBuffers(const Math::Color& color, float depth, std::int32_t stencil) {
    glClearDepth(depth);
    glClearStencil(stencil);
    ClearWithinPicture(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, color);
}

void OGLRenderer::ReadPixels(std::uint8_t* buffer) {
    if (buffer == nullptr) return;
    glReadBuffer(GL_BACK);
    const PAL::Window* window = m_Settings.window;
    if (window == nullptr || !window->HasPictureSize()) {
        glReadPixels(0, 0, m_Settings.width, m_Settings.height, GL_RGB, GL_UNSIGNED_BYTE, buffer);
        return;
    }
    // A scaled picture is read where it lies and sampled back to its own size, each of its
    // pixels from the centre of the screen rectangle it was drawn as: callers get the
    // picture they drew whatever the screen, never the bars or the desktop's corner.
    const OutputRectangle picture = ToOutput(0, 0, m_Settings.width, m_Settings.height);
    if (picture.width <= 0 || picture.height <= 0 || m_Settings.width <= 0 || m_Settings.height <= 0) return;
    const auto rowBytes = [](int width) { return static_cast<std::size_t>((width * 3 + 3) & ~3); };
    const std::size_t screenRow = rowBytes(picture.width);
    std::vector<std::uint8_t> screen(screenRow * static_cast<std::size_t>(picture.height));
    glReadPixels(picture.x, picture.y, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, screen.data());
    const auto centre = [](int index, int screenSize, int pictureSize) {
        return static_cast<std::size_t>((2LL * index + 1) * screenSize / (2LL * pictureSize));
    };
    const std::size_t pictureRow = rowBytes(m_Settings.width);
    for (int y = 0; y < m_Settings.height; ++y) {
        const std::uint8_t* source = screen.data() + centre(y, picture.height, m_Settings.height) * screenRow;
        std::uint8_t* target = buffer + static_cast<std::size_t>(y) * pictureRow;
        for (int x = 0; x < m_Settings.width; ++x) {
            std::memcpy(target + x * 3, source + centre(x, picture.width, m_Settings.width) * 3, 3);
        }
    }
}

} // namespace Renderer
