// Textured GUI rectangle: texture points, clipping and the stream form.
#include "gui/TRectangle.h"

#include "core/File.h"

namespace GUI {

// Gives a rectangle one texture point per corner, cuts both together against a clip box, and
// stores them in a stream. Clipping moves the texture points by the same share as the edges, so
// the visible part of the picture neither shifts nor stretches. Save and Load must agree on the
// order of the twelve floats.
void TRectangle::SetDefaultTexPoints() {
    m_TexPoints[BottomLeft] = Math::Point2D(0.0f, 0.0f);
    m_TexPoints[BottomRight] = Math::Point2D(1.0f, 0.0f);
    m_TexPoints[TopRight] = Math::Point2D(1.0f, 1.0f);
    m_TexPoints[TopLeft] = Math::Point2D(0.0f, 1.0f);
}

void TRectangle::SetTexPoint(int index, const Math::Point2D& point) {
    if (index >= 0 && index < 4) m_TexPoints[index] = point;
}

// A bad index yields (0, 0), which is also the default bottom left point, so the result does not
// reveal the error.
Math::Point2D TRectangle::GetTexPoint(int index) const {
    return index >= 0 && index < 4 ? m_TexPoints[index] : Math::Point2D(0.0f, 0.0f);
}

bool TRectangle::ClipTextured(TRectangle& result, const TRectangle& source, const NRectangle& clip) {
    NRectangle inside;
    // Without an overlap `result` stays untouched.
    if (!NRectangle::Intersect(inside, source, clip)) return false;

    // The texture runs linearly along x and y over the source rectangle. A valid
    // intersection means the source is at least a pixel wide and high, so the
    // divisions are safe.
    const Math::Point2D p0 = source.m_TexPoints[BottomLeft];
    const Math::Point2D p1 = source.m_TexPoints[BottomRight];
    const Math::Point2D p2 = source.m_TexPoints[TopRight];
    const Math::Point2D p3 = source.m_TexPoints[TopLeft];
    const float uSpan = p1.x - p0.x;
    const float vSpan = p3.y - p0.y;
    // Each fraction is the share cut from one side: a source from x = 10, 100 wide, clipped at 35
    // gives (35 - 10) / 100 = 0.25, so a u of 0 to 1 now starts at 0.25.
    const float left = (inside.GetLeft() - source.GetLeft()) / source.GetWidth();
    const float right = (source.GetRight() - inside.GetRight()) / source.GetWidth();
    const float bottom = (inside.GetBottom() - source.GetBottom()) / source.GetHeight();
    const float top = (source.GetTop() - inside.GetTop()) / source.GetHeight();

    // Everything needed from `source` has been read by now, so `result` may be the same object.
    result.m_Left = inside.GetLeft();
    result.m_Bottom = inside.GetBottom();
    result.m_Width = inside.GetWidth();
    result.m_Height = inside.GetHeight();
    result.m_TexPoints[BottomLeft] = Math::Point2D(p0.x + left * uSpan, p0.y + bottom * vSpan);
    result.m_TexPoints[BottomRight] = Math::Point2D(p1.x - right * uSpan, p1.y + bottom * vSpan);
    result.m_TexPoints[TopRight] = Math::Point2D(p2.x - right * uSpan, p2.y - top * vSpan);
    result.m_TexPoints[TopLeft] = Math::Point2D(p3.x + left * uSpan, p3.y - top * vSpan);
    return true;
}

void TRectangle::Save(Core::File& file) const {
    NRectangle::Save(file);
    for (const Math::Point2D& point : m_TexPoints) {
        file.WriteFloat(point.x);
        file.WriteFloat(point.y);
    }
}

bool TRectangle::Load(Core::File& file) {
    float values[12];
    if (!file.ReadFloats(values, 12)) return false;
    *this = TRectangle(values[0], values[1], values[2], values[3]);
    // Must follow the assignment above, which replaces the whole object, texture points included.
    // Corner 3 takes values[10] and values[11].
    for (int i = 0; i < 4; ++i) m_TexPoints[i] = Math::Point2D(values[4 + 2 * i], values[5 + 2 * i]);
    return true;
}

} // namespace GUI
