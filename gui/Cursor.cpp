// GUI cursor: loading, drawing and the saved form.
#include "gui/Cursor.h"

#include "core/File.h"
#include "gui/Graphics.h"
#include "gui/TRectangle.h"
#include "renderer/IRenderer.h"
#include "renderer/TextureManager.h"

#include <limits>

namespace GUI {

// Loads a cursor picture, queues it as a square at the mouse, and saves it as a hot spot and an
// image path. The texture is not saved: Load fetches it again from the path. Draw refills the same
// render context on each call and hands it to the shared Graphics.
CORE_IMPLEMENT_CLASS(GUI::Cursor, "GUI::Cursor")

namespace {

Core::SmartPointer<Renderer::ITexture> LoadCursorPicture(const Core::String& path) {
    // An empty path or a missing renderer leaves the cursor without a texture.
    if (path.empty() || Renderer::IRenderer::GetInstancePointer() == nullptr) return nullptr;
    return Renderer::TextureManager::GetTexture(path, true).Get();
}

} // namespace

Cursor::Cursor() : m_Context(ENGINE_NEW Engine::TextRenderContext()) {}

Cursor::Cursor(const Core::String& imagePath)
    : m_ImagePath(imagePath), m_Texture(LoadCursorPicture(imagePath)), m_Context(ENGINE_NEW Engine::TextRenderContext()) {}

Cursor::Cursor(const Core::String& imagePath, const Core::SmartPointer<Renderer::ITexture>& texture)
    : m_ImagePath(imagePath), m_Texture(texture), m_Context(ENGINE_NEW Engine::TextRenderContext()) {}

void Cursor::Draw(const Math::Point2D& mouse, float) {
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr) return;
    graphics->ResetState();
    // Above every other GUI object.
    graphics->SetDepth(std::numeric_limits<float>::max());
    // With the mouse at (100, 80) and a hot spot of (4, 28), the square runs from (96, 52) to
    // (128, 84).
    const TRectangle quad(mouse.x - m_HotSpot.x, mouse.y - m_HotSpot.y, kDrawSize, kDrawSize);
    graphics->FillImageContext(*m_Context, quad, m_Texture);
    graphics->QueueImageContext(m_Context);
}

void Cursor::Save(Core::File& file) {
    file.WriteFloat(m_HotSpot.x);
    file.WriteFloat(m_HotSpot.y);
    Core::WriteString(file, m_ImagePath);
}

void Cursor::Load(Core::File& file) {
    float hotSpot[2];
    if (!file.ReadFloats(hotSpot, 2)) return;
    Core::String path;
    Core::ReadString(file, path);
    if (file.HasFailed()) return;
    m_HotSpot = Math::Point2D(hotSpot[0], hotSpot[1]);
    m_ImagePath = path;
    m_Texture = LoadCursorPicture(m_ImagePath);
    // A new context, so nothing filled for the former picture is carried over.
    m_Context = ENGINE_NEW Engine::TextRenderContext();
}

} // namespace GUI
