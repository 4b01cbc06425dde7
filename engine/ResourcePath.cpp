// Texture lookup under the rendering application's resource path.
#include "engine/ResourcePath.h"

#include "renderer/IRenderer.h"
#include "renderer/TextureManager.h"

namespace Engine {

Core::String GetResourcePath() { return Core::String(); }

Core::SmartPointer<Renderer::ITexture> LoadResourceTexture(const Core::String& name, bool mipmaps) {
    if (!Renderer::IRenderer::GetInstance()) return Core::SmartPointer<Renderer::ITexture>();
    return Renderer::TextureManager::GetTexture(GetResourcePath() + Core::String("\\") + name, mipmaps);
}

} // namespace Engine
