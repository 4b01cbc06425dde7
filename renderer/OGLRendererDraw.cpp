// Client arrays, draws, buffer objects, queued surface blits, rectangles and line
// stipple of the OpenGL renderer.
#include "renderer/Extensions.h"
#include "renderer/NonFiniteDraws.h"
#include "renderer/OGLRenderer.h"
#include "renderer/VertexBuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Renderer {

namespace {

// False for 3 and types above 6, which draw nothing.
bool ModeOf(PrimitiveType type, GLenum& mode) {
    // `mode` is left unset on false, so callers must test the result before using it.
    switch (type) {
    case Primitive::Points: mode = GL_POINTS; return true;
    case Primitive::Lines: mode = GL_LINES; return true;
    case Primitive::LineStrip: mode = GL_LINE_STRIP; return true;
    case Primitive::Triangles: mode = GL_TRIANGLES; return true;
    case Primitive::TriangleStrip: mode = GL_TRIANGLE_STRIP; return true;
    case Primitive::TriangleFan: mode = GL_TRIANGLE_FAN; return true;
    default: return false;
    }
}

// A strip or fan shares vertices between neighbours, so four triangles take 12 vertices as a list
// but 6 as a strip. Callers rule out counts below 1 first, since a strip of 0 would still give 2.
int VerticesFor(PrimitiveType type, int primitives) {
    switch (type) {
    case Primitive::Points: return primitives;
    case Primitive::Lines: return 2 * primitives;
    case Primitive::LineStrip: return primitives + 1;
    case Primitive::Triangles: return 3 * primitives;
    case Primitive::TriangleStrip:
    case Primitive::TriangleFan: return primitives + 2;
    default: return 0;
    }
}

// For texture coordinates this switches only the client unit selected at the time.
void ClientState(GLenum array, bool enable) {
    if (enable) {
        glEnableClientState(array);
    } else {
        glDisableClientState(array);
    }
}

} // namespace

// Null switches the array off, so GL is not left reading an old pointer. Stride 0 means three
// packed floats for each vertex.
void OGLRenderer::SetVertexArray(const float* positions) {
    m_PositionArray = positions;
    ClientState(GL_VERTEX_ARRAY, positions != nullptr);
    if (positions != nullptr) glVertexPointer(3, GL_FLOAT, 0, positions);
}

void OGLRenderer::SetNormalArray(const float* normals) {
    m_NormalArray = normals;
    ClientState(GL_NORMAL_ARRAY, normals != nullptr);
    if (normals != nullptr) glNormalPointer(GL_FLOAT, 0, normals);
}

// While this array is on, its four floats for each vertex replace the current colour.
void OGLRenderer::SetColorArray(const float* colors) {
    m_ColorArray = colors;
    ClientState(GL_COLOR_ARRAY, colors != nullptr);
    if (colors != nullptr) glColorPointer(4, GL_FLOAT, 0, colors);
}

void OGLRenderer::SetSecondaryColorArray(const float* colors) {
    m_SecondaryColorArray = colors;
    PFNGLSECONDARYCOLORPOINTEREXTPROC pointer = GetExtensionEntryPoints().glSecondaryColorPointerEXT;
    // Without the extension there is no secondary colour to switch.
    if (pointer == nullptr) return;
    ClientState(GL_SECONDARY_COLOR_ARRAY_EXT, colors != nullptr);
    // The colours are four floats apart, 16 bytes, but only three are passed: the stride steps
    // over the fourth.
    if (colors != nullptr) pointer(3, GL_FLOAT, 16, colors);
}

void OGLRenderer::SetTextureCoordinateArray(int unit, const float* coordinates) {
    m_TextureCoordinateArray = coordinates;
    // The client unit must be chosen first, because both the switch and the pointer below apply to
    // the selected unit. It stays selected afterwards.
    if (m_Multitexture && unit >= 0 && unit < kTextureUnitSlots) {
        GetExtensionEntryPoints().glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    }
    ClientState(GL_TEXTURE_COORD_ARRAY, coordinates != nullptr);
    if (coordinates != nullptr) glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
}

// Needs no GL call, as the index pointer is handed over with each draw.
void OGLRenderer::SetIndexArray(const std::uint32_t* indices) {
    m_IndexArray = indices;
    m_Indices16 = 0;
}

void OGLRenderer::SetIndexArray16(const std::uint16_t* indices) {
    m_IndexArray = indices;
    m_Indices16 = 1;
}

bool OGLRenderer::TransformsFinite() const {
    return AllFinite(m_ModelView.m, 16) && AllFinite(m_Projection.m, 16);
}

// Needs a position array, which DrawRange and DrawCount check. Without indices, first 2 and count
// 3 test floats 6 to 14.
bool OGLRenderer::PositionsFinite(int first, int count) const {
    if (m_IndexArray == nullptr)
        return AllFinite(m_PositionArray + static_cast<std::size_t>(first) * 3, static_cast<std::size_t>(count) * 3);
    for (int k = first; k < first + count; ++k) {
        // Only vertices the draw refers to are tested, so bad values elsewhere in the array do not
        // count. Index 5 leads to floats 15 to 17.
        const std::size_t vertex = m_Indices16 ? static_cast<const std::uint16_t*>(m_IndexArray)[k]
                                               : static_cast<const std::uint32_t*>(m_IndexArray)[k];
        if (!AllFinite(m_PositionArray + vertex * 3, 3)) return false;
    }
    return true;
}

