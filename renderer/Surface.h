// A CPU-side RGBA image, rows bottom row first (the graphics library's order).
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"

#include <cstdint>
#include <vector>

namespace Renderer {

struct Bitmap;

class Surface : public Core::Object {
public:
    // Decoded image, else the raw surface file, else the default pattern: always pixels.
    explicit Surface(const Core::String& path);
    // All pixels zero; negative sizes count as 0.
    Surface(int width, int height, int format);

    // True when `path` names an image file that decodes; the surface then holds it.
    bool LoadImage(const Core::String& path);
    // 256 x 256 grey pattern: red = green = blue = x XOR y, alpha 255.
    void FillDefaultPattern();

    int GetFormat() const { return 0; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetPitch() const { return m_Pitch; }
    std::uint8_t* GetPixels() { return m_Pixels.data(); }
    const std::uint8_t* GetPixels() const { return m_Pixels.data(); }

private:
    // The raw surface file: format, width, height, pitch (int32 each, little-endian),
    // then width x height x 4 pixel bytes. False when the file is missing, its sizes
    // are out of range or it is shorter than announced.
    bool LoadRaw(const Core::String& path);
    void Resize(int width, int height);

    int m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_Pitch = 0;
    std::vector<std::uint8_t> m_Pixels;
};

// A new surface of the bitmap, rows flipped to bottom first, each fully transparent
// pixel recoloured with AverageOpaqueNeighbours.
Core::SmartPointer<Surface> CopyBitmapToSurface(const Bitmap& bitmap);
// The same into `target`, which holds the bitmap's width x height x 4 bytes; every byte
// of it is written.
void CopyBitmapPixels(const Bitmap& bitmap, std::uint8_t* target);

// The mean colour of the opaque pixels among the eight neighbours of (x, y) in an RGBA
// image (rows `stride` bytes apart), with alpha 0; the pixel itself when none is opaque.
// Filtering at the edge of a transparent area then does not darken the picture.
void AverageOpaqueNeighbours(const std::uint8_t* pixels, int width, int height, int stride, int x, int y,
                             std::uint8_t result[4]);

} // namespace Renderer
