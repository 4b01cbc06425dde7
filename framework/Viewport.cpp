// Viewports: the engine viewport they own, their camera, drawing and record.
#include "framework/Viewport.h"

#include "core/File.h"
#include "core/PathName.h"
#include "engine/Camera.h"
#include "engine/MissingPicture.h"
#include "engine/SceneGraph.h"
#include "engine/Viewport.h"
#include "framework/GameServices.h"
#include "platform/FileSystem.h"
#include "renderer/TextureManager.h"

#include <algorithm>

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::Viewport, "Kelvane::Viewport")

namespace {

// Applied to sizes only: a width of -20 becomes 0, while x and y are handed on as they are.
std::int32_t NotNegative(std::int32_t value) { return std::max<std::int32_t>(value, 0); }

// Where a loaded viewport finds its background: below the executable, in the folder of
// the level it was saved in.
constexpr const char* kBackgroundsFolder = "\\Resources\\Viewports Backgrounds\\";

} // namespace

// Delegates so that both constructors create the engine viewport; the accessors below use it
// without a null test.
Viewport::Viewport() : Viewport(0, 0, kDefaultWidth, kDefaultHeight) {}

Viewport::Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    : m_EngineViewport(ENGINE_NEW Engine::Viewport(x, y, NotNegative(width), NotNegative(height))) {}

Viewport::~Viewport() = default;

std::int32_t Viewport::GetX() const { return m_EngineViewport->GetX(); }
std::int32_t Viewport::GetY() const { return m_EngineViewport->GetY(); }
std::int32_t Viewport::GetWidth() const { return m_EngineViewport->GetWidth(); }
std::int32_t Viewport::GetHeight() const { return m_EngineViewport->GetHeight(); }

Math::Point2D Viewport::GetPosition() const {
    return Math::Point2D(static_cast<float>(GetX()), static_cast<float>(GetY()));
}

// Later moves and resizes come through here, Load's included, so a negative size is held at 0 for
// all of them. The setters below pass the current values of the parts they leave alone.
void Viewport::SetRectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    m_EngineViewport->SetRectangle(x, y, NotNegative(width), NotNegative(height));
}

void Viewport::SetPosition(std::int32_t x, std::int32_t y) { SetRectangle(x, y, GetWidth(), GetHeight()); }
void Viewport::SetWidth(std::int32_t width) { SetRectangle(GetX(), GetY(), width, GetHeight()); }
void Viewport::SetHeight(std::int32_t height) { SetRectangle(GetX(), GetY(), GetWidth(), height); }

void Viewport::SetClearColor(const Math::Color& color) {
    m_EngineViewport->SetClearColor(color.r, color.g, color.b, color.a);
}

Math::Color Viewport::GetClearColor() const { return m_EngineViewport->GetClearColor(); }

// The name is kept here as well because Save writes its file part.
void Viewport::SetBackground(const Core::String& textureName) {
    m_Background = textureName;
    m_EngineViewport->SetBackground(textureName);
}

void Viewport::Render(float) {
    Engine::SceneGraph* scene = Engine::SceneGraph::GetInstance();
    if (scene != nullptr) Render(*scene);
}

void Viewport::Render(Engine::SceneGraph& scene) {
    // Without a camera the scene is asked for no view, so this call draws neither the background
    // nor the clear colour.
    if (!m_Camera) return;
    scene.RenderView(m_Camera->GetEngineCamera(), m_EngineViewport);
}

// ---------------------------------------------------------------------------------------
// Record

void Viewport::Save(Core::File& file) {
    // The order and types of these writes are the record format, and Load reads them back in the
    // same sequence; a change on one side needs the same change on the other.
    Core::WriteString(file, m_Name);
    file.WriteObject(m_Camera.Get());
    file.WriteInt32(GetX());
    file.WriteInt32(GetY());
    file.WriteInt32(GetWidth());
    file.WriteInt32(GetHeight());
    const Math::Color color = GetClearColor();
    file.WriteFloat(color.r);
    file.WriteFloat(color.g);
    file.WriteFloat(color.b);
    file.WriteFloat(color.a);
    // Load builds the background path from this stored name, not from the level current at that
    // time.
    Core::WriteString(file, GetCurrentLevelName());
    // Backgrounds travel by file name only: a loaded viewport looks in its level's folder.
    Core::WriteString(file, m_Background.empty() ? Core::String() : Core::GetFileName(m_Background));
}

void Viewport::Load(Core::File& file) {
    Core::String name;
    Core::ReadString(file, name);
    Core::SmartPointer<Camera> camera = m_Camera;
    file >> camera;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    file.ReadInt32(x);
    file.ReadInt32(y);
    file.ReadInt32(width);
    file.ReadInt32(height);
    Math::Color color;
    file.ReadFloat(color.r);
    file.ReadFloat(color.g);
    file.ReadFloat(color.b);
    file.ReadFloat(color.a);
    Core::String levelName;
    Core::String fileName;
    Core::ReadString(file, levelName);
    Core::ReadString(file, fileName);
    // Up to here only locals were filled, so a record that breaks off leaves the viewport with its
    // old name, camera and rectangle.
    if (file.HasFailed()) return;

    m_Name = name;
    m_Camera = camera;
    SetRectangle(x, y, width, height);
    SetClearColor(color);
    m_Background = fileName;
    if (fileName.empty()) return;
    // The names come from the file: the level names a folder inside the backgrounds folder
    // (none when empty), the file a plain name in it.
    const bool plainFile = Core::GetFileName(fileName) == fileName && Core::IsContainedRelativePath(fileName);
    // A refused name drops only the background; the camera, rectangle and colour just loaded stay.
    // A file name such as sub\sky.png is refused because its last part, sky.png, differs from the
    // whole.
    if (!plainFile || !Core::IsContainedRelativePath(levelName)) {
        m_Background.clear();
        return;
    }
    // Level Cave and file sky.png give \Resources\Viewports Backgrounds\Cave\sky.png below the
    // executable's directory.
    m_Background = Core::String(PAL::GetExecutableDirectory()) + kBackgroundsFolder + levelName + "\\" + fileName;
    // A background that is not there shows nothing, rather than the renderer's stand-in.
    if (Renderer::TextureManager::GetInstance() != nullptr && !Engine::FindRecordPicture(m_Background)) {
        // The empty pointer replaces whatever texture was set before the load. m_Background keeps
        // the path, so a later Save still writes the file name.
        m_EngineViewport->SetBackgroundTexture(Core::SmartPointer<Renderer::ITexture>());
        return;
    }
    m_EngineViewport->SetBackground(m_Background);
}

} // namespace Kelvane