void OGLRenderer::DrawElements(int first, int count) {
    GLenum mode;
    // Leaves before the counter, so a type that draws nothing is not counted.
    if (!ModeOf(m_PrimitiveType, mode)) return;
    ++m_DrawCalls;
    // Off in the game: only the tests that read the count pay for the check.
    if (IsCountingNonFiniteDraws() && !(TransformsFinite() && PositionsFinite(first, count))) CountNonFiniteDraw();
    if (m_IndexArray != nullptr) {
        if (m_Indices16) {
            // The cast comes before the addition, so `first` steps in whole indices: 6 moves 12
            // bytes here and 24 in the 32-bit case.
            glDrawElements(mode, count, GL_UNSIGNED_SHORT, static_cast<const std::uint16_t*>(m_IndexArray) + first);
        } else {
            glDrawElements(mode, count, GL_UNSIGNED_INT, static_cast<const std::uint32_t*>(m_IndexArray) + first);
        }
    } else {
        glDrawArrays(mode, first, count);
    }
}

void OGLRenderer::DrawCount(int count) {
    if (m_PositionArray != nullptr && count > 0) DrawElements(0, count);
    m_DrawCount = 0;
}

// The range includes `last`, hence the + 1; a `last` below `first` gives a count of 0 or less and
// draws nothing.
void OGLRenderer::DrawRange(int first, int last) {
    const int count = last - first + 1;
    if (m_PositionArray != nullptr && count > 0 && first >= 0) DrawElements(first, count);
    m_DrawCount = 0;
    m_DrawFirst = 0;
    m_DrawLast = 0;
}

void OGLRenderer::DrawPrimitives(PrimitiveType type, int firstVertex, int primitiveCount) {
    GLenum mode;
    if (!ModeOf(type, mode) || primitiveCount <= 0) return;
    ++m_DrawCalls;
    // Tests the matrices only: PositionsFinite reads the client array, which this draw does not
    // depend on.
    if (IsCountingNonFiniteDraws() && !TransformsFinite()) CountNonFiniteDraw();
    glDrawArrays(mode, firstVertex, VerticesFor(type, primitiveCount));
}

void OGLRenderer::DrawIndexedPrimitives(PrimitiveType type, int firstIndex, int primitiveCount) {
    GLenum mode;
    // Without a bound index buffer there are no indices to draw.
    if (!m_IndexBuffer || !ModeOf(type, mode) || primitiveCount <= 0) return;
    ++m_DrawCalls;
    if (IsCountingNonFiniteDraws() && !TransformsFinite()) CountNonFiniteDraw();
    // Held as bytes, so the offset is scaled by hand: firstIndex 6 is byte 24 with 32-bit indices
    // and byte 12 with 16-bit ones.
    const char* data = static_cast<const char*>(m_IndexBuffer->GetIndexData());
    if (m_IndexBuffer->Uses32BitIndices()) {
        glDrawElements(mode, VerticesFor(type, primitiveCount), GL_UNSIGNED_INT, data + firstIndex * 4);
    } else {
        glDrawElements(mode, VerticesFor(type, primitiveCount), GL_UNSIGNED_SHORT, data + firstIndex * 2);
    }
}

void OGLRenderer::SetVertexBuffer(int stream, const Core::SmartPointer<IVertexBuffer>& buffer) {
    if (stream < 0 || stream >= kVertexStreams) return;
    // The old buffer is unbound before the new one is bound; the other way round, its Unbind could
    // undo the new binding. A null buffer just empties the stream.
    if (m_VertexBuffers[stream]) m_VertexBuffers[stream]->Unbind();
    m_VertexBuffers[stream] = buffer;
    if (m_VertexBuffers[stream]) m_VertexBuffers[stream]->Bind();
}

void OGLRenderer::SetIndexBuffer(const Core::SmartPointer<IIndexBuffer>& buffer) {
    if (m_IndexBuffer) m_IndexBuffer->Unbind();
    m_IndexBuffer = buffer;
    if (m_IndexBuffer) m_IndexBuffer->Bind();
}

void OGLRenderer::DrawSurface(const SurfaceBlit& blit) {
    m_RasterCommands.push_back(Core::SmartPointer<RasterCommand>(ENGINE_NEW DrawSurfaceCommand(blit)));
}

// Defined here because it needs the full OGLRenderer type.
void DrawSurfaceCommand::Execute(OGLRenderer& renderer) { renderer.BlitSurface(m_Blit); }

