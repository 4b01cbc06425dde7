// Textures named in saved records are found under the rendering application's
// resource path.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "renderer/ITexture.h"

namespace Engine {

// The rendering application's resource path; empty without an application.
Core::String GetResourcePath();

// True when a texture name read from a record stays under the resource path it is
// appended to: relative, no drive letter, no ".." part.
bool IsRecordTextureName(const Core::String& name);

// True when a font name read from a record stays inside the game's resource folders:
// empty (the default font), or the executable directory + "\Resources" or the
// application's resource path, then a relative part without ".." (fonts are saved by
// their full path). Letter case and the kind of separator do not matter.
bool IsRecordFontName(const Core::String& name);

// Resource path + "\\" + name (the name alone without a resource path).
Core::String GetResourceTexturePath(const Core::String& name);

// The shared texture of GetResourceTexturePath(name), or null while no renderer exists
// (nothing can be uploaded then).
Core::SmartPointer<Renderer::ITexture> LoadResourceTexture(const Core::String& name, bool mipmaps);

// As LoadResourceTexture, for a name read from a record: null, and `missing` set, when a
// renderer exists but the file is not there (reported once, MissingPicture.h).
Core::SmartPointer<Renderer::ITexture> LoadRecordTexture(const Core::String& name, bool mipmaps, bool& missing);

} // namespace Engine
