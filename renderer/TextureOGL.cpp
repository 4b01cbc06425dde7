/*
 * Turns a named picture into an OpenGL texture, which needs a current context. Load first tries
 * LoadImageLevels, which reads the file, takes the levels from PreparedImageCache or builds them
 * with PrepareImage, and passes them to UploadLevels. If that fails, a Surface made from the name
 * goes through Upload, which leaves scaling and mipmaps to GLU. Both upload paths delete the
 * previous handle first and leave the new texture bound. The recorded width and height are the
 * picture's own, even when the uploaded levels differ.
 */
#include "renderer/TextureOGL.h"

#include "renderer/Extensions.h"
#include "renderer/ImageDecoder.h"
#include "renderer/PowerOfTwo.h"
#include "renderer/TextureManager.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace Renderer {

namespace {

// Unpack alignment 1 for the scope, so rows of any width are read tightly packed.
class TightUnpack {
public:
    // With an alignment of 8, for example, a row of 3 pixels (12 bytes) would be read as 16 and
    // the picture would shear. The destructor restores the caller's value on early returns too.
    TightUnpack() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_Saved);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~TightUnpack() { glPixelStorei(GL_UNPACK_ALIGNMENT, m_Saved); }

private:
    GLint m_Saved = 4;
};

} // namespace

// Each side is clamped on its own, so proportions may change: 800 x 600 with a limit of 512
// becomes 512 x 512.
std::pair<int, int> ComputeTargetSize(int width, int height, bool nonPowerOfTwo, int maxSize) {
    int targetWidth = nonPowerOfTwo ? width : NearestPowerOfTwo(width);
    int targetHeight = nonPowerOfTwo ? height : NearestPowerOfTwo(height);
    return {std::min(targetWidth, maxSize), std::min(targetHeight, maxSize)};
}

// Level n is the full size divided by 2 to the n, truncated and at least 1, as OpenGL requires of
// a complete chain. 800 x 600 gives 400 x 300, 200 x 150, 100 x 75, 50 x 37 and so on to 1 x 1,
// ten levels in all.
std::vector<std::pair<int, int>> ComputeLevelSizes(int width, int height, bool mipmaps) {
    std::vector<std::pair<int, int>> levels;
    const float targetWidth = static_cast<float>(width);
    const float targetHeight = static_cast<float>(height);
    float divisor = 1.0f;
    for (;;) {
        int levelWidth = std::max(1, static_cast<int>(targetWidth / divisor));
        int levelHeight = std::max(1, static_cast<int>(targetHeight / divisor));
        levels.emplace_back(levelWidth, levelHeight);
        // Both sides must reach 1: a 4 x 1 level is still followed by 2 x 1 and 1 x 1.
        if (!mipmaps || (levelWidth == 1 && levelHeight == 1)) break;
        divisor *= 2.0f;
    }
    return levels;
}

TextureOGL::TextureOGL(const Core::String& name, bool mipmaps) : m_Name(name) { Load(name, mipmaps); }

TextureOGL::~TextureOGL() {
    // The manager is null once the cache has been destroyed; the texture then has no entry to
    // remove.
    if (TextureManager* manager = TextureManager::GetInstance()) manager->Remove(m_Name, this);
    ReleaseHandle();
}

void TextureOGL::Reload() {
    ReleaseHandle();
    // Uses the requested flag, since Upload clears m_HasMipmaps for an empty surface.
    Load(m_Name, m_MipmapsRequested != 0);
}

void TextureOGL::ReleaseHandle() {
    if (m_Handle != 0) {
        GLuint handle = m_Handle;
        glDeleteTextures(1, &handle);
        // Zero marks "no texture", so a second release does nothing.
        m_Handle = 0;
    }
}

void TextureOGL::Load(const Core::String& name, bool mipmaps) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A limit of 0 would clamp every size to 0.
    if (maxSize <= 0) maxSize = 64;
    const bool nonPowerOfTwo = IsExtensionSupported("GL_ARB_texture_non_power_of_two");
    m_MipmapsRequested = mipmaps ? 1 : 0;
    m_HasMipmaps = m_MipmapsRequested;
    if (LoadImageLevels(name, mipmaps, nonPowerOfTwo, maxSize)) return;
    // The Surface falls back to a raw file and then to the default pattern, so an unknown name
    // still gives a visible texture.
    Surface surface(name);
    Upload(surface, mipmaps);
}

namespace {

// The level of the bitmap's size: its rows flipped, its transparent pixels recoloured.
PreparedLevel MakeLevel(const Bitmap& bitmap) {
    PreparedLevel level;
    level.width = bitmap.width;
    level.height = bitmap.height;
    // CopyBitmapPixels does not check its target, so the buffer must have its full size
    // beforehand.
    level.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height * 4);
    CopyBitmapPixels(bitmap, level.pixels.data());
    return level;
}