void OGLRenderer::ExecuteRasterCommands() {
    // With nothing queued, no matrix or depth state is touched.
    if (m_RasterCommands.empty()) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Makes one unit one pixel with the origin at the bottom left, so BlitSurface can give raster
    // positions in pixels.
    gluOrtho2D(0.0, m_Viewport.width, 0.0, m_Viewport.height);

    DepthBufferState saved;
    GetDepthBuffer(saved);
    DepthBufferState off;
    off.m_Function = CompareFunction::Less;
    off.m_TestEnabled = 0;
    off.m_WriteEnabled = 0;
    // Goes through the setter so that m_DepthBuffer and the driver agree while the commands run.
    SetDepthBuffer(off);

    // A command may queue further blits; those wait for the next Present.
    std::vector<Core::SmartPointer<RasterCommand>> commands;
    // Looping over the member itself would be unsound, as a blit queued by a command could
    // reallocate the vector under the loop.
    commands.swap(m_RasterCommands);
    for (const Core::SmartPointer<RasterCommand>& command : commands) command->Execute(*this);

    SetDepthBuffer(saved);
    // Each stack is popped under its own matrix mode, and model-view is left as the current mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Trims the rectangle to the surface, then to the viewport, and draws what is left. Relies on the
// pixel projection set by ExecuteRasterCommands.
void OGLRenderer::BlitSurface(const SurfaceBlit& blit) {
    if (!blit.surface) return;
    const Surface& surface = *blit.surface;
    int sourceX = blit.sourceX;
    int sourceY = blit.sourceY;
    // Source rectangles that start outside the surface copy nothing.
    if (sourceX < 0 || sourceY < 0 || sourceX >= surface.GetWidth() || sourceY >= surface.GetHeight()) return;
    // A surface 64 wide read from x 50 has 14 columns left, so a width of 32 becomes 14.
    const int width = std::min(blit.width, surface.GetWidth() - sourceX);
    const int height = std::min(blit.height, surface.GetHeight() - sourceY);
    if (width <= 0 || height <= 0) return;

    // In 64 bits, so destinations near the integer limits cannot overflow.
    const std::int64_t left = std::max<std::int64_t>(blit.destinationX, 0);
    // Clipped by hand because a raster position outside the view volume is invalid, and GL would
    // then drop the whole blit instead of its hidden part.
    const std::int64_t bottom = std::max<std::int64_t>(blit.destinationY, 0);
    // At x 600 in a viewport 640 wide, a blit of 64 ends at 640 and keeps 40 columns.
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{blit.destinationX} + width, m_Viewport.width);
    const std::int64_t top = std::min<std::int64_t>(std::int64_t{blit.destinationY} + height, m_Viewport.height);
    if (right <= left || top <= bottom) return;
    const int clippedWidth = static_cast<int>(right - left);
    const int clippedHeight = static_cast<int>(top - bottom);
    if (left == 0) sourceX += width - clippedWidth;
    if (bottom == 0) sourceY += height - clippedHeight;

    int rasterX = static_cast<int>(left);
    int rasterY = static_cast<int>(bottom);
    float zoomX = 1.0f;
    float zoomY = 1.0f;
    if (blit.mirrorHorizontally) {
        // A zoom of -1 draws leftwards from the raster position, so it starts at the right edge:
        // left 10 and width 40 start at 50 and cover 10 to 49.
        rasterX = static_cast<int>(left) + clippedWidth;
        zoomX = -1.0f;
    }
    if (blit.mirrorVertically) {
        rasterY = static_cast<int>(bottom) + clippedHeight;
        zoomY = -1.0f;
    }

    // Unpack and zoom settings are global to the context, and a row length left behind would skew
    // later texture uploads.
    GLint alignment, rowLength, skipPixels, skipRows;
    GLfloat savedZoomX, savedZoomY;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetFloatv(GL_ZOOM_X, &savedZoomX);
    glGetFloatv(GL_ZOOM_Y, &savedZoomY);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows step by the full surface width, not the clipped one. In a surface 64 wide, skipping 2
    // rows and 8 pixels starts at byte 2 * 256 + 8 * 4 = 544.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface.GetWidth());
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, sourceX);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, sourceY);
    glPixelZoom(zoomX, zoomY);
    glRasterPos2i(rasterX, rasterY);
    glDrawPixels(clippedWidth, clippedHeight, GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    glPixelZoom(savedZoomX, savedZoomY);
    glRasterPos2i(0, 0);
}

// Drawn at once with the current matrices and state, unlike the queued DrawSurface.
void OGLRenderer::DrawRect(float x1, float y1, float x2, float y2) {
    ++m_DrawCalls;
    glRectf(x1, y1, x2, y2);
}

void OGLRenderer::EnableLineStipple(bool enable) {
    m_LineStippleEnabled = enable ? 1 : 0;
    if (enable) {
        glEnable(GL_LINE_STIPPLE);
    } else {
        glDisable(GL_LINE_STIPPLE);
    }
}

void OGLRenderer::SetLineStipplePattern(std::uint16_t pattern) {
    m_LineStipplePattern = pattern;
    // glLineStipple sets factor and pattern together, so the stored factor is sent again to keep
    // it.
    glLineStipple(m_LineStippleFactor, pattern);
}

void OGLRenderer::SetLineStippleFactor(std::int32_t factor) {
    m_LineStippleFactor = factor;
    glLineStipple(factor, m_LineStipplePattern);
}

} // namespace Renderer
