// Pixel blits queued by DrawSurface and run at the next Present, after the scene.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "renderer/Surface.h"

#include <cstdint>

namespace Renderer {

class OGLRenderer;

// One blit of a surface rectangle to window pixels (origin bottom-left).
struct SurfaceBlit {
    Core::SmartPointer<Surface> surface;
    int destinationX = 0;
    int destinationY = 0;
    int sourceX = 0;
    int sourceY = 0;
    int width = 0;
    int height = 0;
    std::uint8_t mirrorHorizontally = 0;
    std::uint8_t mirrorVertically = 0;
};

class RasterCommand : public Core::Object {
public:
    virtual void Execute(OGLRenderer& renderer) = 0;
};

class DrawSurfaceCommand : public RasterCommand {
public:
    explicit DrawSurfaceCommand(const SurfaceBlit& blit) : m_Blit(blit) {}
    void Execute(OGLRenderer& renderer) override;

private:
    SurfaceBlit m_Blit;
};

} // namespace Renderer
