// The abstract texture: an image uploaded to the graphics library, shared by name.
#pragma once

#include "core/Object.h"
#include "core/String.h"

namespace Renderer {

class ITexture : public Core::Object {
public:
    // The image's size as loaded, not the size that was uploaded.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Always 0: four bytes per pixel, red, green, blue, alpha.
    virtual int GetFormat() const = 0;
    // 1 for a two-dimensional texture; anything else binds the one-dimensional target.
    virtual int GetType() const = 0;
    virtual unsigned int GetHandle() const = 0;
    // Loads the image again under the same name and mipmap request.
    virtual void Reload() = 0;
    // Deletes the graphics-library object; the texture record stays.
    virtual void ReleaseHandle() = 0;
    virtual bool HasMipmaps() const = 0;
    virtual const Core::String& GetName() const = 0;
};

} // namespace Renderer
