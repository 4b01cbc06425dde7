// Textures named in saved records are found under the rendering application's
// resource path.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "renderer/ITexture.h"

namespace Engine {

// The rendering application's resource path; empty without an application.
Core::String GetResourcePath();

// The shared texture of resource path + "\\" + name, or null while no renderer exists
// (nothing can be uploaded then).
Core::SmartPointer<Renderer::ITexture> LoadResourceTexture(const Core::String& name, bool mipmaps);

} // namespace Engine
