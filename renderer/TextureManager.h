// The process-wide texture cache: one texture per exact, case-sensitive name while any
// user holds it. The cache itself holds no reference, so a name asked for again after
// its last release is loaded again.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "renderer/TextureOGL.h"

#include <map>

namespace Renderer {

class TextureManager {
public:
    // Made and destroyed by the renderer, with its graphics context.
    static void Create();
    static void Destroy();
    static TextureManager* GetInstance();

    // The texture cached under exactly `name`, else a new one loaded with `mipmaps`
    // (a later request's flag is ignored while the texture lives). Null while no
    // renderer (and so no cache and no graphics context) exists.
    static Core::SmartPointer<TextureOGL> GetTexture(const Core::String& name, bool mipmaps);
    // Called by a texture's destructor.
    void Remove(const Core::String& name, const TextureOGL* texture);
    std::size_t GetCachedCount() const { return m_Textures.size(); }

private:
    TextureManager() = default;
    Core::SmartPointer<TextureOGL> Find(const Core::String& name, bool mipmaps);
    std::map<Core::String, TextureOGL*> m_Textures;  // not counted
};

} // namespace Renderer
