// The OpenGL texture of one named image: decoded, brought to a size the driver takes,
// optionally given a mipmap chain, and uploaded.
#pragma once

#include "core/SmartPointer.h"
#include "core/String.h"
#include "renderer/ITexture.h"
#include "renderer/PreparedImageCache.h"
#include "renderer/Surface.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Renderer {

// The size an image of width x height is resampled to before upload: its own size when
// the driver takes any size, else the nearest powers of two; each side at most maxSize.
std::pair<int, int> ComputeTargetSize(int width, int height, bool nonPowerOfTwo, int maxSize);
// The sizes of the levels made from a target size: level L is max(1, floor(side / 2^L))
// on each side; without mipmaps only level 0, else down to 1 x 1.
std::vector<std::pair<int, int>> ComputeLevelSizes(int width, int height, bool mipmaps);

class TextureOGL : public ITexture {
public:
    // Loads at once; `name` is the file path as the caller built it.
    TextureOGL(const Core::String& name, bool mipmaps);
    // Leaves the texture cache and deletes the graphics-library object.
    ~TextureOGL() override;

    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    int GetFormat() const override { return 0; }
    int GetType() const override { return 1; }
    unsigned int GetHandle() const override { return m_Handle; }
    void Reload() override;
    void ReleaseHandle() override;
    bool HasMipmaps() const override { return m_HasMipmaps != 0; }
    const Core::String& GetName() const override { return m_Name; }

    // Image file through the prepared chain, else the raw surface file or the default
    // pattern through Upload: a texture always results.
    void Load(const Core::String& name, bool mipmaps);
    // Loading from a name must not hide the object's load from a saved stream.
    using ITexture::Load;
    // One surface: with mipmaps the library builds the chain; without, an oversized or
    // (where the driver needs it) non-power-of-two surface is scaled first.
    void Upload(const Surface& surface, bool mipmaps);
    // Level i becomes mipmap level i.
    void UploadLevels(const std::vector<PreparedLevel>& levels);
    // Decodes an image file and uploads its resampled levels; false when the name is
    // not an image file or does not decode (nothing uploaded then). Where the process
    // keeps prepared pictures (PreparedImageCache.h), the levels of a file whose bytes
    // were prepared the same way before are uploaded as they were kept.
    bool LoadImageLevels(const Core::String& name, bool mipmaps, bool nonPowerOfTwo, int maxSize);

private:
    friend class TextureManager;
    // The graphics context is gone and took the texture object with it: the handle
    // must not be deleted later, where it could name another context's texture.
    void ForgetHandle() { m_Handle = 0; }

    int m_Width = 0;
    int m_Height = 0;
    unsigned int m_Handle = 0;
    int m_Format = 0;
    Core::String m_Name;
    std::uint8_t m_MipmapsRequested = 0;
    std::uint8_t m_HasMipmaps = 0;
};

} // namespace Renderer
