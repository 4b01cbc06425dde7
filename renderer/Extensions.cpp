/*
 * Keeps one table of GL entry points for the process, looked up by name through the platform's GL
 * context, and answers whether the renderer lists an extension. LoadExtensionEntryPoints has to
 * run before the pointers are used; the getter returns a reference to the same table, so a later
 * load shows through it.
 */
#include "renderer/Extensions.h"

#include "platform/GLContext.h"
#include "renderer/OGLRenderer.h"

namespace Renderer {

namespace {

ExtensionEntryPoints g_EntryPoints;

// The function type is deduced from the table's field, so the cast follows its declaration.
template <class Function>
void Load(Function& function, const char* name) {
    function = reinterpret_cast<Function>(PAL::GLContext::GetProcAddress(name));
}

} // namespace

const ExtensionEntryPoints& GetExtensionEntryPoints() { return g_EntryPoints; }

void LoadExtensionEntryPoints() {
    Load(g_EntryPoints.glActiveTextureARB, "glActiveTextureARB");
    Load(g_EntryPoints.glClientActiveTextureARB, "glClientActiveTextureARB");
    Load(g_EntryPoints.glSecondaryColorPointer, "glSecondaryColorPointer");
    Load(g_EntryPoints.glFogCoordPointer, "glFogCoordPointer");
    Load(g_EntryPoints.glSecondaryColorPointerEXT, "glSecondaryColorPointerEXT");
    Load(g_EntryPoints.glBindBufferARB, "glBindBufferARB");
    Load(g_EntryPoints.glBufferDataARB, "glBufferDataARB");
    Load(g_EntryPoints.glBufferSubDataARB, "glBufferSubDataARB");
    Load(g_EntryPoints.glDeleteBuffersARB, "glDeleteBuffersARB");
    Load(g_EntryPoints.glGenBuffersARB, "glGenBuffersARB");
    Load(g_EntryPoints.glMapBufferARB, "glMapBufferARB");
    Load(g_EntryPoints.glUnmapBufferARB, "glUnmapBufferARB");
}

bool IsExtensionSupported(const char* name) {
    OGLRenderer* renderer = dynamic_cast<OGLRenderer*>(IRenderer::GetInstancePointer());
    // The cast also gives null for another kind of renderer, which then counts as supporting
    // nothing.
    if (renderer == nullptr || name == nullptr) return false;
    for (const Core::String& extension : renderer->GetGLExtensions()) {
        if (extension == name) return true;
    }
    return false;
}

} // namespace Renderer
