// Texture lookup under the rendering application's resource path.
#include "engine/ResourcePath.h"

#include "engine/RenderingApplication.h"
#include "renderer/IRenderer.h"
#include "renderer/TextureManager.h"

namespace Engine {

Core::String GetResourcePath() {
    RenderingApplication* application = RenderingApplication::GetInstance();
    return application != nullptr ? application->GetResourcePath() : Core::String();
}

Core::SmartPointer<Renderer::ITexture> LoadResourceTexture(const Core::String& name, bool mipmaps) {
    if (!Renderer::IRenderer::GetInstance()) return Core::SmartPointer<Renderer::ITexture>();
    const Core::String directory = GetResourcePath();
    // Without a resource path the name stands alone rather than becoming a root path.
    const Core::String path = directory.empty() ? name : directory + Core::String("\\") + name;
    return Renderer::TextureManager::GetTexture(path, mipmaps);
}

} // namespace Engine
