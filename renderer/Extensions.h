// OpenGL extension entry points, loaded whenever a context is made current, and the
// lookup of the process-wide renderer's extension list.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace Renderer {

// Null until loaded, and null when the driver lacks the function.
struct ExtensionEntryPoints {
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
    PFNGLSECONDARYCOLORPOINTERPROC glSecondaryColorPointer = nullptr;
    PFNGLFOGCOORDPOINTERPROC glFogCoordPointer = nullptr;
    PFNGLSECONDARYCOLORPOINTEREXTPROC glSecondaryColorPointerEXT = nullptr;
    PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
    PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
    PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB = nullptr;
    PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
    PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
    PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
    PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
};

const ExtensionEntryPoints& GetExtensionEntryPoints();

// Fills every entry point from the current context, in declaration order.
void LoadExtensionEntryPoints();

// True when `name` equals an entry of the process-wide renderer's GL extension list
// (exact, case-sensitive); false without a renderer.
bool IsExtensionSupported(const char* name);

} // namespace Renderer
