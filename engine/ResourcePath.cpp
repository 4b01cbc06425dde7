// Texture lookup under the rendering application's resource path.
#include "engine/ResourcePath.h"

#include "core/PathName.h"
#include "engine/MissingPicture.h"
#include "engine/RenderingApplication.h"
#include "platform/FileSystem.h"
#include "renderer/IRenderer.h"
#include "renderer/TextureManager.h"

#include <cctype>

namespace Engine {

Core::String GetResourcePath() {
    RenderingApplication* application = RenderingApplication::GetInstance();
    return application != nullptr ? application->GetResourcePath() : Core::String();
}

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char Folded(char c) { return IsSeparator(c) ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// True when `path` is `root`, a separator and a relative part that stays inside.
bool IsInsideFolder(const Core::String& path, const Core::String& root) {
    std::size_t length = root.size();
    while (length > 0 && IsSeparator(root[length - 1])) --length;
    if (length == 0 || path.size() <= length + 1) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (Folded(path[i]) != Folded(root[i])) return false;
    }
    if (!IsSeparator(path[length])) return false;
    const Core::String rest = path.substr(length + 1);
    return !rest.empty() && Core::IsContainedRelativePath(rest);
}

} // namespace

bool IsRecordTextureName(const Core::String& name) { return Core::IsContainedRelativePath(name); }

bool IsRecordFontName(const Core::String& name) {
    if (name.empty()) return true;
    if (IsInsideFolder(name, Core::String(PAL::GetExecutableDirectory()) + Core::String("\\Resources"))) return true;
    const Core::String resources = GetResourcePath();
    return !resources.empty() && IsInsideFolder(name, resources);
}

Core::String GetResourceTexturePath(const Core::String& name) {
    const Core::String directory = GetResourcePath();
    // Without a resource path the name stands alone rather than becoming a root path.
    return directory.empty() ? name : directory + Core::String("\\") + name;
}

Core::SmartPointer<Renderer::ITexture> LoadResourceTexture(const Core::String& name, bool mipmaps) {
    if (!Renderer::IRenderer::GetInstance()) return Core::SmartPointer<Renderer::ITexture>();
    return Renderer::TextureManager::GetTexture(GetResourceTexturePath(name), mipmaps);
}

Core::SmartPointer<Renderer::ITexture> LoadRecordTexture(const Core::String& name, bool mipmaps, bool& missing) {
    missing = false;
    // A record without a picture name keeps the texture an unnamed load has always had.
    if (!Renderer::IRenderer::GetInstance() || name.empty()) return LoadResourceTexture(name, mipmaps);
    const Core::String path = GetResourceTexturePath(name);
    if (!FindRecordPicture(path)) {
        missing = true;
        return Core::SmartPointer<Renderer::ITexture>();
    }
    return Renderer::TextureManager::GetTexture(path, mipmaps);
}

} // namespace Engine