// Decodes the file's bytes and makes the levels of the target size; false when they do
// not decode.
bool PrepareImage(const std::vector<std::uint8_t>& fileBytes, const Preparation& preparation, PreparedImage& prepared) {
    Bitmap image;
    if (!DecodeImage(fileBytes.data(), fileBytes.size(), image)) return false;
    // The image's size, not the target's: an 800 wide image clamped to 512 still reports 800.
    prepared.width = image.width;
    prepared.height = image.height;
    std::pair<int, int> target =
        ComputeTargetSize(image.width, image.height, preparation.nonPowerOfTwo, preparation.maxSize);
    // Each level is filtered from the one above it, not from the full image: resampling
    // reads every source row, so a chain from the full image costs its size once per level
    // (ten times for 800 x 600), while this costs it about once and a third.
    // A level of the image's own size is the image itself, not a copy.
    Bitmap previous;
    const Bitmap* above = &image;
    for (const std::pair<int, int>& size : ComputeLevelSizes(target.first, target.second, preparation.mipmaps)) {
        // Matches when the image needs no scaling; `above` then stays on the image, and the next
        // level is filtered from it.
        if (above->width == size.first && above->height == size.second) {
            prepared.levels.push_back(MakeLevel(*above));
            continue;
        }
        Bitmap level;
        ResizeBitmap(*above, size.first, size.second, level);
        // Must precede the move, which empties `level`. The flip and recolouring go only into the
        // prepared copy, so the next level is filtered from untouched pixels.
        prepared.levels.push_back(MakeLevel(level));
        // `level` ends with this iteration; `previous` keeps its pixels alive for the next one.
        previous = std::move(level);
        above = &previous;
    }
    return true;
}

} // namespace

bool TextureOGL::LoadImageLevels(const Core::String& name, bool mipmaps, bool nonPowerOfTwo, int maxSize) {
    m_Width = 0;
    m_Height = 0;
    m_Format = 0;
    std::vector<std::uint8_t> fileBytes;
    if (!ReadImageFile(name, fileBytes)) return false;
    const Preparation preparation{mipmaps, nonPowerOfTwo, maxSize};
    // The file is read even on a hit, as its bytes are part of the lookup; a hit saves the
    // decoding and filtering.
    std::shared_ptr<const PreparedImage> prepared = PreparedImageCache::Find(name, fileBytes, preparation);
    if (!prepared) {
        PreparedImage image;
        if (!PrepareImage(fileBytes, preparation, image)) return false;
        // Both buffers are moved from here, so only `prepared` may be used below.
        prepared = PreparedImageCache::Keep(name, std::move(fileBytes), preparation, std::move(image));
    }
    m_Width = prepared->width;
    m_Height = prepared->height;
    m_MipmapsRequested = mipmaps ? 1 : 0;
    m_HasMipmaps = m_MipmapsRequested;
    UploadLevels(prepared->levels);
    return true;
}

void TextureOGL::UploadLevels(const std::vector<PreparedLevel>& levels) {
    ReleaseHandle();
    TightUnpack unpack;
    GLuint handle = 0;
    glGenTextures(1, &handle);
    m_Handle = handle;
    glBindTexture(GL_TEXTURE_2D, handle);
    for (std::size_t index = 0; index < levels.size(); ++index) {
        const PreparedLevel& level = levels[index];
        // The index is the OpenGL level number, so the list must run from the largest level down
        // without gaps.
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), GL_RGBA, level.width, level.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, level.pixels.data());
    }
}

void TextureOGL::Upload(const Surface& surface, bool mipmaps) {
    m_Format = 0;
    m_Width = surface.GetWidth();
    m_Height = surface.GetHeight();
    ReleaseHandle();
    TightUnpack unpack;
    GLuint handle = 0;
    glGenTextures(1, &handle);
    m_Handle = handle;
    glBindTexture(GL_TEXTURE_2D, handle);
    // The handle exists but gets no image.
    if (m_Width <= 0 || m_Height <= 0) {
        m_HasMipmaps = 0;
        return;
    }
    if (mipmaps) {
        m_HasMipmaps = 1;
        // GLU scales to a size OpenGL accepts by itself, so the size checks below concern only the
        // path without mipmaps.
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE,
                          surface.GetPixels());
        return;
    }
    m_HasMipmaps = 0;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize <= 0) maxSize = 64;
    const bool nonPowerOfTwo = IsExtensionSupported("GL_ARB_texture_non_power_of_two");
    // One unsuitable side is enough to rescale both; m_Width and m_Height keep the surface's size.
    if (m_Width > maxSize || m_Height > maxSize ||
        (!nonPowerOfTwo && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)))) {
        const int width = std::min(NearestPowerOfTwo(m_Width), maxSize);
        const int height = std::min(NearestPowerOfTwo(m_Height), maxSize);
        std::vector<std::uint8_t> scaled(static_cast<std::size_t>(width) * height * 4);
        gluScaleImage(GL_RGBA, m_Width, m_Height, GL_UNSIGNED_BYTE, surface.GetPixels(), width, height,
                      GL_UNSIGNED_BYTE, scaled.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, scaled.data());
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels());
}

} // namespace Renderer
