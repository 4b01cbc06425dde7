/*
 * Keeps a name-to-texture map of plain pointers behind one global instance. A texture takes its
 * own entry out through Remove when it is destroyed, which is what keeps the pointers valid.
 */
#include "renderer/TextureManager.h"

namespace Renderer {

namespace {
TextureManager* g_Manager = nullptr;
}

void TextureManager::Create() {
    if (g_Manager == nullptr) g_Manager = new TextureManager();
}

void TextureManager::Destroy() {
    if (g_Manager == nullptr) return;
    // Textures still held elsewhere outlive the cache and the context it served.
    for (auto& entry : g_Manager->m_Textures) {
        if (entry.second != nullptr) entry.second->ForgetHandle();
    }
    delete g_Manager;
    // Textures destroyed from here on find no manager and skip Remove.
    g_Manager = nullptr;
}

TextureManager* TextureManager::GetInstance() { return g_Manager; }

Core::SmartPointer<TextureOGL> TextureManager::GetTexture(const Core::String& name, bool mipmaps) {
    if (g_Manager == nullptr) return nullptr;
    return g_Manager->Find(name, mipmaps);
}

Core::SmartPointer<TextureOGL> TextureManager::Find(const Core::String& name, bool mipmaps) {
    auto found = m_Textures.find(name);
    if (found != m_Textures.end() && found->second != nullptr) return found->second;
    Core::SmartPointer<TextureOGL> texture(ENGINE_NEW TextureOGL(name, mipmaps));
    // Stored uncounted: a counted pointer here would keep the texture alive for good.
    m_Textures[name] = texture.Get();
    return texture;
}

void TextureManager::Remove(const Core::String& name, const TextureOGL* texture) {
    auto found = m_Textures.find(name);
    // The pointer check keeps a texture from erasing an entry that belongs to another one of the
    // same name.
    if (found != m_Textures.end() && found->second == texture) m_Textures.erase(found);
}

} // namespace Renderer
